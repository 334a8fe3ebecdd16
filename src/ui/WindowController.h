// WindowController: the owner of one window described by a window description. The
// window is loaded on first use (window()): loadWindow builds it from the description
// with the controller as owner (outlet "window" is the window itself), then
// windowDidLoad runs.
#pragma once

#include <memory>
#include <string>

#include "ui/Window.h"
#include "ui/WindowDescription.h"

namespace halden {
class Bundle;
}

namespace halden::ui {

class WindowController : public NibOwner,
                         public WindowDelegate,
                         public std::enable_shared_from_this<WindowController> {
public:
    // bundle: where the description and its images are found (null: the main bundle).
    explicit WindowController(std::string windowNibName, std::shared_ptr<Bundle> bundle = nullptr);

    const std::string& windowNibName() const { return nibName_; }
    const std::shared_ptr<Bundle>& bundle() const { return bundle_; }
    // The window, loaded on first call; null when the description does not load.
    std::shared_ptr<Window> window();
    bool isWindowLoaded() const { return window_ != nullptr; }
    // Why the last load failed ("" after a good one).
    const std::string& loadError() const { return loadError_; }

    void showWindow();
    void close();

protected:
    // Loads the description (the controller must be owned by a shared pointer). An
    // exception from the load leaves the window unloaded and goes on to the caller.
    virtual void loadWindow();
    // loadWindow as the bundle's dialogs load inside a host application: the host's
    // after-load hook is suspended while it runs, and an exception from the load is logged
    // and swallowed, leaving the window unloaded with the reason in loadError.
    void loadWindowInHost();
    virtual void windowDidLoad() {}
    void setLoadError(std::string error) { loadError_ = std::move(error); }

private:
    std::string nibName_;
    std::shared_ptr<Bundle> bundle_;
    std::shared_ptr<Window> window_;
    std::string loadError_;
    bool loading_ = false;
};

}  // namespace halden::ui
