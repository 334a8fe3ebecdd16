#include "PDE/VoskPDEPlugIn.h"

#include "PDE/VoskPDEByCocoa.h"

namespace halden {
namespace {

// The class is known by name as soon as the core is loaded.
const bool kRegistered = [] {
    ClassRegistry::registerClass(kVoskPDEPlugInClassName, [] { return std::make_shared<VoskPDEPlugIn>(); });
    return true;
}();

}  // namespace

bool VoskPDEPlugIn::initWithBundle(std::shared_ptr<Bundle> bundle) {
    (void)kRegistered;
    _plugInBundle = std::move(bundle);
    return true;
}

std::optional<std::vector<std::shared_ptr<VoskPDEByCocoa>>> VoskPDEPlugIn::PDEPanelsForTypeWithHostInfo(
    const std::string& type, std::shared_ptr<PdeHost> hostInfo) {
    if (type != kGeneralPrintDialogPanelType) return std::nullopt;
    return std::vector<std::shared_ptr<VoskPDEByCocoa>>{
        VoskPDEByCocoa::createWithCallbackBundle(std::move(hostInfo), _plugInBundle)};
}

}  // namespace halden
