// The "Layout" option pane: page layout options, from the window description "Layout" and
// the title "PaneTitle_Layout". Told that it will show (also after values are restored),
// it announces its controls again so that the layout rules follow the current values.
#include "panes/DeclarativePane.h"

namespace {

class LayoutPane : public halden::DeclarativePane {
public:
    void willShow() override { announceControls(); }

protected:
    std::string windowDescriptionName() override { return "Layout"; }
    std::string titleKey() override { return "PaneTitle_Layout"; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const halden::BundleEntry* HaldenBundleEntry(void) {
    return halden::paneBundleEntry<LayoutPane>("OrvanePde_Layout");
}
