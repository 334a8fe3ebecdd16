// The generic declarative option pane. The panes tree loads it in several roles; in role R
// it builds its view from the window description "OptionPane_R" of its bundle and takes
// its title from "PaneTitle_R" of its default string table (without a role: "OptionPane"
// and "PaneTitle").
#include "panes/DeclarativePane.h"

namespace {

class OptionPane : public halden::DeclarativePane {
protected:
    std::string windowDescriptionName() override { return "OptionPane" + roleSuffix(); }
    std::string titleKey() override { return "PaneTitle" + roleSuffix(); }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const halden::BundleEntry* HaldenBundleEntry(void) {
    return halden::paneBundleEntry<OptionPane>("OrvanePde_OptionPane");
}
