/*
 * Keeps one window that is built on demand. window() loads through the virtual loadWindow, makes
 * the controller the window's delegate and calls windowDidLoad. After a failure window_ stays
 * null, so a later call tries again; showWindow may trigger a load, close does not.
 */
#include "ui/WindowController.h"

#include <exception>

#include "platform/Bundle.h"
#include "platform/SystemLog.h"
#include "ui/Application.h"

namespace halden::ui {

WindowController::WindowController(std::string windowNibName, std::shared_ptr<Bundle> bundle)
    : nibName_(std::move(windowNibName)), bundle_(std::move(bundle)) {
    registerOutlet("window", window_);
}

std::shared_ptr<Window> WindowController::window() {
    // A call made during the load, for instance from awakeFromNib, gets the present slot, perhaps
    // null, instead of starting a second load.
    if (window_ || loading_) return window_;
    loading_ = true;
    // Clears the flag on an exception too, so that loading can be retried.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{loading_};
    loadWindow();
    if (window_) {
        window_->setDelegate(std::static_pointer_cast<WindowDelegate>(shared_from_this()));
        windowDidLoad();
    }
    return window_;
}

void WindowController::loadWindow() {
    auto bundle = bundle_ ? bundle_ : Bundle::mainBundle();
    std::string error;
    auto owner = std::static_pointer_cast<NibOwner>(shared_from_this());
    std::shared_ptr<Window> window;
    try {
        window = WindowDescription::loadNamed(nibName_, bundle.get(), owner, &error);
    } catch (...) {
        window_.reset();  // the "window" outlet may already hold the half-loaded window
        throw;
    }
    if (!window) {
        // Outlets are bound before actions are checked, so a failed load may have filled the slot.
        window_.reset();
        loadError_ = error;
        SystemLog::logf("###Error:window description \"%s\" not loaded: %s", nibName_.c_str(), error.c_str());
        return;
    }
    window_ = window;
    loadError_.clear();
}

void WindowController::loadWindowInHost() {
    AfterLoadHookSuspension suspension;
    try {
        // The qualified call skips virtual dispatch, so an override of loadWindow can call this
        // method without recursing.
        WindowController::loadWindow();
    } catch (const std::exception& e) {
        setLoadError(e.what());
        SystemLog::logf("###Error:window description \"%s\" raised: %s", nibName_.c_str(), e.what());
    } catch (...) {
        setLoadError("unknown exception");
        SystemLog::logf("###Error:window description \"%s\" raised an exception", nibName_.c_str());
    }
}

void WindowController::showWindow() {
    if (auto w = window()) w->makeKeyAndOrderFront();
}

void WindowController::close() {
    if (window_) window_->close();
}

}  // namespace halden::ui
