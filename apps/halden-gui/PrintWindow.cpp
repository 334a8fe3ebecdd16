#include "PrintWindow.h"

#include "PDE/VoskPDEByCocoa.h"
#include "PanelHost.h"
#include "platform/Language.h"
#include "platform/MemoryHost.h"
#include "ui/Alert.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden::gui {

namespace {

// The print dialog's own texts, by language.
struct Texts {
    const char* title;
    const char* printer;
    const char* print;
    const char* cancel;
    const char* printed;
    const char* notSaved;
};
constexpr Texts kEnglish{"Print", "Printer:", "Print", "Cancel", "The job is printed with these settings.",
                         "The settings could not be stored in the job."};
constexpr Texts kJapanese{"プリント", "プリンタ:", "プリント", "キャンセル", "このジョブは次の設定でプリントされます。",
                          "設定をジョブに保存できませんでした。"};

const Texts& texts() { return Language::preferredLanguage() == "ja" ? kJapanese : kEnglish; }

// Layout of the window around the main pane, in points.
constexpr double kMargin = 20;
constexpr double kButtonWidth = 100;
constexpr double kButtonHeight = 32;
constexpr double kHeaderHeight = 24;
constexpr double kMinimumWidth = 480;

}  // namespace

std::shared_ptr<PrintWindow> PrintWindow::create(std::shared_ptr<VoskPDEByCocoa> panel,
                                                 std::shared_ptr<MemoryHost> host, const std::string& printer) {
    std::shared_ptr<PrintWindow> window(new PrintWindow(std::move(panel), std::move(host)));
    window->build(printer);
    return window;
}

PrintWindow::PrintWindow(std::shared_ptr<VoskPDEByCocoa> panel, std::shared_ptr<MemoryHost> host)
    : panel_(std::move(panel)), host_(std::move(host)) {}

void PrintWindow::build(const std::string& printer) {
    const Texts& t = texts();
    auto pane = panel_->panelView();
    ui::Size paneSize = pane ? pane->frame().size : ui::Size{kMinimumWidth, 0};
    double width = std::max(kMinimumWidth, paneSize.width + 2 * kMargin);
    double buttonsTop = kMargin + kButtonHeight;
    double height = buttonsTop + kMargin + paneSize.height + kMargin / 2 + kHeaderHeight + kMargin / 2;
    window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, width, height});
    window_->setTitle(t.title);
    window_->center();
    const auto& content = window_->contentView();

    auto label = ui::TextField::label(t.printer, ui::Rect{kMargin, height - kMargin / 2 - kHeaderHeight, 90, kHeaderHeight});
    label->setAlignment(ui::TextAlignment::Right);
    content->addSubview(label);
    auto name = ui::TextField::label(printer, ui::Rect{kMargin + 96, height - kMargin / 2 - kHeaderHeight,
                                                       width - 2 * kMargin - 96, kHeaderHeight});
    name->setFont(ui::Font::boldSystemFont());
    content->addSubview(name);
    if (pane) {
        pane->setFrameOrigin(ui::Point{(width - paneSize.width) / 2, buttonsTop + kMargin});
        content->addSubview(pane);
    }

    print_ = std::make_shared<ui::Button>(ui::Rect{width - kMargin - kButtonWidth, kMargin, kButtonWidth, kButtonHeight},
                                          t.print);
    print_->setKeyEquivalent("\r");
    print_->setAction("print:");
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

void PrintWindow::print() {
    const Texts& t = texts();
    if (!panel_->saveValuesAndReturnError()) {
        auto alert = ui::Alert::create();
        alert->setAlertStyle(ui::AlertStyle::Critical);
        alert->setMessageText(t.notSaved);
        alert->runModal();
        return;
    }
    printedJob_ = apphost::lpLine(host_->ppdFile(), *host_->settings());
    auto alert = ui::Alert::create();
    alert->setAlertStyle(ui::AlertStyle::Informational);
    alert->setMessageText(t.printed);
    alert->setInformativeText(printedJob_);
    alert->runModal();
    finish(true);
}

void PrintWindow::cancel() { finish(false); }

void PrintWindow::finish(bool printed) {
    window_->orderOut();
    if (auto finished = std::move(finished_)) finished(printed);
}

}  // namespace halden::gui
