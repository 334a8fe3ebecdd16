/*
 * Turns a control description dictionary into typed fields and keeps one shared reading per
 * description. SharedControlDescription::of looks the dictionary up by address in a process-wide
 * map, checks the stored copy against the current contents, and on a mismatch calls
 * ControlDescription::read. That read takes each field by its key, derives the kind from the type
 * text through controlKindOf, and passes the same dictionary to RuleTables::read for the typed
 * rules. The equality helpers decide when a stored reading may still be handed out, so they must
 * notice every difference that a reading could show.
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
// Whole names only; controlKindOf goes through this table before it tries prefixes, so "CheckBox"
// gets its own kind while "CheckBox_x" falls through to OtherCheckBox.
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

// Texts go through intValue as numbers do; a value of another type gives 0, so a caller can't tell
// a missing entry from a written 0.
long numberOf(const Value& v) { return v.isNumber() || v.isString() ? static_cast<long>(v.intValue()) : 0; }

// Returns a dictionary by value, empty when the entry is no dictionary, so callers can walk the
// result without a null check.
Dict tableOf(const Dict& d, const char* key) {
    const Dict* table = d[key].dict();
    return table ? *table : Dict{};
}

// Entries without a text are dropped, so positions in the result can differ from positions in the
// list.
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

bool sameDict(const Dict& a, const Dict& b) {
    // Equal sizes let the loop advance both iterators together without running past the end of b.
    if (a.size() != b.size()) return false;
    auto other = b.begin();
    for (const auto& [key, value] : a) {
        // Keys are compared position by position, so the same entries in another order count as
        // different. The order matters because the conflict tables and the choices keep it in the
        // reading.
        if (key != other->first || !sameValue(value, other->second)) return false;
        ++other;
    }
    return true;
}

bool sameValue(const Value& a, const Value& b) {
    // The types must agree before the switch, since the cases below dereference the accessors of
    // both values for the type of a.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Array: {
            const Array& x = *a.array();
            const Array& y = *b.array();
            // Two values that share one list are equal without a walk through its entries; the
            // dictionary case takes the same shortcut.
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
            // A NaN also equals itself this way. With == a description holding one would never
            // match its stored copy and would be read anew on each call.
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        default: return a == b;
    }
}

// Readings by the address of the dictionary they were made from; an entry counts only
// while the dictionary there is equal to the one it was made from.
constexpr std::size_t kMaxSharedDescriptions = 4096;

// The key is only an address and is never dereferenced; the comparison uses the copy held in the
// entry, so an entry may outlive the dictionary it was made from.
std::unordered_map<const Dict*, std::shared_ptr<const SharedControlDescription>>& sharedDescriptions() {
    static std::unordered_map<const Dict*, std::shared_ptr<const SharedControlDescription>> shared;
    return shared;
}

}  // namespace

std::shared_ptr<const SharedControlDescription> SharedControlDescription::of(const Dict& description) {
    auto& shared = sharedDescriptions();
    auto& slot = shared[&description];
    // The address alone proves nothing: the dictionary may have changed, or another may now live
    // there. A stale slot is refilled below, while holders of the old reading keep it through
    // their own pointer.
    if (slot && sameDict(slot->dictionary, description)) return slot;
    // The lookup above has already added a slot, so the 4097th address empties the map. Clearing
    // leaves the slot reference dangling, hence the fresh call, which finds an empty map and so
    // recurses only once. Readings already handed out stay alive through their shared pointers.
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

// This reading never went through read, so its rules pointer is null, whereas reading an empty
// dictionary gives a non-null pointer to empty tables.
const std::shared_ptr<const SharedControlDescription>& SharedControlDescription::empty() {
    static const std::shared_ptr<const SharedControlDescription> none = std::make_shared<SharedControlDescription>();
    return none;
}

ControlKind controlKindOf(const std::string& controlType) {
    if (controlType.empty()) return ControlKind::None;
    for (const auto& entry : kKindNames) {
        if (controlType == entry.type) return entry.kind;
    }
    // Only types that missed the table get here: "TextField_date" becomes OtherTextField.
    // "SecureTextField_x" doesn't begin with "TextField", so the order of these tests doesn't
    // matter.
    if (startsWith(controlType, "TextField")) return ControlKind::OtherTextField;
    if (startsWith(controlType, "SecureTextField")) return ControlKind::OtherSecureTextField;
    if (startsWith(controlType, "CheckBox")) return ControlKind::OtherCheckBox;
    return ControlKind::Other;
}

// A new text field kind must be added here by hand, since the default case answers false.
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

ControlDescription ControlDescription::read(const Dict& d) {
    ControlDescription c;
    auto text = [&](const char* key) { return textOf(d[key]); };
    auto flag = [&](const char* key) { return flagOf(d[key]); };
    c.type = text("control_type").value_or("");
    c.kind = controlKindOf(c.type);
    c.mainKeyword = text("mainKeyword").value_or("");
    c.coKeyword = text("maincoKeyword").value_or("");
    c.empty = d.empty();

    const Array* choices = d["choices"].array();
    // Tells an empty list of choices from no list at all, which the copied array can't show.
    c.hasChoices = choices != nullptr;
    if (choices) c.choices = *choices;
    c.min = text("min");
    c.max = text("max");
    // The presence of "defchoice" decides, not its content: if it is there but yields no text,
    // defaultText stays unset and "default" isn't tried.
    c.defaultText = d.contains("defchoice") ? text("defchoice") : text("default");
    c.plainDefault = text("default");

    c.text = text("text");
    c.textForMessage = text("text_for_message");
    c.groupTitle = text("groupTitle");
    c.groupIcon = text("groupIcon");
    c.headText = text("head_text");
    c.headTextWidth = text("head_text_width");
    c.headTitleText = text("head_title_text");
    c.descText = text("desc_text");
    c.buttonText = text("button_text");
    c.textType = text("text_type");
    c.icon = text("icon");
    c.minIcon = text("min_icon");
    c.maxIcon = text("max_icon");
    c.minIconText = text("min_icon_text");
    c.maxIconText = text("max_icon_text");
    c.maxDigit = numberOf(d["max_digit"]);
    c.blankLineCount = numberOf(d["blank_line_count"]);

    c.isParagraph = flag("isParagraph");
    c.isHidden = flag("isHidden");
    c.isGroupMain = flag("isGroupMain");
    c.isEnabledIcon = flag("isEnabledIcon");
    c.isEnableSpread = flag("isEnableSpread");
    c.isEnabledButton = flag("isEnabledButton");
    c.isTargetOnlyHidden = flag("isTargetOnlyHidden");
    c.isInvert = flag("isInvert");
    // Presence is recorded apart from the value, because a flag that is absent and one written as
    // false both read as false.
    c.hasGroupMainEntry = d.contains("isGroupMain");
    c.hasGroupTitleEntry = d.contains("groupTitle");

    c.otherControls = textsOf(d["other_controls"]);
    c.hasEnableChoice = d.contains("other_controls_enable_choice");
    c.enableChoice = text("other_controls_enable_choice");
    c.disableForPDE = textsOf(d["disableForPDE"]);

    // The tables are kept as plain dictionaries here and once more in typed form in rules, so a
    // new table needs both this list and RuleTables::read.
    c.conflict = tableOf(d, "conflict");
    c.unrestorableConflict = tableOf(d, "unrestorable_conflict");
    c.condition = tableOf(d, "condition");
    c.logicalSumCondition = tableOf(d, "logical_sum_condition");
    c.cooperation = tableOf(d, "cooperation");
    c.cooperationNoInit = tableOf(d, "cooperationnoinit");
    c.hide = tableOf(d, "hide");
    c.rules = RuleTables::read(d);
    return c;
}

}  // namespace halden
