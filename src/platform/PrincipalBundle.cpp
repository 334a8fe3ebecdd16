/*
 * Keeps the two registrations in separate slots that the setters overwrite and the getters copy
 * out as shared pointers, so a caller's bundle outlives a later replacement.
 */
#include "platform/PrincipalBundle.h"

namespace halden {
namespace {

// A function-local static is built on first use, so the slot works whatever the initialisation
// order of other files.
std::shared_ptr<Bundle>& principalBundleSlot() {
    static std::shared_ptr<Bundle> bundle;
    return bundle;
}

std::shared_ptr<Bundle>& localizationBundleSlot() {
    static std::shared_ptr<Bundle> bundle;
    return bundle;
}

}  // namespace

void SetNSBundleForPrincipalBundle(std::shared_ptr<Bundle> bundle) { principalBundleSlot() = std::move(bundle); }

std::shared_ptr<Bundle> BSPrincipalBundle() { return principalBundleSlot(); }

void SetNSBundleForLocalizedString(std::shared_ptr<Bundle> bundle) { localizationBundleSlot() = std::move(bundle); }

std::shared_ptr<Bundle> BSLocalizedStringBundle() { return localizationBundleSlot(); }

std::optional<std::string> BSLocalizedString(const std::string& key) {
    const auto& bundle = localizationBundleSlot();
    if (!bundle) return std::nullopt;
    return bundle->localizedString(key);
}

}  // namespace halden
