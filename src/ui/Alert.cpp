/*
 * Builds an alert's button list and turns button positions into the codes callers receive. Both
 * ways of showing it, modal and sheet, first make sure a button exists and then hand the alert
 * itself to the application's current presenter. They use shared_from_this(), so the alert must
 * already be owned by a shared_ptr, as create() arranges.
 */
#include "ui/Alert.h"

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Presenter.h"
#include "ui/Window.h"

namespace halden::ui {

const char* describe(AlertStyle style) {
    switch (style) {
        case AlertStyle::Warning: return "warning";
        case AlertStyle::Informational: return "informational";
        case AlertStyle::Critical: return "critical";
    }
    return "warning";
}

std::shared_ptr<Alert> Alert::alertWithMessageText(const std::string& message, std::optional<std::string> defaultButton,
                                                   std::optional<std::string> alternateButton,
                                                   std::optional<std::string> otherButton,
                                                   const std::string& informativeText) {
    auto alert = create();
    alert->legacy_ = true;
    alert->setMessageText(message);
    alert->setInformativeText(informativeText);
    alert->addButtonWithTitle(defaultButton.value_or("OK"));
    if (alternateButton) alert->addButtonWithTitle(*alternateButton);
    if (otherButton) alert->addButtonWithTitle(*otherButton);
    return alert;
}

std::shared_ptr<Button> Alert::addButtonWithTitle(const std::string& title) {
    auto button = std::make_shared<Button>(Rect{}, title);
    // The size is read before the push, so it is the new button's index: the third button gets
    // 1000 + 2 = 1002. Legacy alerts carry these tags too.
    button->setTag(kAlertFirstButtonReturn + static_cast<long>(buttons_.size()));
    // Position wins over title: a first button titled "Cancel" answers Return, not Escape. The
    // title match is exact.
    if (buttons_.empty()) {
        button->setKeyEquivalent("\r");
    } else if (title == "Cancel") {
        button->setKeyEquivalent("\x1b");
    }
    buttons_.push_back(button);
    return button;
}

std::vector<std::string> Alert::buttonTitles() const {
    std::vector<std::string> titles;
    for (auto& b : buttons_) titles.push_back(b->title());
    return titles;
}

void Alert::ensureButton() {
    if (buttons_.empty()) addButtonWithTitle("OK");
}

long Alert::codeForButtonIndex(std::size_t index) const {
    long code = kAlertFirstButtonReturn + static_cast<long>(index);
    if (!legacy_) return code;
    // Legacy positions 0, 1, 2 give 1, 0, -1, where other alerts give 1000, 1001, 1002. The index
    // is not checked against buttons_.
    switch (index) {
        case 0: return kAlertDefaultReturn;
        case 1: return kAlertAlternateReturn;
        default: return kAlertOtherReturn;
    }
}

long Alert::runModal() {
    ensureButton();
    return Application::shared().presenter().runAlert(shared_from_this());
}

void Alert::beginSheetModalForWindow(const std::shared_ptr<Window>& window, std::function<void(long)> completion) {
    ensureButton();
    if (!window) {
        // Without a window the completion runs before this method returns.
        long code = runModal();
        if (completion) completion(code);
        return;
    }
    Application::shared().presenter().beginAlertSheet(shared_from_this(), window, std::move(completion));
}

}  // namespace halden::ui
