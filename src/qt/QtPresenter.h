// QtPresenter: the widget layer's presenter on a Qt desktop. Modal runs show the model
// window as an application-modal Qt dialog and turn Qt's event loop until the model stops
// the run; sheets are window-modal dialogs over their parent's; alerts are message boxes
// with the alert's own buttons; open and save panels are file dialogs; the beep is Qt's.
//
// The presenter keeps one WindowWidget per model window it shows, brings them all up to
// date (each window's update first, then its widget) after every action a person makes through them and, through the layer's change
// notices, after any other change of the model (on the next turn of Qt's loop), shows or
// hides them as the model orders its windows, and drops them when the model window is
// gone. While it lives, Qt's loop also turns the layer's run loop (in the modal-panel
// mode during a modal run), so actions the model defers run. It needs a QApplication.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/ChangeNotice.h"
#include "ui/Presenter.h"

class QDialog;
class QEventLoop;

namespace halden::qt {

class WindowWidget;

class QtPresenter : public ui::Presenter {
public:
    QtPresenter();
    ~QtPresenter() override;
    QtPresenter(const QtPresenter&) = delete;
    QtPresenter& operator=(const QtPresenter&) = delete;

    // The widget of a model window, made on first use (a sheet's over its parent's).
    WindowWidget* widgetFor(const std::shared_ptr<ui::Window>& window);
    // The widget of a model window when it has one, else null.
    WindowWidget* existingWidgetFor(const ui::Window* window) const;
    // Brings every window's widget up to date with the model and ends the modal runs the
    // model has stopped.
    void syncAll();

    // Runs hook once, on Qt's next turn after the next dialog (modal window, sheet, alert
    // or panel) is on screen; hooks queue in order. Tests and the screenshot mode act
    // through them as a person would.
    void whenNextDialogShows(std::function<void(QDialog&)> hook);

    void runModalSession(ui::ModalSession& session) override;
    long runAlert(const std::shared_ptr<ui::Alert>& alert) override;
    long runSavePanel(const std::shared_ptr<ui::SavePanel>& panel) override;
    void sheetDidBegin(ui::Window& sheet, ui::Window& parent) override;
    void beep() override;

private:
    struct Shown {
        std::weak_ptr<ui::Window> window;
        QPointer<WindowWidget> widget;
    };
    struct Run {
        ui::ModalSession* session;
        QEventLoop* loop;
    };
    void dialogShown(QDialog& dialog);
    QWidget* activeWidget() const;
    void scheduleSync();
    void pumpRunLoop();

    QObject context_;  // owns the timers' connections
    QTimer pump_;
    bool syncPending_ = false;
    bool syncing_ = false;
    std::vector<Shown> shown_;
    std::vector<Run> runs_;
    std::vector<std::function<void(QDialog&)>> hooks_;
    ui::ChangeObserver previousObserver_;
};

}  // namespace halden::qt
