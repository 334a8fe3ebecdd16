// PanelOptionMachinery: what the panel asks of the option machinery behind it (the pane
// plug-in manager with its constraint engine and the Detailed Settings controller). The
// panel calls it from creation and from the print-settings bridge; PanePlugInMachinery
// answers it through the shared pane plug-in manager.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Bundle.h"
#include "platform/Value.h"

namespace halden {

class DetailedSettingsWinController;
class PanePlugInMgr;
class VoskPDEByCocoa;

class PanelOptionMachinery {
public:
    virtual ~PanelOptionMachinery() = default;

    // The start-up steps that come before the host name is derived: load the option panes,
    // make the panel their source of device data, prefetch the device lists, take the
    // Detailed Settings controller. Called once, from the panel's creation.
    virtual void startPanel(VoskPDEByCocoa& panel) { (void)panel; }
    // The print server's host name, given only when the device URI yields one.
    virtual void setHostName(const std::string& hostName) { (void)hostName; }
    // The default print option dictionary; nullopt when there is none.
    virtual std::optional<Dict> defaultSettings() = 0;
    // Whether the plug-in's own PPD lists the choice (with an option keyword) or the
    // option (without one); false for an empty main keyword.
    virtual bool isExistsInPpdOptionKeyword(const std::string& mainKeyword,
                                            const std::optional<std::string>& optionKeyword) = 0;
    // The pane plug-in manager behind the machinery; null when there is none (the panel
    // then has no option panes and no main pane).
    virtual std::shared_ptr<PanePlugInMgr> panePlugInMgr() { return nullptr; }
    // The Detailed Settings dialog over those panes; null without them.
    virtual std::shared_ptr<DetailedSettingsWinController> detailedSettingsWinController() { return nullptr; }
};

// The panel's option machinery: the process-wide pane plug-in manager (taken when the
// panel starts, so that it is created for the bundle the panel registered).
class PanePlugInMachinery : public PanelOptionMachinery {
public:
    PanePlugInMachinery() = default;
    // A given manager instead of the shared one (tests, tools).
    explicit PanePlugInMachinery(std::shared_ptr<PanePlugInMgr> manager) : manager_(std::move(manager)) {}

    // Loads the option panes, makes the panel their source of device data, prefetches
    // every device list and builds every pane's view (registering its controls).
    void startPanel(VoskPDEByCocoa& panel) override;
    void setHostName(const std::string& hostName) override;
    std::optional<Dict> defaultSettings() override;
    bool isExistsInPpdOptionKeyword(const std::string& mainKeyword,
                                    const std::optional<std::string>& optionKeyword) override;
    std::shared_ptr<PanePlugInMgr> panePlugInMgr() override { return manager(); }
    // The shared dialog over the shared manager; a dialog of its own over a given one.
    std::shared_ptr<DetailedSettingsWinController> detailedSettingsWinController() override;

    // The manager (the shared one until startPanel took it).
    const std::shared_ptr<PanePlugInMgr>& manager();

private:
    std::shared_ptr<PanePlugInMgr> manager_;
};

}  // namespace halden
