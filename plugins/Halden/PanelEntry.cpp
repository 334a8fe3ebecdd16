// The executable of the panel bundle as the print dialog loads it: its entry point names
// the principal class VoskPDEPlugIn and creates it.
#include "PDE/VoskPDEPlugIn.h"

namespace {

std::shared_ptr<halden::Object> createPlugIn() { return std::make_shared<halden::VoskPDEPlugIn>(); }

const halden::BundleEntry kEntry{halden::kBundleInterfaceVersion, halden::kVoskPDEPlugInClassName, createPlugIn,
                                 nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const halden::BundleEntry* HaldenBundleEntry(void) {
    return &kEntry;
}
