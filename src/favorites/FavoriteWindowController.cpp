/*
 * Runs the Favourites dialog, modally or as a sheet: it lists the favourites, shows the selected
 * one's settings in a tree, and lets the user rename, comment, delete, import and export. prepare
 * fills the lists before the dialog appears, and the user's edits then change only
 * _favoriteItemArray and _removedItemArray. finish applies them to the disk after OK and drops
 * them after Cancel; export alone writes at once. The first kFixedRowCount rows stand for no file,
 * so the editing code skips them. Callbacks that may come late hold a weak pointer to the
 * controller.
 */
#include "favorites/FavoriteWindowController.h"

#include <algorithm>
#include <utility>

#include "Common/Util/AttachFormatter.h"
#include "favorites/AppPreference.h"
#include "favorites/FavoriteFile.h"
#include "options/PrintOptionConverter.h"
#include "panes/PanePlugInMgr.h"
#include "panes/PrintOptionTreeDataSource.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/PrincipalBundle.h"
#include "platform/RunLoop.h"
#include "ui/Alert.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/SavePanel.h"
#include "ui/Window.h"

namespace halden {

namespace {

constexpr ui::Size kIconSize{16, 16};

// A function-local static is built on first use; handing out a reference lets sharedInstance fill
// the slot and releaseSharedInstance empty it.
std::shared_ptr<FavoriteWindowController>& sharedSlot() {
    static std::shared_ptr<FavoriteWindowController> shared;
    return shared;
}

// A 16 by 16 point copy of icon (the toolkit's icons are shared objects).
std::shared_ptr<ui::Image> smallCopy(const std::shared_ptr<ui::Image>& icon) {
    if (!icon) return nullptr;
    auto copy = std::make_shared<ui::Image>(*icon);
    copy->setSize(kIconSize);
    return copy;
}

bool hasPrefix(const std::string& text, const std::string& prefix) {
    // An empty prefix matches nothing here, although compare alone would say that it begins any
    // text.
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// Whether path lies in one of the folders (a folder path followed by "/").
bool liesInFolder(const std::string& path, const std::vector<std::string>& folders) {
    // The added slash keeps a sibling folder out: "/a/Fav2/x.pfj" begins with "/a/Fav" but not
    // with "/a/Fav/".
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& folder) { return hasPrefix(path, folder + "/"); });
}

std::string fillName(const std::string& key, const std::string& name) {
    return stringWithFormat(FavoriteDialogController::localized(key), {Value(name)});
}

std::string failureLine(const FavoriteWindowController::Failure& failure) {
    return stringWithFormat(FavoriteDialogController::localized("fmtFavoriteChangeFailed"),
                            {Value(failure.name), Value(failure.reason)});
}

}  // namespace

std::shared_ptr<FavoriteWindowController> FavoriteWindowController::sharedInstance() {
    auto& shared = sharedSlot();
    if (!shared) shared = createWithManager(PanePlugInMgr::sharedInstance(), BSPrincipalBundle());
    return shared;
}

void FavoriteWindowController::releaseSharedInstance() { sharedSlot().reset(); }

std::shared_ptr<FavoriteWindowController> FavoriteWindowController::createWithManager(
    std::shared_ptr<PanePlugInMgr> manager, std::shared_ptr<Bundle> bundle) {
    std::shared_ptr<FavoriteWindowController> controller(
        new FavoriteWindowController(std::move(manager), std::move(bundle)));
    // The window is asked for here and not in the constructor, because windowDidLoad calls
    // weakSelf, and shared_from_this throws while no shared_ptr owns the object yet.
    controller->window();
    return controller;
}

FavoriteWindowController::FavoriteWindowController(std::shared_ptr<PanePlugInMgr> manager,
                                                   std::shared_ptr<Bundle> bundle)
    : FavoriteDialogController("Favorite", std::move(bundle)), manager_(std::move(manager)) {
    registerOutlet("_favoriteListView", _favoriteListView);
    registerOutlet("_treeView", _treeView);
    registerOutlet("_favoriteListCaption", _favoriteListCaption);
    registerOutlet("_treeCaption", _treeCaption);
    registerOutlet("_nameCaption", _nameCaption);
    registerOutlet("_nameField", _nameField);
    registerOutlet("_commentCaption", _commentCaption);
    registerOutlet("_commentField", _commentField);
    registerOutlet("_deleteButton", _deleteButton);
    registerOutlet("_importButton", _importButton);
    registerOutlet("_exportButton", _exportButton);
    registerOutlet("_cancelButton", _cancelButton);
    registerOutlet("_okButton", _okButton);
    registerAction("deleteFavorite:", [this](const auto& sender) { deleteFavorite(sender); });
    registerAction("importFavorite:", [this](const auto& sender) { importFavorite(sender); });
    registerAction("exportFavorite:", [this](const auto& sender) { exportFavorite(sender); });
    registerAction("ok:", [this](const auto& sender) { ok(sender); });
    registerAction("cancel:", [this](const auto& sender) { cancel(sender); });
    registerAction("nameEditingEnded:", [this](const auto& sender) { nameEditingEnded(sender); });
}

FavoriteWindowController::~FavoriteWindowController() {
    // The tree view can be held elsewhere too, so it is detached before _dataSource goes away with
    // this controller.
    if (_treeView) {
        _treeView->setOutlineDataSource(nullptr);
        _treeView->setOutlineDelegate(nullptr);
    }
}

void FavoriteWindowController::windowDidLoad() {
    window()->setTitle(localized("Favorite window title"));
    if (_favoriteListCaption) _favoriteListCaption->setStringValue(localized("Favorite list"));
    if (_treeCaption) _treeCaption->setStringValue(localized("Setting list"));
    if (_nameCaption) _nameCaption->setStringValue(caption("Name"));
    if (_commentCaption) _commentCaption->setStringValue(caption("Comment"));
    // Outlets are tested before use throughout this method, so a window lacking one of these
    // controls still loads.
    const std::pair<std::shared_ptr<ui::Button>, const char*> buttons[] = {
        {_deleteButton, "Delete"}, {_importButton, "Import"}, {_exportButton, "Export"},
        {_cancelButton, "Cancel"}, {_okButton, "OK"}};
    for (const auto& [button, key] : buttons) {
        if (button) button->setTitle(localized(key));
    }
    // The byte limits given to the fields are the ones FavoriteItem's checks apply, so both must
    // keep coming from the same functions.
    const auto placeholder = localized("Placeholder Max chars");
    attachMaxBytesFormatter(_nameField, FavoriteItem::maxNameLength(), placeholder, std::nullopt);
    attachMaxBytesFormatter(_commentField, FavoriteItem::maxCommentLength(), placeholder, std::nullopt);

    _normalItemIcon = smallCopy(ui::Image::iconForFileType("docu"));
    _classicIcon = smallCopy(AppPreference::sharedInstance().clasicIcon());
    if (_favoriteListView) {
        // The column identifier doubles as the entry key that objectValueForTableColumnRow looks
        // up in a FavoriteItem.
        if (auto column = _favoriteListView->tableColumnWithIdentifier("name")) {
            auto cell = std::make_shared<ui::BrowserCell>();
            cell->setLeaf(true);
            column->setDataCell(cell);
        }
        auto self = weakSelf().lock();
        _favoriteListView->setDataSource(self);
        _favoriteListView->setDelegate(self);
    }
    _dataSource = std::make_shared<PrintOptionTreeDataSource>(manager_);
    _dataSource->setOutlineViewExpandDependency(_treeView, true);
}

// --- Showing ------------------------------------------------------------------------------

void FavoriteWindowController::prepare(const std::optional<std::string>& profilePath,
                                       const std::optional<Dict>& printOption) {
    // The shared controller is shown again and again, so everything left from the last showing is
    // reset here. The current settings must be in _currentPrintOption before the final selection
    // update, which shows row 0 from them.
    selectRow(0);
    lastFailures_.clear();
    _removedItemArray.clear();
    buildItems();
    _profilePath = profilePath;
    Dict current;
    if (manager_) {
        // Options handed in are merged over the manager's defaults, so an option they do not
        // mention still has a value to show. Without them the manager gathers the values itself.
        if (printOption) {
            current = manager_->defaultSettings().value_or(Dict());
            current.merge(*printOption);
        } else {
            current = manager_->gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(
                          true, "", false, false, "")
                          .value_or(Dict());
        }
    } else if (printOption) {
        current = *printOption;
    }
    _currentPrintOption = std::move(current);
    _isOccurEnterOrReturnKeyEventOnNameEditField = false;
    if (_favoriteListView) _favoriteListView->reloadData();
    selectRow(0);
    // Called directly so that fields, buttons and tree are filled even when row 0 was already
    // selected and the selection did not change. It dereferences the list view, which is why both
    // show methods test that view before calling prepare.
    tableViewSelectionDidChange(*_favoriteListView);
}

void FavoriteWindowController::buildItems() {
    _favoriteItemArray.clear();
    // The two fixed rows must come first and in this order: printOptionForRow treats row 0 as the
    // current settings, and the editing code takes rows from kFixedRowCount on as favourites.
    _favoriteItemArray.emplace_back(FavoriteItem::currentSettingName());
    _favoriteItemArray.emplace_back(localized("DefaultFavorite"));
    for (const auto& path : AppPreference::sharedInstance().arrayForFavoritePath()) {
        FavoriteItem item(FavoriteFile::nameWithPath(path));
        // A file that does not read yields nullopt, which leaves the comment unset; the row is
        // listed all the same.
        item.setComment(FavoriteCommentWithContentsOfFile(path));
        item.setPath(path);
        _favoriteItemArray.push_back(std::move(item));
    }
}

int FavoriteWindowController::showAsModalDialogPrintOption(const std::optional<std::string>& profilePath,
                                                           const std::optional<Dict>& printOption) {
    if (!window() || !_favoriteListView) return 0;
    // Cleared so that finish cannot call a callback kept from an earlier sheet; here the caller
    // gets the return value instead.
    _didEndSelector = nullptr;
    prepare(profilePath, printOption);
    long code = runModalDialog();
    finish(code);
    // The answer reflects the button only: it is 1 after OK even when some file changes failed and
    // were recorded in lastFailures_.
    return code == ui::kModalResponseOK ? 1 : 0;
}

void FavoriteWindowController::showSheetProfilePathDidEndSelector(
    const std::shared_ptr<ui::Window>& parent, const std::optional<std::string>& profilePath,
    std::function<void(FavoriteWindowController&)> didEnd) {
    // When the sheet cannot be shown the method returns silently and didEnd is not called; Cancel
    // does not call it either.
    if (!window() || !_favoriteListView || !parent) return;
    prepare(profilePath, std::nullopt);
    _didEndSelector = std::move(didEnd);
    auto weak = weakSelf();
    beginSheetOn(parent, [weak](long code) {
        if (auto self = weak.lock()) self->finish(code);
    });
}

std::weak_ptr<FavoriteWindowController> FavoriteWindowController::weakSelf() {
    // The cast is needed because shared_from_this is inherited and may hand back a pointer to a
    // base class.
    return std::dynamic_pointer_cast<FavoriteWindowController>(shared_from_this());
}

// --- Rows and selection -------------------------------------------------------------------

long FavoriteWindowController::selectedRow() const { return _favoriteListView ? _favoriteListView->selectedRow() : -1; }

FavoriteItem* FavoriteWindowController::selectedItem() {
    // selectedRow is -1 when nothing is selected. The returned pointer points into the vector, so
    // it must not be kept across an insertion, erase or sort.
    long row = selectedRow();
    if (row < 0 || row >= static_cast<long>(_favoriteItemArray.size())) return nullptr;
    return &_favoriteItemArray[static_cast<std::size_t>(row)];
}

void FavoriteWindowController::selectRow(long row) {
    if (_favoriteListView) _favoriteListView->selectRow(row);
}

void FavoriteWindowController::sortItems() {
    // A stable sort keeps rows that compare as equal in their present order.
    std::stable_sort(_favoriteItemArray.begin(), _favoriteItemArray.end(),
                     [](const FavoriteItem& a, const FavoriteItem& b) { return a.compare(b); });
}

long FavoriteWindowController::numberOfRowsInTableView(ui::TableView&) {
    return static_cast<long>(_favoriteItemArray.size());
}

Value FavoriteWindowController::objectValueForTableColumnRow(ui::TableView&, ui::TableColumn* column, long row) {
    if (!column || row < 0 || row >= static_cast<long>(_favoriteItemArray.size())) return Value();
    return _favoriteItemArray[static_cast<std::size_t>(row)].objectForKey(column->identifier());
}

std::shared_ptr<ui::Image> FavoriteWindowController::imageForRow(long row) const {
    if (row < 0 || row >= static_cast<long>(_favoriteItemArray.size())) return nullptr;
    auto path = _favoriteItemArray[static_cast<std::size_t>(row)].path();
    // Favourites whose path does not begin with the home directory get the classic icon, if there
    // is one. The fixed rows have no path and so get the normal icon.
    if (path && !hasPrefix(*path, FileSystem::homeDirectory()) && _classicIcon) return _classicIcon;
    return _normalItemIcon;
}

bool FavoriteWindowController::selectionShouldChangeInTableView(ui::TableView&) {
    // Only a mouse press is checked, so the selections the code makes itself are not held up. The
    // check has to run before the selection moves, since isValidSelectedItem reads the fields on
    // behalf of the row still selected and stores their text there.
    if (ui::Application::shared().currentEvent().type != ui::Event::Type::LeftMouseDown) return true;
    if (!isValidSelectedItem()) return false;
    // Redraws the list because the check may just have stored a new name in the row being left.
    _favoriteListView->display();
    return true;
}

void FavoriteWindowController::tableViewSelectionDidChange(ui::TableView&) {
    long row = selectedRow();
    // False for the fixed rows and also for -1, no selection, so in both cases the fields, Delete
    // and Export are disabled.
    bool favorite = row >= kFixedRowCount;
    for (const auto& control : {_nameCaption, _nameField, _commentCaption, _commentField}) {
        if (control) control->setEnabled(favorite);
    }
    if (_deleteButton) _deleteButton->setEnabled(favorite);
    if (_exportButton) _exportButton->setEnabled(favorite);
    const FavoriteItem* item = selectedItem();
    if (_nameField) _nameField->setStringValue(item ? item->name().value_or("") : "");
    if (_commentField) _commentField->setStringValue(item ? item->comment().value_or("") : "");
    if (_dataSource && row >= 0) {
        _dataSource->updateProfilePathFinish(_profilePath.value_or(""), false);
        _dataSource->updatePrintOptionFinish(printOptionForRow(row), true);
    }
}

Dict FavoriteWindowController::printOptionForRow(long row) const {
    if (row == 0) return _currentPrintOption.value_or(Dict());
    // The defaults are the base for every row but the first. The default row shows them as they
    // are; a favourite is merged over them, so options absent from its file appear with their
    // default. A favourite that does not read shows the defaults alone.
    Dict shown = manager_ ? manager_->defaultSettings().value_or(Dict()) : Dict();
    if (row < kFixedRowCount || row >= static_cast<long>(_favoriteItemArray.size())) return shown;
    // The favourite's options in the form the controls show: PPD keywords, then internal.
    if (auto options = FavoriteDictionaryWithContentsOfFile(_favoriteItemArray[static_cast<std::size_t>(row)].path())) {
        Dict favorite = PrintOptionConverter::sharedInstance().toPpdKeywordFormat(*options);
        PrintOptionConverter::convertToInternalPpdKeyword(favorite);
        shown.merge(favorite);
    }
    return shown;
}

// --- Checks -------------------------------------------------------------------------------

std::optional<std::string> FavoriteWindowController::checkSameNamePath(const std::string& name,
                                                                       const std::optional<std::string>& path) const {
    // Two rules share this method. Without a path, as for an import, another row with the same
    // name is enough for a conflict. With a path, the other row must be the very file a rename
    // would produce: renaming /f/A.pfj to "B" gives /f/B.pfj, which clashes with a row for that
    // existing file but not with a "B" at /g/B.pfj.
    std::optional<std::string> produced;
    if (path) produced = FavoriteFile::pathWithNameFolder(name, FileSystem::deletingLastPathComponent(*path));
    const long selected = selectedRow();
    for (long row = 0; row < static_cast<long>(_favoriteItemArray.size()); ++row) {
        // The row being edited must not clash with itself when its name is unchanged.
        if (row == selected) continue;
        const FavoriteItem& item = _favoriteItemArray[static_cast<std::size_t>(row)];
        if (item.name() != name) continue;
        // The order of the tests matters: once item.path() has a value and equals produced,
        // produced has one too and can be dereferenced.
        if (!path || (item.path() && item.path() == produced && FileSystem::exists(*produced))) {
            return fillName("There is same favorite name", name);
        }
    }
    return std::nullopt;
}

bool FavoriteWindowController::isValidSelectedItem() {
    FavoriteItem* item = selectedItem();
    // The fixed rows, and no selection, have nothing to check or store and count as valid.
    if (!item || selectedRow() < kFixedRowCount) return true;
    // The text on screen is what gets checked, since it may not have reached the item yet; the
    // stored name serves only when the window has no name field.
    const std::string name = _nameField ? _nameField->stringValue() : item->name().value_or("");
    auto message = FavoriteItem::checkName(name);
    if (!message) message = checkSameNamePath(name, item->path());
    if (message) {
        alertSheet(*message, "", _nameField);
        return false;
    }
    // Only the name changes; the path goes on naming the file on disk. finishFiles finds renames
    // by comparing the two, so the path must not be updated here.
    item->setName(name);
    const std::string comment = _commentField ? _commentField->stringValue() : item->comment().value_or("");
    if (auto refused = FavoriteItem::checkComment(comment)) {
        alertSheet(*refused, "", _commentField);
        return false;
    }
    item->setComment(comment);
    return true;
}

// --- Buttons ------------------------------------------------------------------------------

void FavoriteWindowController::deleteFavorite(const std::shared_ptr<ui::Control>&) {
    if (selectedRow() < kFixedRowCount || !selectedItem()) return;
    auto alert = ui::Alert::create();
    alert->setMessageText(fillName("fmtConfirmationOfDeleteFavorite", selectedItem()->name().value_or("")));
    alert->addButtonWithTitle(localized("OK"));
    alert->addButtonWithTitle(localized("Cancel"));
    auto weak = weakSelf();
    // The row number is captured, not the item pointer, because the answer arrives after this
    // method has returned.
    const long row = selectedRow();
    alert->beginSheetModalForWindow(window(), [weak, row](long code) {
        auto self = weak.lock();
        if (!self || code != ui::kAlertFirstButtonReturn) return;
        // The list may have become shorter while the question was open, so the row is checked
        // again.
        if (row >= static_cast<long>(self->_favoriteItemArray.size())) return;
        // The item is saved before erase destroys it. Its file is left alone until finishFiles
        // runs after OK, and Cancel simply forgets the removal.
        self->_removedItemArray.push_back(self->_favoriteItemArray[static_cast<std::size_t>(row)]);
        self->_favoriteItemArray.erase(self->_favoriteItemArray.begin() + row);
        self->sortItems();
        self->_favoriteListView->reloadData();
        self->selectRow(0);
        // The fields and buttons still describe the deleted favourite, so they are refreshed for
        // row 0.
        self->tableViewSelectionDidChange(*self->_favoriteListView);
    });
}

std::optional<std::string> FavoriteWindowController::importPath(const std::string& path) {
    // A file that does not read leaves every field unset, so an unknown version is the sign of
    // failure.
    if (FavoriteFile(path).version() == kFavoriteFile_UnknownVersion) return localized("Fail to loading favorite file");
    auto name = FavoriteFile::nameWithPath(path).value_or("");
    if (auto conflict = checkSameNamePath(name, std::nullopt)) return conflict;
    FavoriteItem item(name);
    item.setComment(FavoriteCommentWithContentsOfFile(path));
    // The row keeps the path of the chosen file, and nothing is copied yet. After OK, finishFiles
    // copies the file in if it lies outside the favourite folders.
    item.setPath(path);
    _favoriteItemArray.push_back(std::move(item));
    sortItems();
    _favoriteListView->reloadData();
    return std::nullopt;
}

void FavoriteWindowController::importFavorite(const std::shared_ptr<ui::Control>&) {
    auto panel = ui::OpenPanel::openPanel();
    auto folders = AppPreference::sharedInstance().favoriteFolderPathArray(true);
    if (!folders.empty()) panel->setDirectory(folders.front());
    auto weak = weakSelf();
    panel->beginSheetModalForWindow(window(), [weak, panel](long code) {
        auto self = weak.lock();
        auto path = panel->url();
        if (!self || code != ui::kModalResponseOK || !path) return;
        // The panel's handler is still running here, so the message is put off until it has
        // returned.
        if (auto message = self->importPath(*path)) self->alertOnceThePanelHasGone(*message, "");
    });
}

void FavoriteWindowController::exportToPath(const FavoriteItem& item, const std::string& path) {
    // The options come from the file on disk, but the comment comes from the row, so a comment
    // edited and stored in this session is exported even before OK.
    FavoriteFile favorite(item.path());
    favorite.setComment(item.comment().value_or(""));
    // Preset for the case where the options are missing: && then skips writeToFile, and this text
    // is left as the reason. When writeToFile runs and fails, it puts its own reason here.
    std::string why = localized("Fail to loading favorite file");
    if (favorite.options() && favorite.writeToFile(path, &why)) return;
    alertOnceThePanelHasGone(localized("Favorite export failed"), failureLine({item.name().value_or(""), why}));
}

void FavoriteWindowController::alertOnceThePanelHasGone(const std::string& message, const std::string& informative) {
    auto weak = weakSelf();
    // Queued on the main run loop so that the caller, a panel's completion handler, can return
    // first. The modal panel mode lets it be delivered while the dialog runs modally.
    RunLoop::main().perform(
        [weak, message, informative] {
            if (auto self = weak.lock()) self->alertSheet(message, informative);
        },
        {RunLoop::kModalPanelMode});
}

void FavoriteWindowController::exportFavorite(const std::shared_ptr<ui::Control>&) {
    FavoriteItem* item = selectedItem();
    if (selectedRow() < kFixedRowCount || !item) return;
    auto panel = ui::SavePanel::savePanel();
    auto folders = AppPreference::sharedInstance().favoriteFolderPathArray(true);
    if (!folders.empty()) panel->setDirectory(folders.front());
    panel->setNameFieldStringValue(FavoriteFile::stringByAppendingExtension(item->name()).value_or(""));
    auto weak = weakSelf();
    // A copy, because the pointer from selectedItem may no longer be valid when the panel is
    // answered.
    const FavoriteItem exported = *item;
    panel->beginSheetModalForWindow(window(), [weak, panel, exported](long code) {
        auto self = weak.lock();
        auto path = panel->url();
        if (self && code == ui::kModalResponseOK && path) self->exportToPath(exported, *path);
    });
}

void FavoriteWindowController::nameEditingEnded(const std::shared_ptr<ui::Control>&) {
    const auto& event = ui::Application::shared().currentEvent();
    // "\r" is Return and "\x03" the Enter key of the keypad. The flag tells ok that the key press
    // was meant to end the name editing, not yet to close the dialog.
    if (event.type == ui::Event::Type::KeyDown && (event.characters == "\r" || event.characters == "\x03")) {
        _isOccurEnterOrReturnKeyEventOnNameEditField = true;
    }
}

void FavoriteWindowController::ok(const std::shared_ptr<ui::Control>&) {
    // exchange reads and clears the flag in one step: the first Return only checks and stores the
    // name, and the next call of ok goes on to close the dialog.
    if (std::exchange(_isOccurEnterOrReturnKeyEventOnNameEditField, false)) {
        if (isValidSelectedItem()) _favoriteListView->display();
        return;
    }
    auto w = window();
    // Taking the focus away ends any editing in progress; when the field will not give it up, the
    // dialog stays open.
    if (!w || !w->makeFirstResponder(nullptr)) return;
    if (isValidSelectedItem()) endDialogWithCode(ui::kModalResponseOK);
}

void FavoriteWindowController::cancel(const std::shared_ptr<ui::Control>&) {
    // Editing is ended without any check, since finish throws the edits away after Cancel.
    if (auto w = window()) w->endEditingFor(nullptr);
    endDialogWithCode(ui::kModalResponseCancel);
}

// --- Finish -------------------------------------------------------------------------------

void FavoriteWindowController::finish(long code) {
    if (auto w = window()) w->orderOut();
    if (code == ui::kModalResponseOK) {
        // The files are changed and failures shown before didEnd runs, so the callback finds the
        // new state on disk.
        finishFiles();
        tellFailures();
        if (auto didEnd = std::exchange(_didEndSelector, nullptr)) didEnd(*this);
    }
    _didEndSelector = nullptr;
    // The lists go only after finishFiles has used them. lastFailures_ is kept until the next
    // prepare.
    _favoriteItemArray.clear();
    _removedItemArray.clear();
    _currentPrintOption.reset();
    if (_favoriteListView) _favoriteListView->reloadData();
}

void FavoriteWindowController::finishFiles() {
    // A failure is recorded and the work goes on, so one bad favourite does not stop the others.
    auto fail = [this](const FavoriteItem& item, const std::string& reason) {
        lastFailures_.push_back({item.name().value_or(""), reason});
    };
    // Removals come first to free their file names: after deleting "A" and renaming "B" to "A" in
    // the same folder, the move of B.pfj finds A.pfj already gone.
    for (const auto& removed : _removedItemArray) {
        auto path = removed.path();
        std::string why;
        if (path && !FileSystem::moveToTrash(*path, &why)) fail(removed, why);
    }

    const auto folders = AppPreference::sharedInstance().favoriteFolderPathArray(true);
    for (std::size_t i = kFixedRowCount; i < _favoriteItemArray.size(); ++i) {
        const FavoriteItem& item = _favoriteItemArray[i];
        auto path = item.path();
        if (!path) continue;
        // Read before any move, so the options are in memory whatever name the file has by the
        // time it is written.
        FavoriteFile file(*path);
        const std::string name = item.name().value_or("");
        const std::string comment = item.comment().value_or("");
        const bool newName = name != FavoriteFile::nameWithPath(path).value_or("");
        // An absent comment and "" count as equal, so a favourite without a comment is not
        // rewritten for nothing.
        const bool newComment = comment != file.comment().value_or("");
        std::string why;
        if (liesInFolder(*path, folders)) {
            // The rename goes first and is moved back when the new comment cannot be
            // written, so a failed favourite is left as it was.
            std::string current = *path;
            auto target = FavoriteFile::pathWithNameFolder(name, FileSystem::deletingLastPathComponent(*path));
            if (newName && target) {
                if (!FileSystem::moveItem(*path, *target, &why)) {
                    fail(item, why);
                    continue;
                }
                // From here on the file has its new name, and a new comment must be written there;
                // writing to the old path would create a second file.
                current = *target;
            }
            if (newComment) {
                file.setComment(comment);
                if (!file.options()) why = localized("Fail to loading favorite file");
                // A reason already set means there are no options to write, so writeToFile is
                // skipped. It leaves the old file untouched when it fails, which is why moving the
                // file back is enough: A.pfj moved to B.pfj becomes A.pfj again with its old
                // comment.
                if (!why.empty() || !file.writeToFile(current, &why)) {
                    if (current != *path) FileSystem::moveItem(current, *path);
                    fail(item, why);
                }
            }
            // Favourites already in one of the folders are finished here; what follows is for
            // imported files only.
            continue;
        }
        // An imported file lands in the first favourite folder and replaces nothing there.
        if (folders.empty()) {
            fail(item, localized("Fail to loading favorite file"));
            continue;
        }
        const auto target = FavoriteFile::pathWithNameFolder(name, folders.front());
        if (!target) continue;
        // importPath compares only the names of rows, so a file on disk that no row stands for is
        // caught here.
        if (FileSystem::exists(*target)) {
            fail(item, fillName("There is same favorite name", name));
            continue;
        }
        // A changed import is written anew from the options read above, since a plain copy would
        // carry the old comment. The file it was imported from stays where it is.
        if (newName || newComment) {
            file.setComment(comment);
            if (!file.options()) why = localized("Fail to loading favorite file");
            if (!why.empty() || !file.writeToFile(*target, &why)) fail(item, why);
            continue;
        }
        // Nothing was edited, so the file is copied as it stands, without passing through the
        // local encoding that writeToFile uses.
        if (!FileSystem::copyItem(*path, *target, &why)) fail(item, why);
    }
}

void FavoriteWindowController::tellFailures() {
    if (lastFailures_.empty()) return;
    std::string lines;
    for (const auto& failure : lastFailures_) {
        // Puts line breaks between the failures only, with none before the first or after the
        // last.
        if (!lines.empty()) lines += "\n";
        lines += failureLine(failure);
    }
    auto alert = ui::Alert::create();
    alert->setMessageText(localized("Favorite changes failed"));
    alert->setInformativeText(lines);
    alert->addButtonWithTitle(localized("OK"));
    // Waits for the user, so in finish the didEnd callback runs only after this alert has been
    // dismissed.
    alert->runModal();
}

bool ShowFavoriteModalDialog(const std::optional<std::string>& profilePath, const std::optional<Dict>& printOption) {
    // Creates the shared controller on the first call. True means that OK was pressed, not that
    // all file changes succeeded.
    return FavoriteWindowController::sharedInstance()->showAsModalDialogPrintOption(profilePath, printOption) == 1;
}

}  // namespace halden
