/*
 * Turns the dictionary that describes one control into a ControlDescription with typed fields, and
 * keeps the finished readings for reuse. A lookup enters through SharedControlDescription::of,
 * which answers the stored reading while its dictionary still equals the given one and otherwise
 * calls ControlDescription::read. The reading walks the entries once, hands each known key to its
 * reader in a table of function pointers, and afterwards derives the kind, the default and the
 * rules. The store is one static map behind sharedDescriptions, so every caller of the lookup
 * shares it.
 */
#include "controls/ControlDescription.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "controls/TeskUI_p.h"

namespace halden {

using tesk::flagOf;
using tesk::startsWith;
using tesk::textOf;

namespace {

struct KindName {
    const char* type;
    ControlKind kind;
};
// Names matched whole. A type missing here can still get one of the Other kinds from its prefix in
// controlKindOf.
constexpr KindName kKindNames[] = {
    {"CheckBox", ControlKind::CheckBox},
    {"PopupButton", ControlKind::PopupButton},
    {"RadioButton", ControlKind::RadioButton},
    {"HRadioButton", ControlKind::HRadioButton},
    {"Slider", ControlKind::Slider},
    {"DatePicker", ControlKind::DatePicker},
    {"TextField_text", ControlKind::TextFieldText},
    {"SecureTextField_text", ControlKind::SecureTextFieldText},
    {"TextField_number", ControlKind::TextFieldNumber},
};

// Strings are converted as well as numbers, so "3" and 3 both read as 3; a value of another kind
// reads as 0.
long numberOf(const Value& v) { return v.isNumber() || v.isString() ? static_cast<long>(v.intValue()) : 0; }

// Entries without a text reading are dropped, so the result can be shorter than the list and its
// indexes need not match. A value that is no list gives an empty result.
std::vector<std::string> textsOf(const Value& v) {
    std::vector<std::string> out;
    if (const Array* list = v.array()) {
        for (const auto& entry : *list) {
            if (auto s = textOf(entry)) out.push_back(*s);
        }
    }
    return out;
}

// Equal as the reading sees it: the same kinds, texts and numbers, lists and dictionaries
// with equal entries in the same order.
bool sameValue(const Value& a, const Value& b);

// Walks both dictionaries in step. The size check comes first because the loop tests only the end
// of a, and other must not run past the end of b.
bool sameDict(const Dict& a, const Dict& b) {
    if (a.size() != b.size()) return false;
    auto other = b.begin();
    for (const auto& [key, value] : a) {
        if (key != other->first || !sameValue(value, other->second)) return false;
        ++other;
    }
    return true;
}

// Kinds must match before any content is compared, so the string "1" and the number 1 differ. This
// also makes the dereferences below valid, since both sides hold the kind the case names.
bool sameValue(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Array: {
            const Array& x = *a.array();
            const Array& y = *b.array();
            // The same array on both sides needs no walk through its entries.
            if (&x == &y) return true;
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!sameValue(x[i], y[i])) return false;
            }
            return true;
        }
        case Value::Type::Dict: return a.dict() == b.dict() || sameDict(*a.dict(), *b.dict());
        case Value::Type::Real: {
            // Bit for bit, so that 0 and -0 stay apart.
            const double x = *a.real(), y = *b.real();
            // Comparing bytes also makes a NaN equal to an identical NaN, which == would deny; a
            // dictionary holding one would otherwise never match its stored copy.
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        default: return a == b;
    }
}

// Readings by the address of the dictionary they were made from; an entry counts only
// while the dictionary there is equal to the one it was made from.
constexpr std::size_t kMaxSharedDescriptions = 4096;

std::unordered_map<const Dict*, std::shared_ptr<const SharedControlDescription>>& sharedDescriptions() {
    static std::unordered_map<const Dict*, std::shared_ptr<const SharedControlDescription>> shared;
    return shared;
}

}  // namespace

// The address alone proves nothing: a dictionary may be changed in place, or destroyed and
// followed by another at the same address. The comparison catches both and replaces the entry.
// Callers share ownership of a reading, so one they hold outlives its replacement.
std::shared_ptr<const SharedControlDescription> SharedControlDescription::of(const Dict& description) {
    auto& shared = sharedDescriptions();
    // Indexing inserts a null slot for a new address, so the size tested below already counts this
    // description.
    auto& slot = shared[&description];
    if (slot && sameDict(slot->dictionary, description)) return slot;
    // With 4096 entries stored, a new address makes 4097 and empties the map. That leaves slot
    // dangling, hence the fresh call, which finds a single entry and cannot recurse again.
    if (shared.size() > kMaxSharedDescriptions) {
        shared.clear();
        return of(description);
    }
    auto made = std::make_shared<SharedControlDescription>();
    made->dictionary = description;
    made->description = ControlDescription::read(made->dictionary);
    slot = made;
    return made;
}

// Made without calling read, so its fields keep their initial values. The pointer is never null
// and is the same on each call.
const std::shared_ptr<const SharedControlDescription>& SharedControlDescription::empty() {
    static const std::shared_ptr<const SharedControlDescription> none = std::make_shared<SharedControlDescription>();
    return none;
}

// Whole names go first, since the prefix test would also accept them: "TextField_number" gives
// TextFieldNumber, while "TextField_abc" gives OtherTextField. "Slider2" gives Other, as sliders
// have no prefix rule. An empty type is None, not Other.
ControlKind controlKindOf(const std::string& controlType) {
    if (controlType.empty()) return ControlKind::None;
    for (const auto& entry : kKindNames) {
        if (controlType == entry.type) return entry.kind;
    }
    if (startsWith(controlType, "TextField")) return ControlKind::OtherTextField;
    if (startsWith(controlType, "SecureTextField")) return ControlKind::OtherSecureTextField;
    if (startsWith(controlType, "CheckBox")) return ControlKind::OtherCheckBox;
    return ControlKind::Other;
}

// Secure fields count as text too, so isSecureKind picks out a subset of these kinds.
bool isTextKind(ControlKind kind) {
    switch (kind) {
        case ControlKind::TextFieldText:
        case ControlKind::SecureTextFieldText:
        case ControlKind::TextFieldNumber:
        case ControlKind::OtherTextField:
        case ControlKind::OtherSecureTextField:
            return true;
        default:
            return false;
    }
}

bool isSecureKind(ControlKind kind) {
    return kind == ControlKind::SecureTextFieldText || kind == ControlKind::OtherSecureTextField;
}

bool isCheckBoxFamily(ControlKind kind) { return kind == ControlKind::CheckBox || kind == ControlKind::OtherCheckBox; }

namespace {

// How an entry of a description goes into its field; each reader of a named kind takes the
// field as a member pointer.
using EntryReader = void (*)(ControlDescription&, const Value&);
using D = ControlDescription;

// The field is a template argument, so each instance is a plain function that fits EntryReader and
// needs no captured state.
template <std::optional<std::string> D::*field>
void text(D& c, const Value& v) {
    c.*field = textOf(v);
}
template <bool D::*field>
void flag(D& c, const Value& v) {
    c.*field = flagOf(v);
}
template <long D::*field>
void number(D& c, const Value& v) {
    c.*field = numberOf(v);
}
template <std::vector<std::string> D::*field>
void texts(D& c, const Value& v) {
    c.*field = textsOf(v);
}
// A value that is no dictionary gives an empty table.
template <Dict D::*field>
void table(D& c, const Value& v) {
    const Dict* t = v.dict();
    c.*field = t ? *t : Dict{};
}

// The entries ControlDescription::read takes, by key.
const std::unordered_map<std::string_view, EntryReader>& entryReaders() {
    // The views point at string literals, which live as long as this static map.
    static const std::unordered_map<std::string_view, EntryReader> readers = {
        {"control_type", [](D& c, const Value& v) { c.type = textOf(v).value_or(""); }},
        {"mainKeyword", [](D& c, const Value& v) { c.mainKeyword = textOf(v).value_or(""); }},
        {"maincoKeyword", [](D& c, const Value& v) { c.coKeyword = textOf(v).value_or(""); }},
        {"choices",
         [](D& c, const Value& v) {
             // Only a list sets hasChoices, and an empty list does so too.
             if (const Array* choices = v.array()) {
                 c.hasChoices = true;
                 c.choices = *choices;
             }
         }},
        {"min", text<&D::min>},
        {"max", text<&D::max>},
        {"default", text<&D::plainDefault>},
        {"text", text<&D::text>},
        {"text_for_message", text<&D::textForMessage>},
        {"groupTitle",
         [](D& c, const Value& v) {
             c.groupTitle = textOf(v);
             // Set whatever the value is, so an entry without a readable text can be told from a
             // missing one.
             c.hasGroupTitleEntry = true;
         }},
        {"groupIcon", text<&D::groupIcon>},
        {"head_text", text<&D::headText>},
        {"head_text_width", text<&D::headTextWidth>},
        {"head_title_text", text<&D::headTitleText>},
        {"desc_text", text<&D::descText>},
        {"button_text", text<&D::buttonText>},
        {"text_type", text<&D::textType>},
        {"icon", text<&D::icon>},
        {"min_icon", text<&D::minIcon>},
        {"max_icon", text<&D::maxIcon>},
        {"min_icon_text", text<&D::minIconText>},
        {"max_icon_text", text<&D::maxIconText>},
        {"max_digit", number<&D::maxDigit>},
        {"blank_line_count", number<&D::blankLineCount>},
        {"isParagraph", flag<&D::isParagraph>},
        {"isHidden", flag<&D::isHidden>},
        {"isGroupMain",
         [](D& c, const Value& v) {
             c.isGroupMain = flagOf(v);
             c.hasGroupMainEntry = true;
         }},
        {"isEnabledIcon", flag<&D::isEnabledIcon>},
        {"isEnableSpread", flag<&D::isEnableSpread>},
        {"isEnabledButton", flag<&D::isEnabledButton>},
        {"isTargetOnlyHidden", flag<&D::isTargetOnlyHidden>},
        {"isInvert", flag<&D::isInvert>},
        {"other_controls", texts<&D::otherControls>},
        {"other_controls_enable_choice",
         [](D& c, const Value& v) {
             c.enableChoice = textOf(v);
             c.hasEnableChoice = true;
         }},
        {"disableForPDE", texts<&D::disableForPDE>},
        {"conflict", table<&D::conflict>},
        {"unrestorable_conflict", table<&D::unrestorableConflict>},
        {"condition", table<&D::condition>},
        {"logical_sum_condition", table<&D::logicalSumCondition>},
        {"cooperation", table<&D::cooperation>},
        {"cooperationnoinit", table<&D::cooperationNoInit>},
        {"hide", table<&D::hide>},
    };
    return readers;
}

}  // namespace

// Keys without a reader are ignored by the loop. A "defchoice" entry wins by being present: with
// "default" as "A" and "defchoice" as "B", plainDefault is "A" and defaultText is "B", and a
// "defchoice" without a text leaves defaultText without one.
ControlDescription ControlDescription::read(const Dict& d) {
    // A dictionary's keys are unique: each entry is looked at once and goes to the field
    // its key names. A missing entry leaves its field as a missing value reads (no text,
    // NO, 0, an empty list or table).
    ControlDescription c;
    c.empty = d.empty();
    const auto& readers = entryReaders();
    for (const auto& [key, value] : d) {
        if (auto reader = readers.find(key); reader != readers.end()) reader->second(c, value);
    }
    // Must follow the loop, which may meet "control_type" at any position.
    c.kind = controlKindOf(c.type);
    // "defchoice" when the description has one, else "default".
    c.defaultText = d.contains("defchoice") ? textOf(d["defchoice"]) : c.plainDefault;
    // The rules are read from the whole dictionary, independently of the key table above.
    c.rules = RuleTables::read(d);
    return c;
}

}  // namespace halden
