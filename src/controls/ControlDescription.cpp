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

long numberOf(const Value& v) { return v.isNumber() || v.isString() ? static_cast<long>(v.intValue()) : 0; }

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
    if (a.size() != b.size()) return false;
    auto other = b.begin();
    for (const auto& [key, value] : a) {
        if (key != other->first || !sameValue(value, other->second)) return false;
        ++other;
    }
    return true;
}

bool sameValue(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Array: {
            const Array& x = *a.array();
            const Array& y = *b.array();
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

std::shared_ptr<const SharedControlDescription> SharedControlDescription::of(const Dict& description) {
    auto& shared = sharedDescriptions();
    auto& slot = shared[&description];
    if (slot && sameDict(slot->dictionary, description)) return slot;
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

const std::shared_ptr<const SharedControlDescription>& SharedControlDescription::empty() {
    static const std::shared_ptr<const SharedControlDescription> none = std::make_shared<SharedControlDescription>();
    return none;
}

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

// The entries ControlDescription::read takes, by key.
enum class Field {
    ControlType, MainKeyword, CoKeyword, Choices, Min, Max, DefChoice, Default, Text, TextForMessage, GroupTitle,
    GroupIcon, HeadText, HeadTextWidth, HeadTitleText, DescText, ButtonText, TextType, Icon, MinIcon, MaxIcon,
    MinIconText, MaxIconText, MaxDigit, BlankLineCount, IsParagraph, IsHidden, IsGroupMain, IsEnabledIcon,
    IsEnableSpread, IsEnabledButton, IsTargetOnlyHidden, IsInvert, OtherControls, EnableChoice, DisableForPDE,
    Conflict, UnrestorableConflict, Condition, LogicalSumCondition, Cooperation, CooperationNoInit, Hide,
};

const std::unordered_map<std::string_view, Field>& fieldsByKey() {
    static const std::unordered_map<std::string_view, Field> fields = {
        {"control_type", Field::ControlType},
        {"mainKeyword", Field::MainKeyword},
        {"maincoKeyword", Field::CoKeyword},
        {"choices", Field::Choices},
        {"min", Field::Min},
        {"max", Field::Max},
        {"defchoice", Field::DefChoice},
        {"default", Field::Default},
        {"text", Field::Text},
        {"text_for_message", Field::TextForMessage},
        {"groupTitle", Field::GroupTitle},
        {"groupIcon", Field::GroupIcon},
        {"head_text", Field::HeadText},
        {"head_text_width", Field::HeadTextWidth},
        {"head_title_text", Field::HeadTitleText},
        {"desc_text", Field::DescText},
        {"button_text", Field::ButtonText},
        {"text_type", Field::TextType},
        {"icon", Field::Icon},
        {"min_icon", Field::MinIcon},
        {"max_icon", Field::MaxIcon},
        {"min_icon_text", Field::MinIconText},
        {"max_icon_text", Field::MaxIconText},
        {"max_digit", Field::MaxDigit},
        {"blank_line_count", Field::BlankLineCount},
        {"isParagraph", Field::IsParagraph},
        {"isHidden", Field::IsHidden},
        {"isGroupMain", Field::IsGroupMain},
        {"isEnabledIcon", Field::IsEnabledIcon},
        {"isEnableSpread", Field::IsEnableSpread},
        {"isEnabledButton", Field::IsEnabledButton},
        {"isTargetOnlyHidden", Field::IsTargetOnlyHidden},
        {"isInvert", Field::IsInvert},
        {"other_controls", Field::OtherControls},
        {"other_controls_enable_choice", Field::EnableChoice},
        {"disableForPDE", Field::DisableForPDE},
        {"conflict", Field::Conflict},
        {"unrestorable_conflict", Field::UnrestorableConflict},
        {"condition", Field::Condition},
        {"logical_sum_condition", Field::LogicalSumCondition},
        {"cooperation", Field::Cooperation},
        {"cooperationnoinit", Field::CooperationNoInit},
        {"hide", Field::Hide},
    };
    return fields;
}

Dict tableOf(const Value& v) {
    const Dict* table = v.dict();
    return table ? *table : Dict{};
}

}  // namespace

ControlDescription ControlDescription::read(const Dict& d) {
    // A dictionary's keys are unique: each entry is looked at once and goes to the field
    // its key names. A missing entry leaves its field as a missing value reads (no text,
    // NO, 0, an empty list or table).
    ControlDescription c;
    c.empty = d.empty();
    const Value* defchoice = nullptr;
    const Value* plainDefault = nullptr;
    const auto& fields = fieldsByKey();
    for (const auto& [key, value] : d) {
        const auto field = fields.find(key);
        if (field == fields.end()) continue;
        switch (field->second) {
            case Field::ControlType: c.type = textOf(value).value_or(""); break;
            case Field::MainKeyword: c.mainKeyword = textOf(value).value_or(""); break;
            case Field::CoKeyword: c.coKeyword = textOf(value).value_or(""); break;
            case Field::Choices:
                if (const Array* choices = value.array()) {
                    c.hasChoices = true;
                    c.choices = *choices;
                }
                break;
            case Field::Min: c.min = textOf(value); break;
            case Field::Max: c.max = textOf(value); break;
            case Field::DefChoice: defchoice = &value; break;
            case Field::Default: plainDefault = &value; break;
            case Field::Text: c.text = textOf(value); break;
            case Field::TextForMessage: c.textForMessage = textOf(value); break;
            case Field::GroupTitle:
                c.groupTitle = textOf(value);
                c.hasGroupTitleEntry = true;
                break;
            case Field::GroupIcon: c.groupIcon = textOf(value); break;
            case Field::HeadText: c.headText = textOf(value); break;
            case Field::HeadTextWidth: c.headTextWidth = textOf(value); break;
            case Field::HeadTitleText: c.headTitleText = textOf(value); break;
            case Field::DescText: c.descText = textOf(value); break;
            case Field::ButtonText: c.buttonText = textOf(value); break;
            case Field::TextType: c.textType = textOf(value); break;
            case Field::Icon: c.icon = textOf(value); break;
            case Field::MinIcon: c.minIcon = textOf(value); break;
            case Field::MaxIcon: c.maxIcon = textOf(value); break;
            case Field::MinIconText: c.minIconText = textOf(value); break;
            case Field::MaxIconText: c.maxIconText = textOf(value); break;
            case Field::MaxDigit: c.maxDigit = numberOf(value); break;
            case Field::BlankLineCount: c.blankLineCount = numberOf(value); break;
            case Field::IsParagraph: c.isParagraph = flagOf(value); break;
            case Field::IsHidden: c.isHidden = flagOf(value); break;
            case Field::IsGroupMain:
                c.isGroupMain = flagOf(value);
                c.hasGroupMainEntry = true;
                break;
            case Field::IsEnabledIcon: c.isEnabledIcon = flagOf(value); break;
            case Field::IsEnableSpread: c.isEnableSpread = flagOf(value); break;
            case Field::IsEnabledButton: c.isEnabledButton = flagOf(value); break;
            case Field::IsTargetOnlyHidden: c.isTargetOnlyHidden = flagOf(value); break;
            case Field::IsInvert: c.isInvert = flagOf(value); break;
            case Field::OtherControls: c.otherControls = textsOf(value); break;
            case Field::EnableChoice:
                c.enableChoice = textOf(value);
                c.hasEnableChoice = true;
                break;
            case Field::DisableForPDE: c.disableForPDE = textsOf(value); break;
            case Field::Conflict: c.conflict = tableOf(value); break;
            case Field::UnrestorableConflict: c.unrestorableConflict = tableOf(value); break;
            case Field::Condition: c.condition = tableOf(value); break;
            case Field::LogicalSumCondition: c.logicalSumCondition = tableOf(value); break;
            case Field::Cooperation: c.cooperation = tableOf(value); break;
            case Field::CooperationNoInit: c.cooperationNoInit = tableOf(value); break;
            case Field::Hide: c.hide = tableOf(value); break;
        }
    }
    c.kind = controlKindOf(c.type);
    // "defchoice" when the description has one, else "default".
    if (defchoice) c.defaultText = textOf(*defchoice);
    else if (plainDefault) c.defaultText = textOf(*plainDefault);
    if (plainDefault) c.plainDefault = textOf(*plainDefault);
    c.rules = RuleTables::read(d);
    return c;
}

}  // namespace halden
