// TeskUI: the description, the UI description file, values and option texts.
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <filesystem>

#include "Common/Util/NotifyUnit.h"
#include "controls/TeskFormat.h"
#include "controls/TeskTextField.h"
#include "controls/TeskUI.h"
#include "controls/TeskUI_p.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/RunLoop.h"
#include "platform/SystemLog.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Slider.h"

namespace halden {

using tesk::choiceOf;
using tesk::choiceTextOf;
using tesk::textIs;
using tesk::textOf;

namespace {

// Moves a control's value between its widget and the text kept in value_. getStringValue reads the
// widget into value_, and setStringValue writes a text to the widget; defaults, numbers and print
// options are all applied through the latter. Choices are tied to widgets by position, so row i of
// a pop-up belongs to popupChoices_[i] and radio cell i to choiceAt(i). A text that matches no row
// of either is kept in unsportValue. The print options are one optional dictionary shared by the
// whole process, from which each control picks the entry under its teskkeyword.
std::optional<Dict>& snapshot() {
    static std::optional<Dict> shared;
    return shared;
}

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Characters from the first "." to the end; nullopt without a ".".
std::optional<std::size_t> decimalTail(const std::string& s) {
    auto dot = s.find('.');
    if (dot == std::string::npos) return std::nullopt;
    // The dot counts too: "1.50" gives 3 and "2." gives 1. setStringValue compares two such
    // results to see whether two numbers show equally many decimals.
    return s.size() - dot;
}

}  // namespace

TeskUI::TeskUI(ui::Rect frame)
    : ui::View(frame), description_(SharedControlDescription::empty()), built_(SharedControlDescription::empty()) {}

TeskUI::~TeskUI() = default;

TeskUI::Ptr TeskUI::create(ui::Rect frame) {
    return std::make_shared<TeskUI>(frame);
}

// Works only on a control already owned by a shared_ptr, as create makes it, so it cannot be
// called from the constructor.
std::shared_ptr<TeskUI> TeskUI::self() { return std::static_pointer_cast<TeskUI>(shared_from_this()); }

void TeskUI::takeDescription(const Dict& description) {
    description_ = SharedControlDescription::of(description);
    // Read after description_ is replaced, so that the cached flag belongs to the new description.
    hasEnableChoice_ = desc().hasEnableChoice;
}

void TeskUI::setControlDictionaryPluginBundle(const Dict& description, std::shared_ptr<Bundle> bundle) {
    takeDescription(description);
    bundle_ = std::move(bundle);
}

void TeskUI::setControlDictionary(const Dict& description) { takeDescription(description); }

// The pointer refers into the description's own list, so it must not be kept across a change of
// description. Null stands for an index past the end.
const Value* TeskUI::choiceAt(std::size_t index) const {
    if (index >= theArray().size()) return nullptr;
    return &theArray()[index];
}

std::string TeskUI::localized(const std::string& key) const {
    if (!bundle_ || key.empty()) return key;
    // Once buildStrings_ is set, it replaces the bundle lookup altogether: a key it lacks comes
    // back untranslated.
    if (buildStrings_) {
        const std::string* text = (*buildStrings_)[key].string();
        return text ? *text : key;
    }
    return bundle_->localizedString(key, "UI");
}

TeskField* TeskUI::teskField() const { return dynamic_cast<TeskField*>(text.get()); }

std::optional<std::string> TeskUI::minValue() const { return desc().min; }
std::optional<std::string> TeskUI::maxValue() const { return desc().max; }

// -1 means the description has no choice list, as opposed to 0 for an empty one.
long TeskUI::getChoicesCount() const { return desc().hasChoices ? static_cast<long>(desc().choices.size()) : -1; }

// Searches direct children only; the first one with the keyword wins.
TeskUI::Ptr TeskUI::getChildTeskUI(const std::string& keyword) const {
    for (const auto& child : child_controls) {
        if (child->mainKeyword() == keyword) return child;
    }
    return nullptr;
}

// --- The UI description file ---------------------------------------------------------------

std::optional<std::string> TeskUI::uiDescriptionFilePath(const Bundle* bundle) {
    if (!bundle) return std::nullopt;
    namespace fs = std::filesystem;
    std::string host = bundle->path();
    auto cut = host.find("Contents/PlugIns");
    // Steps from a plug-in to the application that holds it: "/A/X.app/Contents/PlugIns/Y.plugin"
    // becomes "/A/X.app/". A path without that part is used whole.
    if (cut != std::string::npos) host = host.substr(0, cut);
    Value info = PropertyList::readFile((fs::path(host) / "Contents/Info.plist").string());
    if (auto qvpod = info["QVPOD"].string()) {
        fs::path candidate = fs::path(host) / "Contents/Resources" / (*qvpod + ".plist");
        // With an error code the file test answers false instead of throwing, and the bundle's own
        // "UI.plist" is used.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    }
    return bundle->pathForResource("UI", "plist");
}

std::shared_ptr<const Dict> TeskUI::readUIDescriptionFile(const std::string& path) {
    std::shared_ptr<const Value> file = PropertyList::readFileShared(path);
    if (!file || !file->dict()) return nullptr;
    // The result points at the dictionary inside the value but shares ownership of the whole
    // value, so nothing is copied and the dictionary lives as long as its holder.
    return std::shared_ptr<const Dict>(file, file->dict());
}

// --- Reading and writing values ----------------------------------------------------------

std::optional<std::string> TeskUI::itemChoice(long index) const {
    // nullopt covers two cases: no such row, and a row whose entry has no choice.
    if (index < 0 || static_cast<std::size_t>(index) >= popupChoices_.size()) return std::nullopt;
    return popupChoices_[static_cast<std::size_t>(index)];
}

bool TeskUI::itemChoiceIs(long index, const std::string& choice) const {
    if (index < 0 || static_cast<std::size_t>(index) >= popupChoices_.size()) return false;
    const auto& c = popupChoices_[static_cast<std::size_t>(index)];
    return c && *c == choice;
}

// A list set at run time takes precedence over the description's choices. Entries without a choice
// still get an empty slot, because dropping them would shift the later rows against the menu.
void TeskUI::refreshPopupChoices() {
    popupChoices_.clear();
    if (!popupButtonArray_.empty()) {
        for (const auto& pair : popupButtonArray_) popupChoices_.push_back(textOf(pair[1]));
    } else {
        for (const auto& entry : theArray()) popupChoices_.push_back(choiceOf(entry));
    }
}

// Not a plain read: value_ is updated on the way. When the widget is missing or its selection has
// no choice, value_ keeps its last text and that is returned.
std::optional<std::string> TeskUI::getStringValue() {
    if (isTextKind(kind_)) {
        if (text) value_ = text->stringValue();
    } else if (kind_ == ControlKind::CheckBox) {
        int state = checkBoxState();
        // State 1 stands for the first choice and 0 for the second; any other state leaves value_
        // alone.
        const Value* entry = state == 1 ? choiceAt(0) : state == 0 ? choiceAt(1) : nullptr;
        if (entry) {
            if (auto c = choiceOf(*entry)) value_ = *c;
        }
    } else if (kind_ == ControlKind::PopupButton) {
        if (popupButton) {
            if (auto c = itemChoice(popupButton->indexOfSelectedItem())) value_ = *c;
        }
    } else if (kind_ == ControlKind::RadioButton) {
        if (radioButtonMatrix) {
            const auto& cells = radioButtonMatrix->cells();
            for (std::size_t i = 0; i < cells.size(); ++i) {
                // The loop runs on after a hit, so if several cells are on, the last one with a
                // choice decides.
                if (cells[i]->state() != ui::kOnState) continue;
                const Value* entry = choiceAt(i);
                if (!entry) continue;
                if (auto c = choiceOf(*entry)) value_ = *c;
            }
        }
    } else if (kind_ == ControlKind::Slider) {
        if (slider) {
            if (options_key.empty()) {
                value_ = tesk::shortestText(slider->doubleValue());
            } else {
                // With options_key the knob position is an index, its fraction cut off: 2.7 reads
                // entry 2.
                long position = static_cast<long>(slider->doubleValue());
                if (position >= 0 && static_cast<std::size_t>(position) < options_key.size()) {
                    value_ = options_key[static_cast<std::size_t>(position)];
                }
            }
        }
    } else if (kind_ == ControlKind::DatePicker) {
        if (!datePickers.empty()) {
            // The first picker can speak for the rest because setStringValue gives them all the
            // same date. Fractions of a second are dropped.
            double seconds = std::trunc(datePickers.front()->dateValue().secondsSince1970);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<std::int64_t>(seconds));
            value_ = buf;
        }
    }
    return value_;
}

// With nullopt the stored value stays; text, pop-up and radio controls then show it again, while
// check boxes, sliders and date pickers are left untouched.
void TeskUI::setStringValue(const std::optional<std::string>& v) {
    if (v) value_ = *v;
    if (v && hasEnableChoice_) {
        // Children are enabled only while the value equals the enabling choice.
        bool enable = desc().enableChoice == *v;
        for (const auto& child : child_controls) child->setEnabled(enable);
    }
    if (kind_ == ControlKind::TextFieldNumber) {
        if (!text || !value_) return;
        std::string shown = text->stringValue();
        // With "1.00" shown, "2.50" has the same tail of 3 and is written as it is, whereas "2.5"
        // has a tail of 2 and goes through the field's format first.
        if (decimalTail(shown) == decimalTail(*value_)) {
            text->setStringValue(*value_);
        } else if (TeskField* field = teskField()) {
            text->setStringValue(field->formatted(tesk::leadingNumber(*value_)));
        } else {
            text->setStringValue(*value_);
        }
        // Read back from the field, so the stepper starts from the number as displayed, after any
        // formatting.
        if (stepper) stepper->setDoubleValue(tesk::leadingNumber(text->stringValue()));
    } else if (isTextKind(kind_)) {
        if (text && value_) text->setStringValue(*value_);
    } else if (isCheckBoxFamily(kind_)) {
        if (!v) return;
        const Value* first = choiceAt(0);
        const Value* second = choiceAt(1);
        // A text equal to neither choice leaves the box as it was, although value_ already holds
        // the new text.
        if (first && choiceOf(*first) == *v) {
            setCheckBoxState(true);
        } else if (second && choiceOf(*second) == *v) {
            setCheckBoxState(false);
        }
    } else if (kind_ == ControlKind::PopupButton) {
        if (!popupButton) return;
        bool matched = false;
        // No break on a match: if two rows share a choice, the later one ends up selected.
        for (long i = 0; i < popupButton->numberOfItems(); ++i) {
            if (value_ && itemChoiceIs(i, *value_)) {
                popupButton->selectItemAtIndex(i);
                matched = true;
            }
        }
        if (matched) {
            unsportValue.reset();
        } else {
            // The old selection remains, and the next getStringValue may overwrite value_ with
            // that row's choice, so the unmatched text is kept separately.
            unsportValue = value_;
        }
    } else if (kind_ == ControlKind::RadioButton) {
        if (!radioButtonMatrix) return;
        long matchedRow = -1;
        const auto& cells = radioButtonMatrix->cells();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Value* entry = choiceAt(i);
            // Cells sharing the choice are all switched on here; the later selectRadioRow pass
            // leaves only the last of them on. Without a match every cell is off.
            bool on = entry && value_ && choiceOf(*entry) == *value_;
            cells[i]->setState(on ? ui::kOnState : ui::kOffState);
            if (on) matchedRow = static_cast<long>(i);
        }
        if (matchedRow < 0) {
            unsportValue = value_;
            return;
        }
        unsportValue.reset();
        // The selection is applied once more on the next modal-panel pass, unless the
        // value has changed by then.
        std::weak_ptr<TeskUI> weak = self();
        // The callback holds a weak reference and its own copy of the text, so it neither keeps
        // the control alive nor depends on value_ staying the same.
        std::string applied = *value_;
        RunLoop::main().perform(
            [weak, applied, matchedRow] {
                auto control = weak.lock();
                if (!control || control->value_ != applied) return;
                control->selectRadioRow(matchedRow);
            },
            {RunLoop::kModalPanelMode});
    } else if (kind_ == ControlKind::Slider) {
        if (!v || !slider) return;
        // Without options_key the text itself is the number. Otherwise the index of the first
        // equal key is set, and an unknown text leaves the knob where it is.
        if (options_key.empty()) slider->setDoubleValue(tesk::leadingNumber(*v));
        for (std::size_t i = 0; i < options_key.size(); ++i) {
            if (options_key[i] == *v) {
                slider->setDoubleValue(static_cast<double>(i));
                break;
            }
        }
    } else if (kind_ == ControlKind::DatePicker) {
        if (!v) return;
        // Expects seconds since 1970; getDefault has already resolved "now" forms when a default
        // arrives here.
        Date date{tesk::leadingNumber(*v)};
        for (const auto& picker : datePickers) picker->setDateValue(date);
    }
}

// Changes the cells only, not value_. A row outside the matrix switches all cells off.
void TeskUI::selectRadioRow(long row) {
    if (!radioButtonMatrix) return;
    const auto& cells = radioButtonMatrix->cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i]->setState(static_cast<long>(i) == row ? ui::kOnState : ui::kOffState);
    }
}

// A first value is only recorded, without touching the widget; afterwards the widget is written
// only when the text differs from value_.
void TeskUI::updateValue(const std::string& s) {
    if (!value_) {
        value_ = s;
        return;
    }
    if (*value_ != s) setStringValue(s);
}

// Unlike updateValue, this writes the widget even when the text is unchanged or is the first one.
void TeskUI::updateValueFont(const std::string& s) {
    if (!value_) value_ = s;
    setStringValue(s);
}

void TeskUI::setDoubleValue(double number) {
    if (!isTextKind(kind_)) return;
    TeskField* field = teskField();
    std::string shown = field ? field->formatted(number) : tesk::shortestText(number);
    setStringValue(shown);
}

// An empty default counts as none. For a date picker, a default relative to "now" is resolved at
// each call, so two calls can give different texts.
std::optional<std::string> TeskUI::getDefault() const {
    const auto& text = desc().defaultText;
    if (!text || text->empty()) return std::nullopt;
    if (kind_ == ControlKind::DatePicker) return datePickerDictionaryValueToStringValue(*text);
    return text;
}

void TeskUI::setDefault() {
    if (auto def = getDefault()) setStringValue(*def);
    // Posted even when there was no default to apply.
    if (!teskkeyword.empty()) NotifyUnit::postNotificationName(teskkeyword);
}

void TeskUI::updateOldValue() { old_value = getStringValue(); }

std::optional<std::string> TeskUI::getOptionText(const std::string& keyword) const {
    if (kind_ == ControlKind::CheckBox) {
        // Any keyword other than "True" selects the second entry.
        const Value* entry = choiceAt(keyword == "True" ? 0 : 1);
        return entry ? choiceTextOf(*entry) : std::nullopt;
    }
    bool popup = kind_ == ControlKind::PopupButton;
    if (!popup && kind_ != ControlKind::RadioButton) return std::nullopt;
    std::optional<std::string> found;
    for (const auto& entry : theArray()) {
        if (choiceOf(entry) != keyword) continue;
        found = choiceTextOf(entry);
        // A pop-up answers with the first matching entry, while radio buttons go on to the last,
        // as their selection does in setStringValue. Both search the description, not a list set
        // at run time.
        if (popup) return found;
    }
    return found;
}

std::optional<std::string> TeskUI::getSelectedOptionText() const {
    if (isTextKind(kind_)) {
        if (!text) return std::nullopt;
        return text->stringValue();
    }
    if (kind_ == ControlKind::CheckBox) {
        int state = checkBoxState();
        const Value* entry = state == 1 ? choiceAt(0) : state == 0 ? choiceAt(1) : nullptr;
        return entry ? choiceTextOf(*entry) : std::nullopt;
    }
    if (kind_ == ControlKind::PopupButton) {
        if (!popupButton || !popupButton->selectedItem()) return std::nullopt;
        // This is the title as displayed, whereas check boxes and radio buttons answer with the
        // description's text, not localised.
        return popupButton->titleOfSelectedItem();
    }
    if (kind_ == ControlKind::RadioButton) {
        if (!radioButtonMatrix) return std::nullopt;
        std::optional<std::string> found;
        const auto& cells = radioButtonMatrix->cells();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i]->state() != ui::kOnState) continue;
            if (const Value* entry = choiceAt(i)) found = choiceTextOf(*entry);
        }
        return found;
    }
    return std::nullopt;
}

// Undoes the inversion of setCheckBoxState: with isInvert, setting true turns the widget off, and
// an off widget reads as 1. A missing check box also reads as 1, so getStringValue then takes the
// first choice.
int TeskUI::checkBoxState() const {
    if (desc().empty || !checkbox) {
        SystemLog::log("###checkbox object is invalid");
        return 1;
    }
    int state = checkbox->state();
    if (desc().isInvert) return state == ui::kOnState ? 0 : 1;
    return state;
}

void TeskUI::setCheckBoxState(bool checked) {
    if (desc().empty || !checkbox) {
        SystemLog::log("###checkbox object is invalid");
        return;
    }
    bool on = desc().isInvert ? !checked : checked;
    checkbox->setState(on ? ui::kOnState : ui::kOffState);
}

std::string TeskUI::getMainKeywordTypeKeyword(const Dict& uiDescription, const std::string& key) {
    const Value& d = uiDescription[key];
    auto def = textOf(d["defchoice"]);
    const Array* choices = d["choices"].array();
    // Both conditions are needed: a "True" or "False" default with three choices is still
    // "unknown".
    if (def && (*def == "True" || *def == "False") && choices && choices->size() == 2) return "checkbox";
    return "unknown";
}

// False exactly when an enabled text field holds nothing; a disabled field or a control without
// one gives true.
bool TeskUI::isEmptycheck() const { return !(text && text->isEnabled() && text->stringValue().empty()); }

// --- The print option snapshot -----------------------------------------------------------

void TeskUI::setUpdateWithPrintOption(const std::optional<Dict>& printOption) { snapshot() = printOption; }

const std::optional<Dict>& TeskUI::printOptionSnapshot() { return snapshot(); }

bool TeskUI::updateWithPrintOption() {
    const auto& shared = snapshot();
    if (!shared) return false;
    const Value* v = shared->find(teskkeyword);
    if (!v) return false;
    // An entry that yields no keyword passes nullopt, which keeps the present value, and the
    // method still answers true.
    setStringValue(tesk::optionKeywordOf(*v));
    // Must follow the write, so that old_value records what the widget holds after the option was
    // applied.
    updateOldValue();
    return true;
}

// --- Date values -------------------------------------------------------------------------

Date TeskUI::datePickerDictionaryValueToDate(const std::string& value) {
    if (tesk::startsWith(value, "now")) {
        // Fewer than four characters means exactly "now". In a longer text such as "now-3600", the
        // rest after "now" is read as an offset in seconds.
        if (value.size() < 4) return Date{nowSeconds()};
        return Date{nowSeconds() + tesk::leadingNumber(std::string_view(value).substr(3))};
    }
    return Date{tesk::leadingNumber(value)};
}

std::string TeskUI::datePickerDictionaryValueToStringValue(const std::string& value) {
    double seconds = std::trunc(datePickerDictionaryValueToDate(value).secondsSince1970);
    // Converting a double outside the 64-bit range is undefined, so such values, infinities and
    // NaN become "0". The limit lies just below 2^63, about 9.22e18.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.2e18) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<std::int64_t>(seconds));
    return buf;
}

}  // namespace halden
