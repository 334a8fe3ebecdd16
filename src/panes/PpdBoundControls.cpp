/*
 * Ties user interface controls to the options of a PPD: fills them with choices, reads their value
 * and sets it again. _buildControlForKeyTitle() stores keywords in menu items and cells as
 * represented objects, and _getValueFromControl() and _setValueToControlValue() rely on what was
 * stored, so building comes first for controls with choices. Titles are taken from the PPD where
 * it has them, else from the bundle's localized strings. Numbered profile options are handled by
 * splitting keyword and title at the first digit, both to extend a menu and to show a profile's
 * name.
 */
#include "panes/PpdBoundControls.h"

#include <exception>

#include "Common/Util/ControlHelpers.h"
#include "Common/Util/EncryptUtil.h"
#include "Common/Util/LengthFormatter.h"
#include "favorites/AppPreference.h"
#include "options/PpdFile.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/PrincipalBundle.h"
#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/Slider.h"
#include "ui/TextField.h"

namespace halden {

namespace {

constexpr const char* kDigits = "0123456789";

// The text before the first decimal digit and the text from it on; a text without a
// digit has no number part.
struct NumberedText {
    std::string prefix;
    std::optional<std::string> number;
};

// The number part runs to the end of the text and may hold more than digits: "Profile20" gives
// "Profile" and "20", and "A4 wide" gives "A" and "4 wide".
NumberedText splitAtFirstDigit(const std::string& text) {
    auto digit = text.find_first_of(kDigits);
    if (digit == std::string::npos) return {text, std::nullopt};
    return {text.substr(0, digit), text.substr(digit)};
}

// The size is checked first, because the subtraction would wrap around for a suffix longer than
// the text.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// text without suffix when it ends with it, else empty.
std::string prefixBeforeSuffix(const std::string& text, const std::string& suffix) {
    return endsWith(text, suffix) ? text.substr(0, text.size() - suffix.size()) : std::string();
}

std::optional<std::string> localizedStringInBundle(const std::shared_ptr<Bundle>& bundle, const std::string& key) {
    if (!bundle) return std::nullopt;
    return bundle->localizedString(key);
}

// Null when no keyword list was stored. Callers take that as a sign of how the control was built,
// not as an error.
const Array* optionKeywordsOf(const Value& representedObject) {
    return representedObject[kOptionKeywordsKey].array();
}

// The index of the first entry equal to value; nullopt when none is.
std::optional<std::size_t> indexOfValue(const Array& array, const Value& value) {
    for (std::size_t i = 0; i < array.size(); ++i)
        if (array[i] == value) return i;
    return std::nullopt;
}

Value cellRepresentedObject(const ui::Control& control) { return control.cell()->representedObject(); }

// An escaping formatter turns the escapes of stored values back into text.
bool isEscapingFormatter(const std::shared_ptr<ui::Formatter>& formatter) {
    return std::dynamic_pointer_cast<MaxBytesFormatterWithEscape>(formatter) ||
           std::dynamic_pointer_cast<MaxLengthFormatterWithEscape>(formatter);
}

// A non-string value as "True" or "False" by its boolean value.
std::string stringFromObject(const Value& value) {
    if (const auto* s = value.string()) return *s;
    return value.boolValue() ? "True" : "False";
}

}  // namespace

// The first cast that matches decides how the control is filled, so a derived control class has to
// be tested before its base class. The same holds in the methods that read and set values.
void PpdBoundControls::_buildControlForKeyTitle(const std::shared_ptr<ui::View>& control,
                                                const std::string& mainKeyword,
                                                const std::optional<std::string>& title) {
    if (!control || mainKeyword.empty()) return;
    try {
        auto ppd = ppdInformation();
        std::vector<std::string> keywords, aliases;
        if (ppd) {
            keywords = ppd->optionKeywords(mainKeyword).value_or(std::vector<std::string>{});
            aliases = ppd->optionAliases(mainKeyword).value_or(std::vector<std::string>{});
        }
        // Keywords and aliases are paired by index below, so lists of different length are treated
        // as no choices at all.
        bool hasChoices = !keywords.empty() && keywords.size() == aliases.size();
        auto toArray = [](const std::vector<std::string>& texts) { return Array(texts.begin(), texts.end()); };

        if (auto popUp = std::dynamic_pointer_cast<ui::PopUpButton>(control)) {
            // Leaving before the old items are removed keeps the menu as it was when the PPD
            // offers nothing for the keyword.
            if (!hasChoices) return;
            popUp->setAutoenablesItems(false);
            popUp->removeAllItems();
            for (std::size_t i = 0; i < keywords.size(); ++i)
                addMenuItemMainKeywordOptionAliasOptionKeyword(popUp, mainKeyword, aliases[i], keywords[i]);
            return;
        }
        if (auto slider = std::dynamic_pointer_cast<ui::Slider>(control)) {
            if (!hasChoices) return;
            // The keyword list stored here is what reading and setting the slider depend on.
            // Without a title nothing is stored and the cell keeps its earlier object.
            if (title)
                slider->cell()->setRepresentedObject(Dict{{kTitleKey, *title},
                                                          {kMainKeywordKey, mainKeyword},
                                                          {kOptionKeywordsKey, toArray(keywords)},
                                                          {kOptionAliasesKey, toArray(aliases)}});
            slider->setMinValue(0);
            // Positions run from 0 to one less than the number of choices: 4 choices give a
            // maximum of 3 and 4 tick marks, one for each choice.
            slider->setMaxValue(double(keywords.size() - 1));
            slider->setAltIncrementValue(1);
            slider->setNumberOfTickMarks(long(keywords.size()));
            slider->setAllowsTickMarkValuesOnly(true);
            return;
        }
        if (auto button = std::dynamic_pointer_cast<ui::Button>(control)) {
            // A pick-one option stores its keywords, so the button reads as one of them. For other
            // options only the main keyword is stored, and the button then reads as a boolean.
            if (ppd && ppd->uiType(mainKeyword) == PpdFile::kUITypePickOne) {
                if (keywords.empty()) return;
                button->cell()->setRepresentedObject(
                    Dict{{kMainKeywordKey, mainKeyword}, {kOptionKeywordsKey, toArray(keywords)}});
                return;
            }
            button->cell()->setRepresentedObject(Dict{{kMainKeywordKey, mainKeyword}});
            return;
        }
        if (auto field = std::dynamic_pointer_cast<ui::TextField>(control)) {
            // Text fields have no choices to store. The title and keyword are only attached for
            // later lookup, and only when there is a title.
            if (title) field->cell()->setRepresentedObject(Dict{{kTitleKey, *title}, {kMainKeywordKey, mainKeyword}});
            return;
        }
        if (auto matrix = std::dynamic_pointer_cast<ui::Matrix>(control)) {
            if (!hasChoices) return;
            // Cells row by row, left to right; cells beyond the choices stay as they are.
            const auto& cells = matrix->cells();
            // Bounded by both lists, because a matrix may have more or fewer cells than the option
            // has choices.
            for (std::size_t i = 0; i < cells.size() && i < keywords.size(); ++i) {
                cells[i]->setTitle(aliases[i]);
                cells[i]->setRepresentedObject(Value(keywords[i]));
            }
        }
    } catch (const std::exception&) {
        // A control that cannot be filled keeps what it had so far.
    }
}

// Returns what belongs in the settings, not what is displayed: a keyword for controls with
// choices, encrypted text for a secure field. None means there is no usable value, for instance
// nothing selected or no keywords stored.
Value PpdBoundControls::_getValueFromControl(const std::shared_ptr<ui::View>& control) {
    if (!control) return {};
    if (auto popUp = std::dynamic_pointer_cast<ui::PopUpButton>(control))
        return representedObjectOfMenuItemForKey(popUp->selectedItem(), kOptionKeywordKey);
    if (auto slider = std::dynamic_pointer_cast<ui::Slider>(control)) {
        // The slider's left end is the last PPD choice.
        const Array* keywords = optionKeywordsOf(cellRepresentedObject(*slider));
        if (!keywords) return {};
        // Mirrors the position: with 4 keywords, position 0 reads index 3 and position 3 reads
        // index 0. _setValueToControlValue() applies the same mirroring, and the two must change
        // together.
        long index = long(keywords->size()) - slider->intValue() - 1;
        // The position may not fit the stored list, for example with an empty one, so the index is
        // checked before it is used.
        if (index < 0 || index >= long(keywords->size())) return {};
        return (*keywords)[std::size_t(index)];
    }
    if (auto button = std::dynamic_pointer_cast<ui::Button>(control)) {
        bool on = button->state() == ui::kOnState;
        const Array* keywords = optionKeywordsOf(cellRepresentedObject(*button));
        // No stored list means a plain check box, whose state is the value itself.
        if (!keywords) return Value(on);
        // Off and on stand for the first and second keyword, so a shorter list cannot express the
        // state.
        if (keywords->size() < 2) return {};
        return (*keywords)[on ? 1 : 0];
    }
    if (auto secure = std::dynamic_pointer_cast<ui::SecureTextField>(control)) {
        auto key = scramblerKey();
        // Without a key the result is none; the typed text is not returned in its place.
        if (!key) return {};
        auto scrambled = encryptString(*key, secure->stringValue());
        return scrambled ? Value(*scrambled) : Value();
    }
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(control)) {
        // The object value is preferred when it is a string, since a formatter can make it differ
        // from the displayed text.
        if (field->objectValue().isString()) return field->objectValue();
        return Value(field->stringValue());
    }
    if (auto matrix = std::dynamic_pointer_cast<ui::Matrix>(control)) {
        auto cell = matrix->selectedCell();
        return cell ? cell->representedObject() : Value();
    }
    return {};
}

// The counterpart of _getValueFromControl(). A none value changes nothing, and in a menu, slider
// or matrix a value without a matching choice leaves the selection as it is.
void PpdBoundControls::_setValueToControlValue(const std::shared_ptr<ui::View>& control, const Value& value) {
    if (!control || value.isNone()) return;
    if (auto popUp = std::dynamic_pointer_cast<ui::PopUpButton>(control)) {
        // Menu items hold keywords as strings, so a boolean has to become "True" or "False" before
        // it can equal one of them.
        Value keyword(stringFromObject(value));
        for (const auto& item : popUp->itemArray()) {
            if (representedObjectOfMenuItemForKey(item, kOptionKeywordKey) == keyword) {
                popUp->selectItem(item);
                return;
            }
        }
        return;
    }
    if (auto slider = std::dynamic_pointer_cast<ui::Slider>(control)) {
        const Array* keywords = optionKeywordsOf(cellRepresentedObject(*slider));
        if (!keywords) return;
        // Inverse of the mirroring used when reading: with 4 keywords, the one at index 1 puts the
        // slider at position 2.
        if (auto index = indexOfValue(*keywords, value)) slider->setIntValue(long(keywords->size() - *index - 1));
        return;
    }
    if (auto button = std::dynamic_pointer_cast<ui::Button>(control)) {
        bool on = false;
        if (const Array* keywords = optionKeywordsOf(cellRepresentedObject(*button))) {
            // On for any choice but the first; a value outside the choices turns it off.
            auto index = keywords->size() > 1 ? indexOfValue(*keywords, value) : std::nullopt;
            on = index.value_or(0) != 0;
        } else if (const auto* s = value.string()) {
            // Only the exact text "True" switches the button on; "true" or "1" switches it off.
            on = *s == "True";
        } else {
            on = value.boolValue();
        }
        button->setState(on ? ui::kOnState : ui::kOffState);
        return;
    }
    if (auto secure = std::dynamic_pointer_cast<ui::SecureTextField>(control)) {
        const auto* scrambled = value.string();
        auto key = scramblerKey();
        // Leaves the field untouched when the value is not a string or there is no key to decrypt
        // it with.
        if (!scrambled || !key) return;
        if (auto text = decryptString(*key, *scrambled)) secure->setStringValue(*text);
        return;
    }
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(control)) {
        if (const auto* s = value.string()) {
            // The object value passes through the formatter, which resolves the escapes. Set as a
            // plain string, the field would show the escapes themselves.
            if (isEscapingFormatter(field->formatter()))
                field->setObjectValue(value);
            else
                field->setStringValue(*s);
        } else if (value.isNumber()) {
            field->setStringValue(value.stringValue());
        }
        // Reached by other kinds of value as well, such as a list, which leave the field
        // unchanged.
        return;
    }
    if (auto matrix = std::dynamic_pointer_cast<ui::Matrix>(control)) {
        for (const auto& cell : matrix->cells()) {
            // Compares with the keyword that building put into the cell, so the cell titles play
            // no part.
            if (cell->representedObject() == value) {
                matrix->selectCell(cell);
                return;
            }
        }
    }
}

void PpdBoundControls::addMenuItemMainKeywordOptionAliasOptionKeyword(const std::shared_ptr<ui::PopUpButton>& menu,
                                                                      const std::string& mainKeyword,
                                                                      const std::string& optionAlias,
                                                                      const std::string& optionKeyword) {
    if (!menu) return;
    auto item = std::make_shared<ui::MenuItem>();
    setMenuItemMainKeywordOptionAliasOptionKeyword(item, mainKeyword, optionAlias, optionKeyword);
    menu->addItem(item);
}

void PpdBoundControls::setMenuItemMainKeywordOptionAliasOptionKeyword(const std::shared_ptr<ui::MenuItem>& item,
                                                                      const std::string& mainKeyword,
                                                                      const std::string& optionAlias,
                                                                      const std::string& optionKeyword) {
    // All three texts are needed. If one is empty the item is left alone, so title and represented
    // object are set together or not at all.
    if (!item || mainKeyword.empty() || optionAlias.empty() || optionKeyword.empty()) return;
    item->setTitle(optionAlias);
    // The pop-up branches of reading and setting look up the option keyword under this same key.
    item->setRepresentedObject(Dict{{kOptionKeywordKey, optionKeyword}, {kMainKeywordKey, mainKeyword}});
}

// A missing item reads as none, so callers can pass a menu's selected item without checking it
// first.
Value PpdBoundControls::representedObjectOfMenuItemForKey(const std::shared_ptr<ui::MenuItem>& item,
                                                          const std::string& key) {
    if (!item) return {};
    return item->representedObject()[key];
}

Value PpdBoundControls::representedObjectForKey(const std::shared_ptr<ui::Control>& control, const std::string& key) {
    return ::halden::representedObjectForKey(control, key);
}

std::optional<std::string> PpdBoundControls::_mainAliasBundlePaneController(const std::string& mainKeyword,
                                                                            const std::shared_ptr<Bundle>& bundle,
                                                                            const std::shared_ptr<Object>&) {
    // The PPD's own title wins. The bundle is asked only when there is no PPD or it has no alias,
    // and without a bundle the result is nullopt.
    if (auto ppd = ppdInformation()) {
        if (auto alias = ppd->mainAlias(mainKeyword)) return alias;
    }
    return localizedStringInBundle(bundle, mainKeyword);
}

std::optional<std::string>
PpdBoundControls::_optionAliasForOptionKeywordBundlePaneControllerPrintOptionProfileUiInfoProfileDictionary(
    const std::string& mainKeyword, const std::string& optionKeyword, const std::shared_ptr<Bundle>& bundle,
    const std::shared_ptr<Object>& paneController, const std::optional<Dict>&,
    const ProfileUiInformations* profileUiInfo, const std::optional<Dict>& profileDictionary) {
    // Tries the PPD, then the bundle, then the panel's strings. For a main keyword listed in
    // profileUiInfo, the title found so far is then reworked into a profile title.
    if (mainKeyword.empty() || optionKeyword.empty()) return std::nullopt;
    std::optional<std::string> alias;
    if (auto ppd = ppdInformation()) alias = ppd->optionAliasForOptionKeyword(mainKeyword, optionKeyword);
    if (!alias && bundle) {
        alias = bundle->localizedString(optionKeyword);
        // Getting the key back is taken as having no translation in the bundle. If the panel has
        // none either, the keyword itself stays as the title.
        if (*alias == optionKeyword) {
            if (auto panel = BSLocalizedString(optionKeyword)) alias = panel;
        }
    }
    if (profileUiInfo && profileUiInfo->contains(mainKeyword)) {
        auto profileAlias =
            _optionAliasForProfileOptionKeywordOptionAliasBundlePaneControllerProfileUiInfoProfileDictionary(
                mainKeyword, optionKeyword, alias, bundle, paneController, profileUiInfo, profileDictionary);
        // A nullopt from the profile step means the option is not a numbered one, so the ordinary
        // title is kept.
        if (profileAlias) alias = profileAlias;
    }
    return alias;
}

std::optional<std::string>
PpdBoundControls::_optionAliasForProfileOptionKeywordOptionAliasBundlePaneControllerProfileUiInfoProfileDictionary(
    const std::string& mainKeyword, const std::string& optionKeyword, const std::optional<std::string>& optionAlias,
    const std::shared_ptr<Bundle>& bundle, const std::shared_ptr<Object>&,
    const ProfileUiInformations* profileUiInfo, const std::optional<Dict>& profileDictionary) {
    if (mainKeyword.empty() || optionKeyword.empty()) return std::nullopt;

    // The numbering: from the PPD's last choice when the option has choices ("Profile20",
    // titled "Profile 20"), else from the option keyword and the bundle's title for it.
    std::string keywordPrefix, titlePrefix;
    auto ppd = ppdInformation();
    auto keywords = ppd ? ppd->optionKeywords(mainKeyword) : std::nullopt;
    if (keywords && !keywords->empty()) {
        auto last = splitAtFirstDigit(keywords->back());
        if (last.number) {
            keywordPrefix = last.prefix;
            auto aliases = ppd->optionAliases(mainKeyword);
            // The last alias must end in the last keyword's number to give a prefix: "Profile 20"
            // with "20" gives "Profile ", while "Custom" gives an empty one.
            if (aliases && !aliases->empty()) titlePrefix = prefixBeforeSuffix(aliases->back(), *last.number);
        }
    } else {
        // Without choices the option describes itself: "Profile3" gives the prefix "Profile", and
        // the bundle's string for "Profile" becomes the title prefix.
        auto own = splitAtFirstDigit(optionKeyword);
        if (own.number) keywordPrefix = own.prefix;
        titlePrefix = localizedStringInBundle(bundle, keywordPrefix).value_or("");
    }

    if (!optionAlias) return std::nullopt;
    // Keywords outside the numbered series are refused, such as "None" when the prefix is
    // "Profile". An empty prefix accepts any keyword, and QVFormNo is exempt from the check.
    if (mainKeyword != "QVFormNo" && optionKeyword.compare(0, keywordPrefix.size(), keywordPrefix) != 0)
        return std::nullopt;
    // The number comes from the title, not the keyword, so a title without a digit cannot be
    // turned into a profile title.
    auto number = splitAtFirstDigit(*optionAlias).number;
    if (!number) return std::nullopt;

    // Without a profile file the title is just prefix and number: "Profile " and "3" give "Profile
    // 3".
    if (!profileDictionary) return titlePrefix + *number;
    std::string format;
    if (profileUiInfo) {
        if (auto entry = profileUiInfo->find(mainKeyword); entry != profileUiInfo->end())
            format = entry->second.fmtProfileLeftValue;
    }
    // A profile without a name in the file shows its number and "-" alone.
    auto nameKey = stringWithFormat(format, {Value(Value(*number).intValue())});
    // With a format of "Name%d" and number 3 the file is asked for "Name3". If it holds "Photo"
    // the result is "3-Photo".
    return stringWithFormat("%@-%@", {Value(*number), Value(profileDictionary->getString(nameKey).value_or(""))});
}

void PpdBoundControls::_addProfileItemControlLastNoOptionBundle(const std::string& mainKeyword,
                                                                const std::shared_ptr<ui::PopUpButton>& control,
                                                                long lastNo, const std::string& format,
                                                                const std::shared_ptr<Bundle>& bundle) {
    if (!control) return;
    // Continue from the last item's number, or start from the format when there is none.
    std::string keywordPrefix, titlePrefix;
    long lastNumber = 0;
    if (control->numberOfItems() == 0) {
        // Only a format ending in "%d" yields a prefix: "Profile%d" gives "Profile", and the
        // numbering then starts at 1.
        if (endsWith(format, "%d")) keywordPrefix = format.substr(0, format.size() - 2);
        titlePrefix = localizedStringInBundle(bundle, keywordPrefix).value_or("");
    } else if (auto item = control->lastItem(); item && !item->representedObject().isNone()) {
        auto last = splitAtFirstDigit(representedObjectOfMenuItemForKey(item, kOptionKeywordKey).stringValue());
        if (last.number) {
            keywordPrefix = last.prefix;
            // Taking up the number of the last item keeps a repeated call from adding the same
            // profiles twice.
            lastNumber = long(Value(*last.number).intValue());
            titlePrefix = prefixBeforeSuffix(item->title(), *last.number);
        }
    }
    // Runs up to and including lastNo: a menu ending in "Profile8" with lastNo 10 gains 9 and 10.
    // When lastNo is not above the last number, nothing is added and surplus items stay.
    for (long n = lastNumber + 1; n <= lastNo; ++n) {
        addMenuItemMainKeywordOptionAliasOptionKeyword(control, mainKeyword,
                                                       stringWithFormat("%@%d", {Value(titlePrefix), Value(n)}),
                                                       stringWithFormat("%@%d", {Value(keywordPrefix), Value(n)}));
    }
}

// Brings each listed menu up to its highest profile number. An entry without a control is passed
// over by the method called here.
void PpdBoundControls::_addProfileItemsForProfileUiInformationsBundle(const ProfileUiInformations& informations,
                                                                      const std::shared_ptr<Bundle>& bundle) {
    for (const auto& [mainKeyword, info] : informations) {
        _addProfileItemControlLastNoOptionBundle(mainKeyword, info.profileUiControl,
                                                 long(info.profileNo_Max.intValue()), info.fmtOptionKeywod, bundle);
    }
}

Value PpdBoundControls::_defaultOptionKeyword(const std::string& mainKeyword) {
    auto defaults = defaultSettings();
    if (!defaults) return {};
    Value value = defaults->get(mainKeyword);
    // CMYK1 as the default color model gives way to CMYK2 when the PPD offers it. Without a PPD,
    // or without that choice, the stored default stands.
    if (mainKeyword == "ColorModel" && value == Value("CMYK1")) {
        auto ppd = ppdInformation();
        if (ppd && ppd->isExistsOptionKeyword("ColorModel", "CMYK2")) return Value("CMYK2");
    }
    return value;
}

// Asks for the file's contents on each call and keeps no copy here. No path set and an unreadable
// profile both give nullopt, so callers need to handle only one case.
std::optional<Dict> PpdBoundControls::dictionaryOfCurrentProfile() const {
    if (!_currentProfilePath) return std::nullopt;
    try {
        return AppPreference::sharedInstance().profileDictionaryWithContentsOfFile(_currentProfilePath);
    } catch (const Exception&) {
        // A profile file that has gone away reads as no profile.
        return std::nullopt;
    }
}

void PpdBoundControls::_setProfilePath(const std::string& path) {
    // Stored before the bundles are updated, so a call to dictionaryOfCurrentProfile() during the
    // update already reads the new profile.
    _currentProfilePath = path;
    updateProfilesOfAllBundles(path);
}

}  // namespace halden
