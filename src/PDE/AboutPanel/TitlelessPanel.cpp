/*
 * Ties a borderless panel's window level to the application's active state and turns input on the
 * about window into the end of its modal run. The level is recomputed in display(), so the two
 * notifications need only trigger a redisplay. Both classes have to be registered before a window
 * description that names them is loaded.
 */
#include "PDE/AboutPanel/TitlelessPanel.h"

#include "Common/Util/NotifyUnit.h"
#include "ui/Application.h"
#include "ui/WindowDescription.h"

namespace halden {

void TitlelessPanel::registerWindowClasses() {
    ui::WindowDescription::registerWindowClass("OrvanePde_TitlelessPanel", [](const ui::Rect& f, unsigned) {
        return std::make_shared<TitlelessPanel>(f);
    });
    ui::WindowDescription::registerWindowClass("Tesk_AboutPanel", [](const ui::Rect& f, unsigned) {
        return std::make_shared<Tesk_AboutPanel>(f);
    });
}

TitlelessPanel::TitlelessPanel(ui::Rect frame) : ui::Panel(frame, ui::kBorderlessWindowMask) {
    setHasShadow(true);
}

TitlelessPanel::~TitlelessPanel() {
    // The observer blocks hold a bare this, so they must be gone before the panel is.
    if (observing_) NotifyUnit::removeObserver(this);
}

void TitlelessPanel::display() {
    setLevel(ui::Application::shared().isActive() ? ui::kMainMenuWindowLevel : ui::kNormalWindowLevel);
    ui::Panel::display();
}

void TitlelessPanel::awakeFromNib() {
    // A second awakening must not register the observers twice.
    if (observing_) return;
    observing_ = true;
    auto redisplay = [this](const Notification&) { display(); };
    NotifyUnit::addObserverSelectorName(this, redisplay, ui::Application::kDidBecomeActiveNotification);
    NotifyUnit::addObserverSelectorName(this, redisplay, ui::Application::kDidResignActiveNotification);
}

void Tesk_AboutPanel::stopRun(long code) {
    // Only the run of this panel: the about panel is often run from inside another
    // dialog's modal run, which a late close must not end.
    auto& app = ui::Application::shared();
    if (app.modalWindow().get() == this) app.stopModalWithCode(code);
}

void Tesk_AboutPanel::mouseDown(const ui::Event&) { stopRun(kClickedCode); }
void Tesk_AboutPanel::rightMouseDown(const ui::Event&) { stopRun(kClickedCode); }
void Tesk_AboutPanel::keyDown(const ui::Event&) { stopRun(kClickedCode); }

void Tesk_AboutPanel::close() {
    // Ends the run with the closed code before the base class closes the panel.
    stopRun(kClosedCode);
    TitlelessPanel::close();
}

}  // namespace halden
