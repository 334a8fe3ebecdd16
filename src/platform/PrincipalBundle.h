// The two process-wide bundle registrations of the plug-in:
//   the principal bundle  - the plug-in bundle that resource lookups go through;
//   the localisation bundle - the bundle whose default string table ("Localizable")
//                           answers the panel's, the dialogs' and the helpers' texts.
// The panel registers its bundle as both when it is created; every layer reads them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Bundle.h"

namespace halden {

// Registers bundle (null clears the registration) as the principal bundle.
void SetNSBundleForPrincipalBundle(std::shared_ptr<Bundle> bundle);
// The registered principal bundle; null while none is registered.
std::shared_ptr<Bundle> BSPrincipalBundle();

// Registers bundle (null clears the registration) as the localisation bundle.
void SetNSBundleForLocalizedString(std::shared_ptr<Bundle> bundle);
// The registered localisation bundle; null while none is registered.
std::shared_ptr<Bundle> BSLocalizedStringBundle();

// The localised string for key from the registered bundle's default string table in the
// preferred language; the key itself when the table lacks it. nullopt while no bundle is
// registered, so that a caller can tell "no text at all" from an untranslated key.
std::optional<std::string> BSLocalizedString(const std::string& key);

}  // namespace halden
