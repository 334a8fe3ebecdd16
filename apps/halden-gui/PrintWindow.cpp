/*
 * Lays out a print dialog around the panel's main pane and carries its actions to the panel and
 * the host. create constructs the object, then builds the widgets, since building hands out shared
 * pointers to the window object itself. The favourites row holds no state of its own: choices go
 * to the panel's hidden controls, and refreshFavorites copies their state back after each action
 * and on window updates. Print first saves the panel into the host, then submits the document or
 * makes the lp line; finish hides the window and reports the outcome through the callback.
 */
#include "PrintWindow.h"

#include "PDE/VoskPDEByCocoa.h"
#include "PanelHost.h"
#include "platform/Language.h"
#include "platform/CupsHost.h"
#include "ui/Alert.h"
#include "ui/Button.h"
#include "ui/PopUpButton.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden::gui {

namespace {

// The print dialog's own texts, by language.
struct Texts {
    // Both tables below fill these fields by position, so a field added or moved here needs the
    // same change in each of them.
    const char* title;
    const char* printer;
    const char* print;
    const char* cancel;
    const char* printed;
    const char* notSaved;
    const char* notPrinted;
};
constexpr Texts kEnglish{"Print", "Printer:", "Print", "Cancel", "The job is printed with these settings.",
                         "The settings could not be stored in the job.", "The job could not be printed."};
constexpr Texts kJapanese{"プリント", "プリンタ:", "プリント", "キャンセル", "このジョブは次の設定でプリントされます。",
                          "設定をジョブに保存できませんでした。", "ジョブをプリントできませんでした。"};

// Asked anew at each use; an answer other than exactly "ja" gives English.
const Texts& texts() { return Language::preferredLanguage() == "ja" ? kJapanese : kEnglish; }

// Layout of the window around the main pane, in points.
constexpr double kMargin = 20;
constexpr double kButtonWidth = 100;
constexpr double kButtonHeight = 32;
constexpr double kHeaderHeight = 24;
// At this width the favourites row still fits: its pop-up shrinks to 112 points and the last
// button ends at the right margin, at 460.
constexpr double kMinimumWidth = 480;
constexpr double kLabelWidth = 90;
// Also the height of the row's two buttons; the lower label and pop-up are centred in it.
constexpr double kRowHeight = 32;
constexpr double kPopUpWidth = 240;
constexpr double kPopUpHeight = 26;
constexpr double kRowButtonWidth = 110;
constexpr double kSpacing = 6;

// Brings a button of the window in step with the panel's button it stands for.
void mirrorButton(ui::Button& mine, const ui::Button& panels) {
    // Compared first, as setting an equal value could raise a change notice and with it another
    // refresh.
    if (mine.title() != panels.title()) mine.setTitle(panels.title());
    if (mine.isEnabled() != panels.isEnabled()) mine.setEnabled(panels.isEnabled());
}

}  // namespace

std::shared_ptr<PrintWindow> PrintWindow::create(std::shared_ptr<VoskPDEByCocoa> panel, std::shared_ptr<CupsHost> host,
                                                 const std::string& printer, Document document) {
    // Plain new, because make_shared cannot reach the private constructor. The shared_ptr must own
    // the object before build runs, or shared_from_this would throw.
    std::shared_ptr<PrintWindow> window(new PrintWindow(std::move(panel), std::move(host), std::move(document)));
    window->build(printer);
    return window;
}

PrintWindow::PrintWindow(std::shared_ptr<VoskPDEByCocoa> panel, std::shared_ptr<CupsHost> host, Document document)
    : panel_(std::move(panel)), host_(std::move(host)), document_(std::move(document)) {}

void PrintWindow::build(const std::string& printer) {
    const Texts& t = texts();
    auto pane = panel_->panelView();
    // Without a pane the layout still works, with a pane area of no height.
    ui::Size paneSize = pane ? pane->frame().size : ui::Size{kMinimumWidth, 0};
    // The heights add up from the bottom edge, as y grows upwards. For a pane of 600 by 400: width
    // 640, buttonsTop 52, paneTop 472, rowTop 514 and height 558. The pane then sits at (20, 72)
    // and the printer's name at y 524.
    double width = std::max(kMinimumWidth, paneSize.width + 2 * kMargin);
    double buttonsTop = kMargin + kButtonHeight;
    double paneTop = buttonsTop + kMargin + paneSize.height;
    double rowTop = paneTop + kMargin / 2 + kRowHeight;
    double height = rowTop + kMargin / 2 + kHeaderHeight + kMargin / 2;
    window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, width, height});
    window_->setTitle(t.title);
    window_->center();
    // From here on updates can arrive while the rest is still being built; refreshFavorites
    // returns early until the row exists.
    window_->setDelegate(shared_from_this());
    const auto& content = window_->contentView();

    auto label = ui::TextField::label(t.printer, ui::Rect{kMargin, height - kMargin / 2 - kHeaderHeight, kLabelWidth, kHeaderHeight});
    label->setAlignment(ui::TextAlignment::Right);
    content->addSubview(label);
    auto name = ui::TextField::label(printer, ui::Rect{kMargin + kLabelWidth + kSpacing, height - kMargin / 2 - kHeaderHeight,
                                                       width - 2 * kMargin - kLabelWidth - kSpacing, kHeaderHeight});
    name->setFont(ui::Font::boldSystemFont());
    content->addSubview(name);
    buildFavoritesRow(rowTop, width);
    if (pane) {
        pane->setFrameOrigin(ui::Point{(width - paneSize.width) / 2, buttonsTop + kMargin});
        content->addSubview(pane);
    }

    print_ = std::make_shared<ui::Button>(ui::Rect{width - kMargin - kButtonWidth, kMargin, kButtonWidth, kButtonHeight},
                                          t.print);
    print_->setKeyEquivalent("\r");
    print_->setAction("print:");
    // Left of Print with a gap of 12: in a window 640 wide, Print starts at 520 and Cancel at 408.
    cancel_ = std::make_shared<ui::Button>(
        ui::Rect{width - kMargin - 2 * kButtonWidth - 12, kMargin, kButtonWidth, kButtonHeight}, t.cancel);
    cancel_->setKeyEquivalent("\x1b");
    cancel_->setAction("cancel:");
    for (const auto& button : {cancel_, print_}) {
        button->setTarget(shared_from_this());
        content->addSubview(button);
    }
    registerAction("print:", [this](const auto&) { print(); });
    registerAction("cancel:", [this](const auto&) { cancel(); });
}

void PrintWindow::buildFavoritesRow(double top, double width) {
    // A panel without a favourites pop-up gets no row. Its space stays in the layout, and the
    // row's members stay null.
    if (!panel_->favoritePopUp()) return;
    const auto& content = window_->contentView();
    double x = kMargin;
    favoritesLabel_ = ui::TextField::label("", ui::Rect{x, top - (kRowHeight + kHeaderHeight) / 2, kLabelWidth, kHeaderHeight});
    favoritesLabel_->setAlignment(ui::TextAlignment::Right);
    x += kLabelWidth + kSpacing;
    // The pop-up gives way to the two buttons: at width 640 there would be room for 272, so it
    // gets its full 240.
    double popUpWidth = std::min(kPopUpWidth, width - x - kMargin - 2 * (kRowButtonWidth + kSpacing));
    favorites_ = std::make_shared<ui::PopUpButton>(ui::Rect{x, top - (kRowHeight + kPopUpHeight) / 2, popUpWidth, kPopUpHeight});
    favorites_->setAction("selectFavorite:");
    x += popUpWidth + kSpacing;
    saveFavorite_ = std::make_shared<ui::Button>(ui::Rect{x, top - kRowHeight, kRowButtonWidth, kRowHeight}, "");
    saveFavorite_->setAction("saveFavorite:");
    x += kRowButtonWidth + kSpacing;
    browseFavorites_ = std::make_shared<ui::Button>(ui::Rect{x, top - kRowHeight, kRowButtonWidth, kRowHeight}, "");
    browseFavorites_->setAction("browseFavorites:");
    // Added only after all four controls exist, so a refresh set off by adding one does not meet a
    // null member.
    content->addSubview(favoritesLabel_);
    for (const std::shared_ptr<ui::Control>& control : std::initializer_list<std::shared_ptr<ui::Control>>{
             favorites_, saveFavorite_, browseFavorites_}) {
        control->setTarget(shared_from_this());
        content->addSubview(control);
    }
    // The panel's pop-up and buttons are hidden: their actions are sent for them, with the
    // entry chosen here selected in the panel's pop-up first.
    registerAction("selectFavorite:", [this](const auto&) {
        const auto& popUp = panel_->favoritePopUp();
        // The index can be passed on as it is because refreshFavorites keeps both item lists equal
        // and in the same order.
        popUp->selectItemAtIndex(favorites_->indexOfSelectedItem());
        popUp->sendAction();
        // The panel may have settled on another entry than the one chosen, so its selection is
        // read back.
        refreshFavorites();
    });
    auto send = [this](const std::shared_ptr<ui::Button>& button) {
        if (button && button->isEnabled()) button->sendAction();
        refreshFavorites();
    };
    registerAction("saveFavorite:", [this, send](const auto&) { send(panel_->saveFavoriteButton()); });
    registerAction("browseFavorites:", [this, send](const auto&) { send(panel_->browseFavoriteButton()); });
    refreshFavorites();
}

void PrintWindow::windowDidUpdate(ui::Window&) { refreshFavorites(); }

void PrintWindow::refreshFavorites() {
    const auto& popUp = panel_->favoritePopUp();
    // Testing favorites_ is enough for the whole row, since its four controls are created
    // together.
    if (!favorites_ || !popUp) return;
    // Only what differs is set: every change is a change notice, and notices bring updates.
    if (const auto& title = panel_->favoriteTitleLabel(); title && favoritesLabel_->stringValue() != title->stringValue()) {
        favoritesLabel_->setStringValue(title->stringValue());
    }
    // Items come before the selection: refilling the list can change what is selected, and the
    // comparison after it puts that right.
    if (favorites_->itemArray() != popUp->itemArray()) {
        favorites_->removeAllItems();
        for (const auto& item : popUp->itemArray()) favorites_->addItem(item);
    }
    if (favorites_->indexOfSelectedItem() != popUp->indexOfSelectedItem()) {
        favorites_->selectItemAtIndex(popUp->indexOfSelectedItem());
    }
    if (favorites_->isEnabled() != popUp->isEnabled()) favorites_->setEnabled(popUp->isEnabled());
    if (const auto& save = panel_->saveFavoriteButton()) mirrorButton(*saveFavorite_, *save);
    if (const auto& browse = panel_->browseFavoriteButton()) mirrorButton(*browseFavorites_, *browse);
}

void PrintWindow::print() {
    const Texts& t = texts();
    // Saving comes first because both ways of printing read the job from the host, not from the
    // panel. When it fails, nothing is sent and the dialog stays open.
    if (!panel_->saveValuesAndReturnError()) {
        auto alert = ui::Alert::create();
        alert->setAlertStyle(ui::AlertStyle::Critical);
        alert->setMessageText(t.notSaved);
        alert->runModal();
        return;
    }
    if (!host_->queue().empty()) {
        // A failed submission has already shown its alert; without finish the user can change the
        // settings and press Print again.
        if (submit()) finish(true);
        return;
    }
    // Stored before finish, so the callback can already read it through printedJob.
    printedJob_ = apphost::lpLine(host_->ppdFile(), host_->settings());
    auto alert = ui::Alert::create();
    alert->setAlertStyle(ui::AlertStyle::Informational);
    alert->setMessageText(t.printed);
    alert->setInformativeText(printedJob_);
    alert->runModal();
    finish(true);
}

bool PrintWindow::submit() {
    try {
        // Assigned only when printJob returns, so a refused job leaves the id as it was.
        jobId_ = apphost::printJob(*host_, document_.path, document_.title, document_.format).jobId;
        return true;
    } catch (const apphost::SetupError& e) {
        auto alert = ui::Alert::create();
        alert->setAlertStyle(ui::AlertStyle::Critical);
        alert->setMessageText(texts().notPrinted);
        alert->setInformativeText(e.what + ": " + e.why);
        alert->runModal();
        return false;
    }
}

void PrintWindow::cancel() { finish(false); }

void PrintWindow::finish(bool printed) {
    // The window is hidden before the callback runs. The callback is moved into a local first, so
    // it stays alive while it runs even if it sets a new one; with none set, nothing is called.
    window_->orderOut();
    if (auto finished = std::move(finished_)) finished(printed);
}

}  // namespace halden::gui
