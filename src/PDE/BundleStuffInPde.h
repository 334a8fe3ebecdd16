// The principal bundle registry: the process-wide handle of the plug-in bundle that
// resource lookups go through. The panel registers its bundle when it is created; the
// option panes and helpers read it back.
#pragma once

#include <memory>

#include "platform/Bundle.h"

namespace halden {

// Registers bundle (null clears the registration) as the principal bundle.
void SetNSBundleForPrincipalBundle(std::shared_ptr<Bundle> bundle);
// The registered principal bundle; null while none is registered.
std::shared_ptr<Bundle> BSPrincipalBundle();

}  // namespace halden
