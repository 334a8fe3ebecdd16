// The "Page" option pane: paper and tray options, from the window description "Page" and
// the title "PaneTitle_Page". After the values are restored the manager asks it to write
// its automatic tray selection: it announces its controls again, so that the tray rules
// of the engine follow the restored values.
#include "panes/DeclarativePane.h"

namespace {

class PagePane : public halden::DeclarativePane, public halden::AutomaticPaperTraySelectionWriter {
public:
    void writeAutomaticPapaerTraySelection() override { announceControls(); }

protected:
    std::string windowDescriptionName() override { return "Page"; }
    std::string titleKey() override { return "PaneTitle_Page"; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const halden::BundleEntry* HaldenBundleEntry(void) {
    return halden::paneBundleEntry<PagePane>("OrvanePde_Page");
}
