// Application: the process's one application object: modal sessions on the main run
// loop, the presenter that stands for the person, the current event, the beep, the
// active state and the after-load hook.
//
//   Event         - what a person just did (mouse press, key press); set while a scripted
//                   or console action runs, so handlers can ask how they were reached;
//   ModalSession  - one modal run of a window: running until stopped with a code;
//   Application   - the shared object.
//
// A modal run (runModalForWindow) shows the window and hands the session to the
// presenter, which turns the run loop in its modal-panel mode (so actions deferred to
// that mode run while the dialog is up) and acts for the person until something calls
// stopModalWithCode. Runs nest: stop ends the innermost one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halden::ui {

class Window;
class Presenter;

struct Event {
    enum class Type { None, LeftMouseDown, RightMouseDown, KeyDown };
    Type type = Type::None;
    std::string characters;  // key presses: "\r" Return, "\x03" Enter, "\x1b" Escape, "\t" Tab

    static Event leftMouseDown() { return Event{Type::LeftMouseDown, ""}; }
    static Event rightMouseDown() { return Event{Type::RightMouseDown, ""}; }
    static Event keyDown(std::string characters) { return Event{Type::KeyDown, std::move(characters)}; }
};

// Modal run results of the toolkit.
enum ModalResponse : long {
    kModalResponseCancel = 0,
    kModalResponseOK = 1,
    kModalResponseStop = -1000,
    kModalResponseAbort = -1001,
    kModalResponseContinue = -1002,
};

class ModalSession {
public:
    explicit ModalSession(std::shared_ptr<Window> window) : window_(std::move(window)) {}
    const std::shared_ptr<Window>& window() const { return window_; }
    bool isStopped() const { return stopped_; }
    long code() const { return code_; }
    void stop(long code) {
        if (stopped_) return;
        stopped_ = true;
        code_ = code;
    }

private:
    std::shared_ptr<Window> window_;
    bool stopped_ = false;
    long code_ = kModalResponseContinue;
};

class Application {
public:
    static inline const std::string kDidBecomeActiveNotification = "ApplicationDidBecomeActive";
    static inline const std::string kDidResignActiveNotification = "ApplicationDidResignActive";

    static Application& shared();

    // The presenter acting for the person (a console presenter answering with each
    // dialog's default until a host sets another). Answers the previous one.
    Presenter& presenter();
    std::shared_ptr<Presenter> setPresenter(std::shared_ptr<Presenter> presenter);

    // Runs window modally until stopModalWithCode; answers the code. The window is
    // ordered front first; it stays as it is afterwards (callers order it out).
    long runModalForWindow(const std::shared_ptr<Window>& window);
    void stopModal() { stopModalWithCode(kModalResponseStop); }
    // Ends the innermost modal run with code; nothing when no run is going.
    void stopModalWithCode(long code);
    void abortModal() { stopModalWithCode(kModalResponseAbort); }
    std::shared_ptr<Window> modalWindow() const;
    ModalSession* currentModalSession() const { return sessions_.empty() ? nullptr : sessions_.back(); }

    void beep();

    // The event being handled, Type::None between events.
    const Event& currentEvent() const { return currentEvent_; }
    // Sets the current event for the lifetime of the object.
    class EventScope {
    public:
        explicit EventScope(Event event);
        ~EventScope();
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;

    private:
        Event previous_;
    };

    // Active state; changes post kDidBecomeActiveNotification / kDidResignActiveNotification
    // through the default notification centre.
    bool isActive() const { return active_; }
    void activate();
    void deactivate();

    // The host application object's own after-load hook, run by awakeFromNib() (window
    // descriptions that refer to the application call it when they are loaded). Empty
    // when the host has none.
    const std::function<void()>& afterLoadHook() const { return afterLoadHook_; }
    void setAfterLoadHook(std::function<void()> hook) { afterLoadHook_ = std::move(hook); }
    void awakeFromNib();

    // The toolkit's version number (the setting "toolkit.version"; see SystemVersion.h).
    double toolkitVersionNumber() const;

private:
    Application();
    std::shared_ptr<Presenter> presenter_;
    std::vector<ModalSession*> sessions_;
    Event currentEvent_;
    bool active_ = true;
    std::function<void()> afterLoadHook_;
};

// Replaces the application's after-load hook by one that does nothing for its lifetime,
// when the application has a hook, and puts the host's hook back when it ends (also when
// it ends by an exception). Code that loads window descriptions inside a host
// application holds one while it loads.
class AfterLoadHookSuspension {
public:
    AfterLoadHookSuspension();
    ~AfterLoadHookSuspension();
    AfterLoadHookSuspension(const AfterLoadHookSuspension&) = delete;
    AfterLoadHookSuspension& operator=(const AfterLoadHookSuspension&) = delete;

private:
    std::function<void()> hostHook_;
};

}  // namespace halden::ui
