// PanelOptionMachinery: what the panel asks of the option machinery behind it (the pane
// plug-in manager with its constraint engine and the Detailed Settings controller). The
// panel calls it from creation and from the print-settings bridge; the pane manager
// implements it. Until then BundlePpdOptionMachinery answers from the plug-in's own PPD
// copy.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Bundle.h"
#include "platform/Value.h"

namespace halden {

class PpdFileExt;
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
};

// Answers from the PPD copy in the bundle's resources (the first resource of type "ppd"),
// opened on first use; while it cannot be opened every answer is the neutral one and the
// next question tries again. The defaults are the PPD's default choices.
class BundlePpdOptionMachinery : public PanelOptionMachinery {
public:
    explicit BundlePpdOptionMachinery(std::shared_ptr<Bundle> bundle);
    ~BundlePpdOptionMachinery() override;

    std::optional<Dict> defaultSettings() override;
    bool isExistsInPpdOptionKeyword(const std::string& mainKeyword,
                                    const std::optional<std::string>& optionKeyword) override;

    // The opened PPD copy, or null.
    std::shared_ptr<PpdFileExt> ppdInformation();

private:
    std::shared_ptr<Bundle> bundle_;
    std::shared_ptr<PpdFileExt> ppd_;
};

}  // namespace halden
