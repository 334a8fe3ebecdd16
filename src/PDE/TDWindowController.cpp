#include "PDE/TDWindowController.h"

#include <exception>

#include "platform/SystemLog.h"
#include "ui/Application.h"

namespace halden {

void TDWindowController::loadWindow() {
    ui::AfterLoadHookSuspension suspension;
    try {
        ui::WindowController::loadWindow();
    } catch (const std::exception& e) {
        setLoadError(e.what());
        SystemLog::logf("###Error:window description \"%s\" raised: %s", windowNibName().c_str(), e.what());
    } catch (...) {
        setLoadError("unknown exception");
        SystemLog::logf("###Error:window description \"%s\" raised an exception", windowNibName().c_str());
    }
}

}  // namespace halden
