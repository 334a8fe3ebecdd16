// PanePlugInInterface: what the principal class of an option-pane bundle offers the pane
// plug-in manager. A pane's controller is created by name from its bundle's entry point;
// it must derive from Object (so the class registry can create it) and from this
// interface (so the manager accepts it).
//
// Two further operations are offered only by some panes; the manager asks for them with
// a cast:
//   AutomaticPaperTraySelectionWriter - the "Page" pane, after values are restored;
//   ProfileUiInformationSource        - panes with profile items.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/TeskUI.h"
#include "panes/PpdBoundControls.h"
#include "platform/Value.h"
#include "ui/View.h"

namespace halden {

class Bundle;
class PanePlugInMgr;

class PanePlugInInterface {
public:
    virtual ~PanePlugInInterface() = default;

    // Called once after the controller is created, with its bundle and the manager as the
    // callback object; false refuses the pane.
    virtual bool initializePanelCallback(std::shared_ptr<Bundle> bundle, PanePlugInMgr* callback) = 0;
    // The pane's view, built on the first request (it may throw while it builds).
    virtual std::shared_ptr<ui::View> panelView() = 0;
    // The pane's title: tab label and tree item.
    virtual std::string panelName() = 0;
    // The pane is about to be shown, or its values changed.
    virtual void willShow() = 0;
    // The declarative controls of the pane, for registration with the engine.
    virtual std::vector<TeskUI::Ptr> getListTeskUI() = 0;
};

class AutomaticPaperTraySelectionWriter {
public:
    virtual ~AutomaticPaperTraySelectionWriter() = default;
    virtual void writeAutomaticPapaerTraySelection() = 0;
};

class ProfileUiInformationSource {
public:
    virtual ~ProfileUiInformationSource() = default;
    // The pane's profile pop-ups by main keyword.
    virtual ProfileUiInformations profileUiInformations() = 0;
};

}  // namespace halden
