// The localisation registry of the panel (SetNSBundleForLocalizedString,
// BSLocalizedString). It lives in the platform layer so that every layer can read it.
#pragma once

#include "platform/PrincipalBundle.h"
