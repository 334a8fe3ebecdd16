// The localisation registry of the panel (SetNSBundleForLocalizedString,
// BSLocalizedString). It lives in the platform layer so that every layer can read it.
#pragma once

#include "platform/PrincipalBundle.h"

#include <string>

namespace halden {

// The panel bundle's string for key; the key itself without one.
inline std::string PdeLocalizedString(const std::string& key) { return BSLocalizedString(key).value_or(key); }

}  // namespace halden
