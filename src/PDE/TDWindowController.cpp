/*
 * Makes the dialog controllers load their windows through loadWindowInHost.
 */
#include "PDE/TDWindowController.h"

namespace halden {

void TDWindowController::loadWindow() { loadWindowInHost(); }

}  // namespace halden
