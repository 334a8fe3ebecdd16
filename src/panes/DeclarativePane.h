// DeclarativePane: the common body of the option panes. A pane's view is the content view
// of one window description of its bundle (a view tree whose declarative controls name
// their description keys in their tool tips, with tab views for nested panes); on the
// first view request it loads that description, finds the declarative controls through
// the manager, binds them to the panel's UI description and has the manager register
// them with the constraint engine.
//
// A pane bundle's principal class derives from it and names its window description and
// its title key. Texts come from the pane bundle: control texts from its table "UI", the
// title from its default table.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panes/PanePlugInInterface.h"
#include "platform/Bundle.h"
#include "ui/Window.h"

namespace halden {

class DeclarativePane : public Object, public PanePlugInInterface {
public:
    bool initializePanelCallback(std::shared_ptr<Bundle> bundle, PanePlugInMgr* callback) override;
    // Builds the view on the first request; null when the window description does not
    // load (logged once).
    std::shared_ptr<ui::View> panelView() override;
    // The localised string for titleKey() of the pane bundle's default table.
    std::string panelName() override;
    void willShow() override {}
    std::vector<TeskUI::Ptr> getListTeskUI() override { return controls_; }

    // The bound controls by description key (after the view is built).
    const std::map<std::string, TeskUI::Ptr>& boundControls() const { return bound_; }
    const std::shared_ptr<Bundle>& bundle() const { return bundle_; }
    PanePlugInMgr* manager() const { return manager_; }

    // Registers the declarative control class for window descriptions ("TeskUI"); done
    // before a pane loads its description.
    static void registerViewClasses();

protected:
    // The window description resource the view is built from.
    virtual std::string windowDescriptionName() = 0;
    // The key of the pane's title in its default string table.
    virtual std::string titleKey() = 0;
    // Posts the main keyword of every control of the pane, so that the engine applies
    // their rules again and their observers refresh.
    void announceControls();
    // "_" and the role the manager registered this pane under; "" without a role.
    std::string roleSuffix();

private:
    std::shared_ptr<Bundle> bundle_;
    PanePlugInMgr* manager_ = nullptr;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::View> view_;
    std::vector<TeskUI::Ptr> controls_;
    std::map<std::string, TeskUI::Ptr> bound_;
    bool failed_ = false;
};

// The entry a pane bundle's executable answers for its principal class Pane, registered
// under className:
//   extern "C" const halden::BundleEntry* HaldenBundleEntry(void) {
//       return halden::paneBundleEntry<MyPane>("OrvanePde_MyPane");
//   }
template <class Pane>
const BundleEntry* paneBundleEntry(const char* className) {
    static const BundleEntry entry{kBundleInterfaceVersion, className,
                                   [] { return std::static_pointer_cast<Object>(std::make_shared<Pane>()); },
                                   nullptr};
    return &entry;
}

}  // namespace halden
