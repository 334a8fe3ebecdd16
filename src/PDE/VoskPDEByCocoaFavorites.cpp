// The favourites pop-up of the main pane. Its entries: the default entry (represented
// object ""), then after a separator one entry per favourite file (represented object the
// file's path), and at most one transient entry, titled "Change Setting" followed by the
// favourite's title, which stands above the favourite whose settings were changed.
//
// The selected entry says which favourite the job's settings come from; its path travels
// with the job under FavoriteName. Every change of the settings is compared with that
// favourite: a difference inserts and selects the transient entry, a return to the
// favourite's values removes it again.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Common/Util/EncryptUtil.h"
#include "PDE/DetailedSettingsWinController.h"
#include "PDE/LocalizedStringInPde.h"
#include "PDE/VoskPDEByCocoa.h"
#include "favorites/AppPreference.h"
#include "favorites/FavoriteFile.h"
#include "favorites/FavoriteWindowController.h"
#include "favorites/SaveFavoriteWindowController.h"
#include "options/PpdFile.h"
#include "options/PrintOptionConverter.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/SystemLog.h"
#include "ui/Alert.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/PopUpButton.h"

namespace halden {
namespace {

// The options that hold scrambled passwords on both sides of the comparison.
constexpr const char* kScrambledPasswordKeys[] = {"QVFormPassword", "QVSecurityPassword"};

std::string changeSettingPrefix() { return PdeLocalizedString("Change Setting"); }

bool isTransientTitle(const std::string& title) { return title.starts_with(changeSettingPrefix()); }

// Whether text is one decimal number as a whole: optional sign, digits with an optional
// fraction, an optional exponent. Leading and trailing white space is allowed.
bool isWholeDecimal(std::string_view text) {
    auto trim = [](std::string_view t) {
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
        return t;
    };
    text = trim(text);
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t whole = digits();
    std::size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole + fraction == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

bool isScrambledPasswordKey(const std::string& key) {
    for (const char* password : kScrambledPasswordKeys) {
        if (key == password) return true;
    }
    return false;
}

// Two values of one option as the favourite comparison sees them: equal texts, or two
// numbers of equal value ("10" and "10.0").
bool sameFavoriteValue(const std::string& key, std::string a, std::string b) {
    if (isScrambledPasswordKey(key)) {
        if (const auto scramblerKeyText = scramblerKey()) {
            a = decryptString(*scramblerKeyText, a).value_or(a);
            b = decryptString(*scramblerKeyText, b).value_or(b);
        }
    }
    if (a == b) return true;
    if (!isWholeDecimal(a) || !isWholeDecimal(b)) return false;
    const auto x = Decimal::parse(a);
    const auto y = Decimal::parse(b);
    return x && y && *x == *y;
}

bool isTrueText(const Value& value) {
    if (auto b = value.boolean()) return *b;
    const std::string* s = value.string();
    return s && (*s == "1" || *s == "True");
}

bool isFalseText(const Value& value) {
    if (auto b = value.boolean()) return !*b;
    const std::string* s = value.string();
    return s && (*s == "0" || *s == "False");
}

}  // namespace

// --- The current favourite ---------------------------------------------------------------------

long VoskPDEByCocoa::indexOfFavoriteWithPath(const std::string& path) const {
    if (!_favorite) return -1;
    const auto& items = _favorite->itemArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (item->isSeparatorItem() || isTransientTitle(item->title())) continue;
        if (const std::string* object = item->representedObject().string(); object && *object == path)
            return static_cast<long>(i);
    }
    return -1;
}

long VoskPDEByCocoa::_currentFavoriteIndex() const {
    if (!_favorite) return -1;
    const auto item = _favorite->selectedItem();
    if (!item) return -1;
    const std::string& title = item->title();
    if (isTransientTitle(title)) return _favorite->indexOfItemWithTitle(title.substr(changeSettingPrefix().size()));
    if (const std::string* path = item->representedObject().string(); path && !path->empty())
        return indexOfFavoriteWithPath(*path);
    if (title.empty()) return -1;
    return _favorite->indexOfItemWithTitle(title);
}

std::optional<std::string> VoskPDEByCocoa::_currentFavoritePath() const {
    const long index = _currentFavoriteIndex();
    if (index < 0) return std::nullopt;
    const std::string* path = _favorite->itemAtIndex(index)->representedObject().string();
    return path ? std::optional<std::string>(*path) : std::nullopt;
}

std::optional<std::string> VoskPDEByCocoa::_currentFavoriteName() const {
    const long index = _currentFavoriteIndex();
    if (index < 0) return std::nullopt;
    return _favorite->itemAtIndex(index)->title();
}

std::optional<Dict> VoskPDEByCocoa::_currentFavoriteDictionary(const Dict& settings,
                                                               std::vector<UnavailableChoice>* unavailable) {
    const auto path = _currentFavoritePath();
    if (!path || path->empty()) {
        Dict canonical = settings;
        PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(canonical, true);
        return canonical;
    }
    const FavoriteFile favorite(*path);
    if (!favorite.options()) return std::nullopt;
    Dict options = PrintOptionConverter::sharedInstance().toPpdKeywordFormat(*favorite.options());

    // A choice that the bridge would store as a PPD choice needs the printer's PPD to
    // offer it; one that it lacks is left out, so the option keeps its current value.
    const auto ppd = _ppd();
    if (!ppd) return options;
    for (const std::string& key : options.keys()) {
        const auto choice = optionKeywordText(options[key]);
        if (!choice || choice->empty() || !optionMachinery_->isExistsInPpdOptionKeyword(key, *choice)) continue;
        const auto offered = ppd->optionKeywords(key);
        if (offered && std::find(offered->begin(), offered->end(), *choice) != offered->end()) continue;
        if (unavailable) unavailable->push_back({key, *choice});
        options.remove(key);
    }
    return options;
}

// --- Comparing ----------------------------------------------------------------------------------

bool VoskPDEByCocoa::_isDifferFromCurrentFavorite(const Dict& settings) {
    const auto path = _currentFavoritePath();
    if (!path || path->empty()) return false;
    auto favorite = _currentFavoriteDictionary(settings);
    if (!favorite) return false;
    PrintOptionConverter::convertToInternalPpdKeyword(*favorite);
    for (const auto& [key, value] : settings) {
        const Value* other = favorite->find(key);
        if (!other) continue;
        const auto mine = optionKeywordText(value);
        const auto theirs = optionKeywordText(*other);
        if (!mine || !theirs) continue;
        if (!sameFavoriteValue(key, *mine, *theirs)) return true;
    }
    return false;
}

void VoskPDEByCocoa::_checkDifferenceFromCurrentFavorite(bool completeFromAllPanes) {
    if (!_printOption || applyingFavorite_) return;
    // Only a favourite file is compared with the settings, so only then are they completed
    // from every pane (on a copy: the model keeps its own values).
    bool differs = false;
    if (const auto path = _currentFavoritePath(); path && !path->empty()) {
        if (completeFromAllPanes && _detailedSettingsWinController) {
            Dict settings = *_printOption;
            _detailedSettingsWinController->reformatPrintOption(settings);
            differs = _isDifferFromCurrentFavorite(settings);
        } else {
            differs = _isDifferFromCurrentFavorite(*_printOption);
        }
    }

    if (differs) {
        std::string title;
        const long index = _insertChangingPreset(title);
        if (index >= 0) {
            _backupFavoriteName = title;
            _favorite->selectItemAtIndex(index);
        }
        setDeleteFavoriteEnabled(false);
        return;
    }
    _removeChangedPresetTitleFromFavoritePopup();
    // Only a favourite file is applied again: the default entry stands for the settings
    // themselves, and applying the defaults would undo every change the user made.
    const auto path = _currentFavoritePath();
    const bool hasFile = path && !path->empty();
    if (hasFile) _reflectCurrentFavoriteToUi();
    setDeleteFavoriteEnabled(hasFile);
}

// --- The transient entry ------------------------------------------------------------------------

long VoskPDEByCocoa::_indexOfChangePreset() const {
    if (!_favorite) return -1;
    const auto& items = _favorite->itemArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]->isSeparatorItem() && isTransientTitle(items[i]->title())) return static_cast<long>(i);
    }
    return -1;
}

long VoskPDEByCocoa::_insertChangingPreset(std::string& title) {
    if (!_favorite || _indexOfChangePreset() >= 0) return -1;
    const long index = _currentFavoriteIndex();
    if (index < 0) return index;
    const auto name = _currentFavoriteName();
    const auto path = _currentFavoritePath();
    if (!name || !path || path->empty()) return index;

    auto item = std::make_shared<ui::MenuItem>(stringWithFormat("%@%@", {Value(changeSettingPrefix()), Value(*name)}));
    item->setRepresentedObject(Value(*path));
    if (auto icon = ui::Image::iconForFileType("unfs")) item->setImage(icon->drawnAtSize(ui::Size{16, 16}));
    title = item->title();
    _favorite->insertItem(item, index);
    return index;
}

long VoskPDEByCocoa::_removeChangeingPreset() {
    const long index = _indexOfChangePreset();
    if (index >= 0) _favorite->removeItemAtIndex(index);
    return index;
}

void VoskPDEByCocoa::_removeChangedPresetTitleFromFavoritePopup() {
    if (!_favorite) return;
    const long selected = _favorite->indexOfSelectedItem();
    const long removed = _removeChangeingPreset();
    if (removed < 0) return;
    if (removed < selected) {
        _favorite->selectItemAtIndex(selected - 1);
    } else if (removed == selected && removed < _favorite->numberOfItems()) {
        _favorite->selectItemAtIndex(removed);
    }
}

// --- Applying and choosing ----------------------------------------------------------------------

void VoskPDEByCocoa::_reflectCurrentFavoriteToUi() {
    if (applyingFavorite_ || !_printOption) return;
    const auto mgr = manager();
    std::vector<UnavailableChoice> unavailable;
    auto options = _currentFavoriteDictionary(optionMachinery_->defaultSettings().value_or(Dict()), &unavailable);
    unavailableFavoriteChoices_ = std::move(unavailable);
    if (!options) return;

    // The option notices that the panes post while they take the values are no changes
    // of the user's.
    applyingFavorite_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{applyingFavorite_};

    PrintOptionConverter::convertToInternalPpdKeyword(*options);
    _printOption->merge(*options);
    if (_defaultPrintOption) _restoreValuesToPane(*_defaultPrintOption);
    if (mgr) mgr->restorePrintOptionValues(_printOption);

    if (auto copies = optionKeywordText((*_printOption)["NumCopies"])) setCopies(*copies);
    if (auto slot = optionKeywordText((*_printOption)["QVInputSlot"])) setQVInputSlot(*slot);
    if (_bypassPaperTraySelectionButton) {
        const Value& bypass = (*_printOption)["AutoTraySettingToBypass"];
        if (isTrueText(bypass)) _bypassPaperTraySelectionButton->setEnabled(false);
        else if (isFalseText(bypass)) _bypassPaperTraySelectionButton->setEnabled(true);
    }
}

void VoskPDEByCocoa::selectFavorite(const std::shared_ptr<ui::Control>&) {
    if (!_favorite) return;
    if (!_favorite->selectedItem()) _favorite->selectItemAtIndex(0);
    _selectedFavorite = _favorite->titleOfSelectedItem();
    const bool transient = isTransientTitle(_selectedFavorite);
    const auto path = _currentFavoritePath();
    setDeleteFavoriteEnabled(path && !path->empty() && !transient);
    if (_isIntializedUi) _backupFavoriteName = _selectedFavorite;
    if (transient) return;

    _removeChangedPresetTitleFromFavoritePopup();
    _reflectCurrentFavoriteToUi();
    if (_printOption) {
        const Value& collate = (*_printOption)["Collate"];
        if (collate.string() && isTrueText(collate)) setCollate(true);
        else if (collate.string() && isFalseText(collate)) setCollate(false);
        pushValue(*_printOption, "DuplexMode");
    }
    alertUnavailableFavoriteChoices();
}

void VoskPDEByCocoa::alertUnavailableFavoriteChoices() {
    if (unavailableFavoriteChoices_.empty()) return;
    std::string list;
    for (const auto& [option, choice] : unavailableFavoriteChoices_) list += "\n" + option + ": " + choice;
    auto alert = ui::Alert::create();
    alert->setMessageText(stringWithFormat(PdeLocalizedString("fmtFavoriteChoicesUnavailable"),
                                           {Value(_currentFavoriteName().value_or(""))}));
    alert->setInformativeText(PdeLocalizedString("Favorite choices unavailable") + list);
    alert->addButtonWithTitle(PdeLocalizedString("OK"));
    alert->runModal();
}

// --- The favourites row's buttons ---------------------------------------------------------------

void VoskPDEByCocoa::setDeleteFavoriteEnabled(bool enabled) {
    if (_deleteFavoriteButton) _deleteFavoriteButton->setEnabled(enabled);
}

void VoskPDEByCocoa::fillFavoritePopupOnce() {
    if (!_favorite) panelView();
    if (!_favorite || _favorite->numberOfItems() > 0) return;
    AppPreference::sharedInstance().buildFavoritePopup(*_favorite);
}

void VoskPDEByCocoa::clickedSaveFavoriteButton(const std::shared_ptr<ui::Control>&) {
    std::string name = _currentFavoriteName().value_or("");
    std::string comment;
    if (const auto path = _currentFavoritePath(); path && !path->empty())
        comment = FavoriteFile(*path).comment().value_or("");
    if (!ShowSaveFavoriteModalDialog(name, comment) || !_printOption) return;

    _gatherValuesFromPane(*_printOption);
    Dict canonical = *_printOption;
    PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(canonical, true);
    const Dict content = PrintOptionConverter::sharedInstance().toInputMgrFormat(canonical);
    setDeleteFavoriteEnabled(false);

    // Without content (no convert table) nothing is written: the save refuses it and the
    // user is told, as of any save that wrote nothing.
    std::string why;
    const auto saved = AppPreference::sharedInstance().saveFavoriteOnFavoriteDirectoryCommentContent(name, comment,
                                                                                                   content, &why);
    if (!saved) {
        // The user must learn that nothing was saved: the favourite they named is not there.
        auto alert = ui::Alert::create();
        alert->setMessageText(stringWithFormat(PdeLocalizedString("fmtFailToSaveFavorite"), {Value(name)}));
        alert->setInformativeText(why);
        alert->addButtonWithTitle(PdeLocalizedString("OK"));
        alert->runModal();
        return;
    }
    if (!_favorite) return;
    AppPreference::sharedInstance().buildFavoritePopup(*_favorite);
    if (const long index = indexOfFavoriteWithPath(*saved); index >= 0) _favorite->selectItemAtIndex(index);
    setDeleteFavoriteEnabled(true);
}

void VoskPDEByCocoa::clickedDeleteFavoriteButton(const std::shared_ptr<ui::Control>&) {
    auto alert = ui::Alert::alertWithMessageText(PdeLocalizedString("Warning"), PdeLocalizedString("Yes"),
                                                 PdeLocalizedString("No"), std::nullopt,
                                                 PdeLocalizedString("fmtDeleteSelectionFavorite"));
    if (alert->runModal() != ui::kAlertDefaultReturn) return;
    const auto path = _currentFavoritePath();
    if (!path || path->empty() || !_favorite) return;
    if (::unlink(path->c_str()) != 0) {
        // The favourite is still there: the user is told, and the pop-up keeps listing it.
        const std::string why = std::strerror(errno);
        SystemLog::logf("###Error: the favourite %s was not deleted: %s", path->c_str(), why.c_str());
        auto failed = ui::Alert::create();
        failed->setMessageText(stringWithFormat(PdeLocalizedString("fmtFailToDeleteFavorite"),
                                                {Value(_currentFavoriteName().value_or(""))}));
        failed->setInformativeText(why);
        failed->addButtonWithTitle(PdeLocalizedString("OK"));
        failed->runModal();
        return;
    }
    _favorite->removeItemAtIndex(_favorite->indexOfSelectedItem());
    if (_favorite->numberOfItems() == 2 && _favorite->itemAtIndex(1)->isSeparatorItem()) _favorite->removeItemAtIndex(1);
    _favorite->selectItemAtIndex(0);
    if (_defaultPrintOption) _restoreValuesToPane(*_defaultPrintOption);
    if (_printOption) _gatherValuesFromPane(*_printOption);
    setDeleteFavoriteEnabled(false);
}

void VoskPDEByCocoa::clickedBrowseFavoriteButton(const std::shared_ptr<ui::Control>&) {
    const std::string remembered = _currentFavoritePath().value_or("");
    if (!ShowFavoriteModalDialog(_selectedProfilePath, _printOption) || !_favorite) return;
    AppPreference::sharedInstance().buildFavoritePopup(*_favorite);
    if (!remembered.empty()) {
        const long index = indexOfFavoriteWithPath(remembered);
        _favorite->selectItemAtIndex(index >= 0 ? index : 0);
    }
    _checkDifferenceFromCurrentFavorite(true);
}

}  // namespace halden
