// VoskPDEPlugIn: the principal object of the plug-in bundle, registered as
// "OrvanePde_VoskPDEPlugIn". The print dialog creates it, hands it the bundle and asks it
// for the panels of a dialog type.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bundle.h"
#include "platform/Host.h"

namespace halden {

class VoskPDEByCocoa;

// The panel type of the general print dialog.
inline constexpr const char* kGeneralPrintDialogPanelType = "BDB091F4-E57F-11D3-B5CC-0050E4603277";
// The run-time name of the principal class.
inline constexpr const char* kVoskPDEPlugInClassName = "OrvanePde_VoskPDEPlugIn";

class VoskPDEPlugIn : public Object {
public:
    // A new principal object (the factory registered under kVoskPDEPlugInClassName).
    static std::shared_ptr<Object> create();

    // Keeps the bundle; always true.
    bool initWithBundle(std::shared_ptr<Bundle> bundle);

    // For the general print dialog's type one new panel for the host callback object;
    // for any other type no array at all (nullopt, not an empty array).
    std::optional<std::vector<std::shared_ptr<VoskPDEByCocoa>>> PDEPanelsForTypeWithHostInfo(
        const std::string& type, std::shared_ptr<PdeHost> hostInfo);

    const std::shared_ptr<Bundle>& plugInBundle() const { return _plugInBundle; }

private:
    std::shared_ptr<Bundle> _plugInBundle;
};

// Makes the classes the panel bundle provides known by name: the principal class, the
// title-less window classes of its dialogs and the declarative control class of its
// window descriptions. The bundle's entry calls it when the bundle is loaded; a host or a
// test that builds the panel from the core library alone calls it first.
void registerPanelBundleClasses();

}  // namespace halden
