/*
 * Keeps one shared bundle in a function-local static; the getter answers null until the setter has
 * stored one.
 */
#include "PDE/BundleStuffInPde.h"

namespace halden {
namespace {

std::shared_ptr<Bundle>& principalBundleSlot() {
    static std::shared_ptr<Bundle> bundle;
    return bundle;
}

}  // namespace

void SetNSBundleForPrincipalBundle(std::shared_ptr<Bundle> bundle) { principalBundleSlot() = std::move(bundle); }

std::shared_ptr<Bundle> BSPrincipalBundle() { return principalBundleSlot(); }

}  // namespace halden
