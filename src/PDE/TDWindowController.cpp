#include "PDE/TDWindowController.h"

#include <exception>
#include <functional>

#include "platform/SystemLog.h"
#include "ui/Application.h"

namespace halden {

namespace {

// Replaces the application's after-load hook by one that does nothing for its lifetime,
// when the application has a hook; puts the host's hook back when it ends.
class AfterLoadHookGuard {
public:
    AfterLoadHookGuard() : app_(ui::Application::shared()), hostHook_(app_.afterLoadHook()) {
        if (hostHook_) app_.setAfterLoadHook([] {});
    }
    ~AfterLoadHookGuard() {
        if (hostHook_) app_.setAfterLoadHook(std::move(hostHook_));
    }
    AfterLoadHookGuard(const AfterLoadHookGuard&) = delete;
    AfterLoadHookGuard& operator=(const AfterLoadHookGuard&) = delete;

private:
    ui::Application& app_;
    std::function<void()> hostHook_;
};

}  // namespace

void TDWindowController::loadWindow() {
    AfterLoadHookGuard guard;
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
