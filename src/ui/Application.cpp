/*
 * Holds the state shared by the whole user interface layer and runs modal windows. A modal run
 * puts its session on sessions_, lets the presenter work, and reads the code once the presenter
 * returns; stopping in between only marks the innermost session. The event scope and the hook
 * suspension save shared state when built and restore it when destroyed, so nested ones must end
 * in reverse order.
 */
#include "ui/Application.h"

#include "platform/NotificationCenter.h"
#include "platform/SystemVersion.h"
#include "ui/Presenter.h"
#include "ui/Window.h"

namespace halden::ui {

Application& Application::shared() {
    static Application app;
    return app;
}

Application::Application() = default;

Presenter& Application::presenter() {
    // Also refills the slot after setPresenter(nullptr), so the dereference below always has an
    // object.
    if (!presenter_) presenter_ = std::make_shared<ConsolePresenter>();
    return *presenter_;
}

std::shared_ptr<Presenter> Application::setPresenter(std::shared_ptr<Presenter> presenter) {
    auto old = std::move(presenter_);
    presenter_ = std::move(presenter);
    return old;
}

long Application::runModalForWindow(const std::shared_ptr<Window>& window) {
    if (!window) return kModalResponseAbort;
    ModalSession session(window);
    // The stack holds a pointer to a local, so each way out, exceptions included, must pop it
    // before the session is destroyed.
    sessions_.push_back(&session);
    // The presenter can be replaced while a run is going; keep this one alive.
    presenter();
    auto presenter = presenter_;
    try {
        window->makeKeyAndOrderFront();
        presenter->runModalSession(session);
    } catch (...) {
        sessions_.pop_back();
        throw;
    }
    sessions_.pop_back();
    // A presenter may return with nobody having stopped the session; the caller then gets -1001
    // instead of the initial -1002. An earlier stop code is kept.
    if (!session.isStopped()) session.stop(kModalResponseAbort);
    return session.code();
}

void Application::stopModalWithCode(long code) {
    if (!sessions_.empty()) sessions_.back()->stop(code);
}

std::shared_ptr<Window> Application::modalWindow() const {
    return sessions_.empty() ? nullptr : sessions_.back()->window();
}

void Application::beep() { presenter().beep(); }

Application::EventScope::EventScope(Event event) : previous_(shared().currentEvent_) {
    shared().currentEvent_ = std::move(event);
}

Application::EventScope::~EventScope() { shared().currentEvent_ = std::move(previous_); }

void Application::activate() {
    if (active_) return;
    // Set before posting, so observers already see the new state and a nested activate() returns
    // at once.
    active_ = true;
    NotificationCenter::defaultCenter().post(kDidBecomeActiveNotification);
}

void Application::deactivate() {
    if (!active_) return;
    active_ = false;
    NotificationCenter::defaultCenter().post(kDidResignActiveNotification);
}

void Application::awakeFromNib() {
    auto hook = afterLoadHook_;  // the hook may replace itself
    if (hook) hook();
}

double Application::toolkitVersionNumber() const { return toolkitVersion(); }

AfterLoadHookSuspension::AfterLoadHookSuspension() : hostHook_(Application::shared().afterLoadHook()) {
    if (hostHook_) Application::shared().setAfterLoadHook([] {});
}

AfterLoadHookSuspension::~AfterLoadHookSuspension() {
    if (hostHook_) Application::shared().setAfterLoadHook(std::move(hostHook_));
}

}  // namespace halden::ui
