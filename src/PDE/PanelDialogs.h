// PanelDialogs: the dialogs the panel opens, as the panel uses them.
//
//   PanelTrayDialog        - the Automatic Tray dialog and, in bypass mode, the Bypass Tray
//                            dialog: their declarative controls, text values, the custom
//                            paper-type list and the sheet they run as;
//   PanelDetailedSettings  - the shared Detailed Settings dialog: the modal run over the
//                            print option dictionary and the completion of a dictionary
//                            from every option pane;
//   PanelDialogProvider    - how the panel obtains them. A panel whose provider gives no
//                            dialog skips every step that needs it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "controls/TeskUI.h"
#include "platform/Value.h"

namespace halden {

class Bundle;
class PanePlugInMgr;

class PanelTrayDialog {
public:
    virtual ~PanelTrayDialog() = default;
    // The controls of the dialog's mode, registered with the control registry by the panel.
    virtual std::vector<TeskUI::Ptr> listTeskUI() = 0;
    // The dialog's text values by main keyword.
    virtual Dict getTextFieldStringDictionary() = 0;
    virtual void setPaperTypeCustomList(const Array& list) = 0;
    // Runs the dialog as a sheet; didEnd runs when it closes.
    virtual void modalWindowDidEndSelecter(std::function<void()> didEnd) = 0;
};

class PanelDetailedSettings {
public:
    virtual ~PanelDetailedSettings() = default;
    // 1 OK, 0 Cancel.
    virtual int showAsModalDialog(Dict& printOption) = 0;
    // Adds the values of every option pane that printOption lacks.
    virtual void reformatPrintOption(Dict& printOption) = 0;
};

struct PanelDialogProvider {
    std::function<std::shared_ptr<PanelTrayDialog>(const std::shared_ptr<Bundle>& bundle, bool bypass,
                                                   PanePlugInMgr* manager)>
        trayDialog;
    std::function<std::shared_ptr<PanelDetailedSettings>()> detailedSettings;
};

}  // namespace halden
