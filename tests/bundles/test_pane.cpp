// The executable of a test option pane. One source, built once per pane of the test
// panel bundle: the variant macro picks how the pane behaves. Every pane is the generic
// declarative pane named by role as the option pane is; it announces willShow and the tray-selection write by notification,
// so tests can see which pane was told what.
#include "Common/Util/NotifyUnit.h"
#include "panes/DeclarativePane.h"
#include "platform/Exception.h"

namespace {

class TestPane : public halden::DeclarativePane, public halden::AutomaticPaperTraySelectionWriter {
public:
    std::string windowDescriptionName() override { return "OptionPane" + roleSuffix(); }
    std::string titleKey() override { return "PaneTitle" + roleSuffix(); }
    void willShow() override { halden::NotifyUnit::postNotificationName("TestPane.willShow." TEST_BUNDLE_CLASS); }
    void writeAutomaticPapaerTraySelection() override {
        halden::NotifyUnit::postNotificationName("TestPane.writeTray." TEST_BUNDLE_CLASS);
    }
#if defined(TEST_PANE_THROWING_VIEW)
    std::shared_ptr<halden::ui::View> panelView() override {
        throw halden::Exception("TestPaneException", "the view cannot be built");
    }
#endif
#if defined(TEST_PANE_REFUSING)
    bool initializePanelCallback(std::shared_ptr<halden::Bundle>, halden::PanePlugInMgr*) override { return false; }
#endif
};

// A principal class that is no pane at all.
class Stranger : public halden::Object {};

std::shared_ptr<halden::Object> createPrincipal() {
#if defined(TEST_PANE_NOT_A_PANE)
    return std::make_shared<Stranger>();
#else
    return std::make_shared<TestPane>();
#endif
}

const halden::BundleEntry kEntry{halden::kBundleInterfaceVersion, "OrvanePde_TestPane" TEST_BUNDLE_CLASS,
                                 createPrincipal, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const halden::BundleEntry* HaldenBundleEntry(void) {
    return &kEntry;
}
