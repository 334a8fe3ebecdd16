// The principal bundle registry of the panel (SetNSBundleForPrincipalBundle,
// BSPrincipalBundle). It lives in the platform layer so that every layer can read it.
#pragma once

#include "platform/PrincipalBundle.h"
