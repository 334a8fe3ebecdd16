/*
 * Shows the windows, alerts, sheets and file panels of the ui model as Qt widgets and carries the
 * user's choices back. Model changes reach syncAll through a deferred, merged call, and a timer
 * that turns the model's run loop calls it too. syncAll brings each tracked widget in line with
 * its window and ends the event loops of stopped modal sessions. A modal session blocks in a
 * nested Qt loop, while a sheet returns at once.
 */
#include "qt/QtPresenter.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include "platform/RunLoop.h"
#include "qt/WindowWidget.h"
#include "ui/Alert.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/SavePanel.h"
#include "ui/Window.h"

namespace halden::qt {

namespace {

// How often Qt's loop turns the model's run loop.
constexpr int kPumpIntervalMs = 10;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QMessageBox::Icon iconOf(ui::AlertStyle style) {
    switch (style) {
        case ui::AlertStyle::Critical: return QMessageBox::Critical;
        case ui::AlertStyle::Informational: return QMessageBox::Information;
        default: return QMessageBox::Warning;
    }
}

}  // namespace

QtPresenter::QtPresenter() {
    // The observer that was set before is kept so that the destructor can put it back.
    previousObserver_ = ui::setChangeObserver([this] { scheduleSync(); });
    QObject::connect(&pump_, &QTimer::timeout, &context_, [this] { pumpRunLoop(); });
    pump_.start(kPumpIntervalMs);
}

QtPresenter::~QtPresenter() {
    // Restored before the widgets go, so changes reported while they are destroyed no longer reach
    // this object.
    ui::setChangeObserver(std::move(previousObserver_));
    pump_.stop();
    // Deleting a widget also deletes its Qt children; their QPointers then read null, and deleting
    // null does nothing.
    for (auto& shown : shown_) delete shown.widget.data();
}

// window must not be null: the entry of a window that is gone locks to null and would match it.
WindowWidget* QtPresenter::existingWidgetFor(const ui::Window* window) const {
    for (const auto& shown : shown_) {
        if (shown.widget && shown.window.lock().get() == window) return shown.widget;
    }
    return nullptr;
}

WindowWidget* QtPresenter::widgetFor(const std::shared_ptr<ui::Window>& window) {
    if (!window) return nullptr;
    if (WindowWidget* widget = existingWidgetFor(window.get())) return widget;
    auto parent = window->sheetParent();
    QWidget* qtParent = parent ? existingWidgetFor(parent.get()) : nullptr;
    // Looked up before the new entry is added, so a window that is already visible cannot become
    // its own parent.
    if (!qtParent) qtParent = activeWidget();
    auto* widget = new WindowWidget(window, [this] { syncAll(); }, qtParent);
    shown_.push_back(Shown{window, widget});
    return widget;
}

// Searches from the newest entry back, so a dialog is placed over the visible window that was
// added last.
QWidget* QtPresenter::activeWidget() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        auto window = it->window.lock();
        if (it->widget && window && window->isVisible()) return it->widget;
    }
    return nullptr;
}

void QtPresenter::syncAll() {
    // Updating windows and widgets can call back into here; such nested calls are dropped.
    if (syncing_) return;
    syncing_ = true;
    // Windows that are gone take their widgets with them.
    for (auto& shown : shown_) {
        // Deleted later, because this pass may have been started by that very widget.
        if (shown.window.expired() && shown.widget) shown.widget->deleteLater();
    }
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                                [](const Shown& s) { return s.window.expired() || !s.widget; }),
                 shown_.end());
    // Works on a copy, since updating a window can add entries to shown_ and invalidate iterators.
    // For the same reason each entry is checked again before use.
    for (auto& shown : std::vector<Shown>(shown_)) {
        auto window = shown.window.lock();
        if (!window || !shown.widget) continue;
        // The model settles first, then the widget reads it, and visibility comes last so that the
        // window appears with current content.
        window->update();
        shown.widget->sync();
        shown.widget->setVisible(window->isVisible());
    }
    for (const Run& run : runs_) {
        // An outer loop told to quit while an inner one runs returns only after the inner one has
        // ended.
        if (run.session->isStopped()) run.loop->quit();
    }
    syncing_ = false;
}

// Merges a burst of changes: ten reports before Qt's next turn lead to one pass.
void QtPresenter::scheduleSync() {
    if (syncPending_) return;
    syncPending_ = true;
    QTimer::singleShot(0, &context_, [this] {
        // Cleared before the pass, so a change reported during it schedules another one.
        syncPending_ = false;
        syncAll();
    });
}

void QtPresenter::pumpRunLoop() {
    // While a modal session runs, only work meant for the modal panel mode is turned; the default
    // mode waits.
    const std::string& mode = runs_.empty() ? RunLoop::kDefaultMode : RunLoop::kModalPanelMode;
    if (RunLoop::main().runOnce(mode)) syncAll();
}

void QtPresenter::whenNextDialogShows(std::function<void(QDialog&)> hook) { hooks_.push_back(std::move(hook)); }

// Each hook serves one dialog, in the order of registration. The zero timer fires once the
// dialog's own event loop runs, so the hook meets a dialog that can respond; if it is gone by
// then, the hook is used up without a call.
void QtPresenter::dialogShown(QDialog& dialog) {
    if (hooks_.empty()) return;
    auto hook = std::move(hooks_.front());
    hooks_.erase(hooks_.begin());
    QPointer<QDialog> shown(&dialog);
    QTimer::singleShot(0, &context_, [hook, shown] {
        if (shown) hook(*shown);
    });
}

void QtPresenter::runModalSession(ui::ModalSession& session) {
    WindowWidget* widget = widgetFor(session.window());
    // Set before syncAll, which may already show the widget: Qt does not apply a new modality to a
    // visible window.
    widget->setWindowModality(Qt::ApplicationModal);
    syncAll();
    widget->show();
    widget->raise();
    widget->activateWindow();
    QEventLoop loop;
    // Registered before the loop starts so that syncAll can end it. Both pointers refer to objects
    // of this call or its caller, so the entry must be removed before returning.
    runs_.push_back(Run{&session, &loop});
    dialogShown(*widget);
    // A session stopped during the setup must not enter the loop: a quit sent before exec() has no
    // effect.
    if (!session.isStopped()) loop.exec();
    runs_.erase(std::find_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.session == &session; }));
    syncAll();
}

long QtPresenter::runAlert(const std::shared_ptr<ui::Alert>& alert) {
    QMessageBox box(activeWidget());
    box.setIcon(iconOf(alert->alertStyle()));
    // Without an icon, or with a file that does not load, the icon of the alert's style stays.
    if (QPixmap icon = alert->icon() ? QPixmap(qs(alert->icon()->path())) : QPixmap(); !icon.isNull()) {
        box.setIconPixmap(icon.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    box.setText(qs(alert->messageText()));
    box.setInformativeText(qs(alert->informativeText()));
    std::vector<std::string> titles = alert->buttonTitles();
    if (titles.empty()) titles.push_back("OK");  // as the alert shows itself without buttons
    std::vector<QPushButton*> buttons;
    // Escape falls to the last button unless one has the Escape key as its equivalent: "Delete"
    // and "Cancel" without keys give index 1.
    std::size_t escape = titles.size() - 1;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        buttons.push_back(box.addButton(qs(titles[i]), QMessageBox::ActionRole));
        if (i < alert->buttons().size() && alert->buttons()[i]->keyEquivalent() == "\x1b") escape = i;
    }
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(buttons[escape]);
    dialogShown(box);
    box.exec();
    auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // Closing without one of these buttons counts as the escape button.
    std::size_t index = chosen == buttons.end() ? escape : static_cast<std::size_t>(chosen - buttons.begin());
    return alert->codeForButtonIndex(index);
}

long QtPresenter::runSavePanel(const std::shared_ptr<ui::SavePanel>& panel) {
    QFileDialog dialog(activeWidget(), qs(panel->title()), qs(panel->directory()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    // All types form one filter: "png" and "jpg" give "*.png *.jpg".
    for (const auto& type : panel->allowedFileTypes()) filters << "*." + qs(type);
    if (!filters.isEmpty()) dialog.setNameFilter(filters.join(' '));
    if (auto open = std::dynamic_pointer_cast<ui::OpenPanel>(panel)) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(open->canChooseDirectories() && !open->canChooseFiles() ? QFileDialog::Directory
                           : open->allowsMultipleSelection()                      ? QFileDialog::ExistingFiles
                                                                                  : QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Added to a typed name without an extension: "report" becomes "report.png" when "png" is
        // the first type.
        if (!panel->allowedFileTypes().empty()) dialog.setDefaultSuffix(qs(panel->allowedFileTypes().front()));
        dialog.selectFile(qs(panel->nameFieldStringValue()));
    }
    dialogShown(dialog);
    // Cancelling leaves the panel's chosen paths as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return ui::kModalResponseCancel;
    std::vector<std::string> paths;
    for (const QString& path : dialog.selectedFiles()) paths.push_back(path.toStdString());
    panel->setChosenPaths(std::move(paths));
    return ui::kModalResponseOK;
}

// Starts no loop of its own. The parent argument is not needed, since widgetFor asks the sheet for
// its parent; window modality blocks that parent and leaves unrelated windows usable.
void QtPresenter::sheetDidBegin(ui::Window& sheet, ui::Window&) {
    auto window = sheet.shared_from_this();
    WindowWidget* widget = widgetFor(window);
    widget->setWindowModality(Qt::WindowModal);
    syncAll();
    widget->show();
    dialogShown(*widget);
}

void QtPresenter::beep() { QApplication::beep(); }

}  // namespace halden::qt
