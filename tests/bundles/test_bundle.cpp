// The executable of a test bundle. One source, built once per load outcome: the variant
// macro picks what the entry point answers.
#include "platform/Bundle.h"

namespace {

class TestPrincipal : public halden::Object {};

std::shared_ptr<halden::Object> createPrincipal() { return std::make_shared<TestPrincipal>(); }
[[maybe_unused]] bool accept() { return true; }
[[maybe_unused]] bool refuse() { return false; }

#if defined(TEST_BUNDLE_WRONG_VERSION)
constexpr int kVersion = halden::kBundleInterfaceVersion + 1;
#else
constexpr int kVersion = halden::kBundleInterfaceVersion;
#endif

#if defined(TEST_BUNDLE_REFUSED)
constexpr bool (*kInitialize)() = refuse;
#else
constexpr bool (*kInitialize)() = accept;
#endif

const halden::BundleEntry kEntry{kVersion, "OrvanePde_" TEST_BUNDLE_CLASS, createPrincipal, kInitialize};

}  // namespace

#if !defined(TEST_BUNDLE_NO_ENTRY)
extern "C" __attribute__((visibility("default"))) const halden::BundleEntry* HaldenBundleEntry(void) {
    return &kEntry;
}
#else
extern "C" __attribute__((visibility("default"))) const halden::BundleEntry* SomeOtherEntry(void) { return &kEntry; }
#endif
