/*
 * Asks for a name and a comment in a modal dialog or a sheet and hands them on once both pass
 * their checks. Both ways of showing it fill the fields through showValues first, so nothing typed
 * in an earlier run remains. The save action ends editing, checks the two texts and closes the
 * dialog; a modal caller then sees the return code, while a sheet's owner gets the stored
 * callback. The texts stay in the fields after closing, and name and comment read them from there.
 */
#include "favorites/SaveFavoriteWindowController.h"

#include <utility>

#include "Common/Util/AttachFormatter.h"
#include "favorites/FavoriteItem.h"
#include "platform/PrincipalBundle.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace halden {

namespace {

// A function-local static is built on first use, so the slot does not depend on the initialisation
// order of other globals.
std::shared_ptr<SaveFavoriteWindowController>& sharedSlot() {
    static std::shared_ptr<SaveFavoriteWindowController> shared;
    return shared;
}

}  // namespace

std::shared_ptr<SaveFavoriteWindowController> SaveFavoriteWindowController::sharedInstance() {
    auto& shared = sharedSlot();
    if (!shared) shared = createWithBundle(BSPrincipalBundle());
    return shared;
}

void SaveFavoriteWindowController::releaseSharedInstance() { sharedSlot().reset(); }

std::shared_ptr<SaveFavoriteWindowController> SaveFavoriteWindowController::createWithBundle(
    std::shared_ptr<Bundle> bundle) {
    std::shared_ptr<SaveFavoriteWindowController> controller(new SaveFavoriteWindowController(std::move(bundle)));
    // The result is not tested here; the two show methods ask for the window again and give up
    // when there is none.
    controller->window();
    return controller;
}

SaveFavoriteWindowController::SaveFavoriteWindowController(std::shared_ptr<Bundle> bundle)
    : FavoriteDialogController("SaveFavorite", std::move(bundle)) {
    registerOutlet("_nameCaption", _nameCaption);
    registerOutlet("_nameField", _nameField);
    registerOutlet("_commentCaption", _commentCaption);
    registerOutlet("_commentField", _commentField);
    registerOutlet("_saveButton", _saveButton);
    registerOutlet("_cancelButton", _cancelButton);
    registerAction("save:", [this](const auto& sender) { save(sender); });
    registerAction("cancel:", [this](const auto& sender) { cancel(sender); });
}

void SaveFavoriteWindowController::windowDidLoad() {
    if (_nameCaption) _nameCaption->setStringValue(caption("Favorite name"));
    if (_commentCaption) _commentCaption->setStringValue(caption("Comment"));
    if (_saveButton) _saveButton->setTitle(localized("Save"));
    if (_cancelButton) _cancelButton->setTitle(localized("Cancel"));
    window()->setTitle(localized("Save Favorite"));
    const auto placeholder = localized("Placeholder Max chars");
    // The typing limits come from FavoriteItem, whose checks save applies, and are counted in
    // bytes, so text with multi-byte characters reaches them after fewer characters.
    attachMaxBytesFormatter(_nameField, FavoriteItem::maxNameLength(), placeholder, std::nullopt);
    attachMaxBytesFormatter(_commentField, FavoriteItem::maxCommentLength(), placeholder, std::nullopt);
}

void SaveFavoriteWindowController::showValues(const std::optional<std::string>& name,
                                              const std::optional<std::string>& comment) {
    // A default name empties both fields: a comment "draft" passed along with it is not shown.
    bool fresh = FavoriteItem::isEqualToDefaultFavoriteName(name);
    if (_nameField) _nameField->setStringValue(fresh ? "" : name.value_or(""));
    if (_commentField) _commentField->setStringValue(fresh ? "" : comment.value_or(""));
    if (auto w = window()) w->makeFirstResponder(_nameField);
}

int SaveFavoriteWindowController::showAsModalDialogComment(const std::optional<std::string>& name,
                                                           const std::optional<std::string>& comment) {
    if (!window()) return 0;
    // Emptied so that save, which serves both ways of running, has no sheet callback to call in a
    // modal run.
    _didEndSelector = nullptr;
    showValues(name, comment);
    return runModalDialog() == ui::kModalResponseOK ? 1 : 0;
}

void SaveFavoriteWindowController::showSheetDidEndSelectorNameComment(
    const std::shared_ptr<ui::Window>& parent, std::function<void(SaveFavoriteWindowController&)> didEnd,
    const std::optional<std::string>& name, const std::optional<std::string>& comment) {
    // Without a window didEnd is dropped and never called.
    if (!window()) return;
    showValues(name, comment);
    // The callback must be in place before the sheet opens, because save takes it from the member.
    _didEndSelector = std::move(didEnd);
    beginSheetOn(parent, nullptr);
}

std::string SaveFavoriteWindowController::name() const { return _nameField ? _nameField->stringValue() : ""; }

std::string SaveFavoriteWindowController::comment() const {
    return _commentField ? _commentField->stringValue() : "";
}

void SaveFavoriteWindowController::save(const std::shared_ptr<ui::Control>&) {
    auto w = window();
    // Giving up the first responder commits the text still being typed. If the field refuses, the
    // dialog stays open and nothing is checked.
    if (!w || !w->makeFirstResponder(nullptr)) return;
    // A check answers with a message or with nothing. The name goes first, so when both texts are
    // bad just the name's message appears.
    if (auto message = FavoriteItem::checkName(name())) {
        alertSheet(*message, "", _nameField);
        return;
    }
    if (auto message = FavoriteItem::checkComment(comment())) {
        alertSheet(*message, "", _commentField);
        return;
    }
    endDialogWithCode(ui::kModalResponseOK);
    // The dialog has ended by now, and the exchange empties the member first, so the callback may
    // open this dialog again with a callback of its own.
    if (auto didEnd = std::exchange(_didEndSelector, nullptr)) didEnd(*this);
}

void SaveFavoriteWindowController::cancel(const std::shared_ptr<ui::Control>&) {
    if (auto w = window()) w->endEditingFor(nullptr);
    // Cancel drops the callback, so a sheet's owner is not told. The typed text needs no undoing,
    // since showValues rewrites both fields next time.
    _didEndSelector = nullptr;
    endDialogWithCode(ui::kModalResponseCancel);
}

bool ShowSaveFavoriteModalDialog(std::string& name, std::string& comment) {
    auto controller = SaveFavoriteWindowController::sharedInstance();
    // A window that does not load also gives 0 here, so the caller's strings change only after a
    // successful Save.
    if (controller->showAsModalDialogComment(name, comment) != 1) return false;
    name = controller->name();
    comment = controller->comment();
    return true;
}

}  // namespace halden
