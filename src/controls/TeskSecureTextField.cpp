// The secure twin shares every operation with TeskTextField (TeskTextField.cpp); this
// file keeps the class's own translation unit for its vtable.
#include "controls/TeskSecureTextField.h"
