#include "PDE/PanelOptionMachinery.h"

#include "PDE/DetailedSettingsWinController.h"
#include "PDE/VoskPDEByCocoa.h"
#include "panes/PanePlugInMgr.h"

namespace halden {

const std::shared_ptr<PanePlugInMgr>& PanePlugInMachinery::manager() {
    if (!manager_) manager_ = PanePlugInMgr::sharedInstance();
    return manager_;
}

void PanePlugInMachinery::startPanel(VoskPDEByCocoa& panel) {
    const auto& mgr = manager();
    mgr->loadPlugIns();
    mgr->setPDEObject(std::static_pointer_cast<PaneDeviceDataSource>(panel.shared_from_this()));
    mgr->getAllList();
    // Every pane's view is built now, so that its controls are registered before the
    // defaults are taken: the restore reads only the options that have a default.
    while (mgr->loadPanelView()) {
    }
}

std::shared_ptr<DetailedSettingsWinController> PanePlugInMachinery::detailedSettingsWinController() {
    const auto& mgr = manager();
    if (mgr == PanePlugInMgr::sharedInstance()) return DetailedSettingsWinController::sharedInstance();
    return DetailedSettingsWinController::createWithManager(mgr, mgr->bundle());
}

void PanePlugInMachinery::setHostName(const std::string& hostName) { manager()->setHostName(hostName); }

std::optional<Dict> PanePlugInMachinery::defaultSettings() { return manager()->defaultSettings(); }

bool PanePlugInMachinery::isExistsInPpdOptionKeyword(const std::string& mainKeyword,
                                                     const std::optional<std::string>& optionKeyword) {
    return manager()->isExistsInPpdOptionKeyword(mainKeyword, optionKeyword);
}

}  // namespace halden
