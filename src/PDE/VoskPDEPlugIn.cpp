/*
 * Registers by name the classes the print panel needs and builds the panel for the general print
 * dialog. initWithBundle has to run before panels are requested, because a panel is handed the
 * bundle stored at that moment.
 */
#include "PDE/VoskPDEPlugIn.h"

#include "PDE/AboutPanel/TitlelessPanel.h"
#include "PDE/VoskPDEByCocoa.h"
#include "panes/DeclarativePane.h"

namespace halden {

std::shared_ptr<Object> VoskPDEPlugIn::create() { return std::make_shared<VoskPDEPlugIn>(); }

void registerPanelBundleClasses() {
    ClassRegistry::registerClass(kVoskPDEPlugInClassName, &VoskPDEPlugIn::create);
    TitlelessPanel::registerWindowClasses();
    DeclarativePane::registerViewClasses();
}

bool VoskPDEPlugIn::initWithBundle(std::shared_ptr<Bundle> bundle) {
    _plugInBundle = std::move(bundle);
    return true;
}

std::optional<std::vector<std::shared_ptr<VoskPDEByCocoa>>> VoskPDEPlugIn::PDEPanelsForTypeWithHostInfo(
    const std::string& type, std::shared_ptr<PdeHost> hostInfo) {
    if (type != kGeneralPrintDialogPanelType) return std::nullopt;
    // The bundle member is passed without a move, so later calls can still use it.
    return std::vector<std::shared_ptr<VoskPDEByCocoa>>{
        VoskPDEByCocoa::createWithCallbackBundle(std::move(hostInfo), _plugInBundle)};
}

}  // namespace halden
