// The executable of the panel bundle as the print dialog loads it: its entry point names
// the principal class VoskPDEPlugIn and, once loaded, makes the classes the bundle
// provides known by name.
#include "PDE/VoskPDEPlugIn.h"

namespace {

bool registerClasses() {
    halden::registerPanelBundleClasses();
    return true;
}

const halden::BundleEntry kEntry{halden::kBundleInterfaceVersion, halden::kVoskPDEPlugInClassName,
                                 &halden::VoskPDEPlugIn::create, registerClasses};

}  // namespace

extern "C" __attribute__((visibility("default"))) const halden::BundleEntry* HaldenBundleEntry(void) {
    return &kEntry;
}
