// ControlDescription: a control description dictionary read once into typed values.
// The kind of control, its keywords, choices, numeric range, texts, flags and the
// engine's rule tables; what a description lacks reads as absent, empty or NO.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/RuleTables.h"
#include "platform/Value.h"

namespace halden {

// The kinds of "control_type". The Other* kinds keep apart the types that only share a
// prefix with a known one: they read and write as a text field or a check box but
// build nothing of their own.
enum class ControlKind {
    None,                  // no "control_type", or an empty one
    CheckBox,              // "CheckBox"
    PopupButton,           // "PopupButton"
    RadioButton,           // "RadioButton"
    HRadioButton,          // "HRadioButton"
    Slider,                // "Slider"
    DatePicker,            // "DatePicker"
    TextFieldText,         // "TextField_text"
    SecureTextFieldText,   // "SecureTextField_text"
    TextFieldNumber,       // "TextField_number"
    OtherTextField,        // any other "TextField..."
    OtherSecureTextField,  // any other "SecureTextField..."
    OtherCheckBox,         // any other "CheckBox..."
    Other,                 // any other text
};

ControlKind controlKindOf(const std::string& controlType);
// Kinds that read and write as a text field ("TextField..." and "SecureTextField...").
bool isTextKind(ControlKind kind);
// Kinds whose value is never shown ("SecureTextField...").
bool isSecureKind(ControlKind kind);
bool isCheckBoxFamily(ControlKind kind);

struct ControlDescription {
    ControlKind kind = ControlKind::None;
    std::string type;  // "control_type" as written
    std::string mainKeyword;
    std::string coKeyword;
    bool empty = true;  // the dictionary has no entry at all

    bool hasChoices = false;  // "choices" is a list
    Array choices;
    std::optional<std::string> min, max;
    // "defchoice" when the description has one, else "default"; and "default" alone.
    std::optional<std::string> defaultText;
    std::optional<std::string> plainDefault;

    std::optional<std::string> text, textForMessage, groupTitle, groupIcon;
    std::optional<std::string> headText, headTextWidth, headTitleText, descText, buttonText, textType;
    std::optional<std::string> icon, minIcon, maxIcon, minIconText, maxIconText;
    long maxDigit = 0;        // "max_digit"; 0 when no number
    long blankLineCount = 0;  // "blank_line_count"; 0 when no number

    bool isParagraph = false, isHidden = false, isGroupMain = false, isEnabledIcon = false;
    bool isEnableSpread = false, isEnabledButton = false, isTargetOnlyHidden = false, isInvert = false;
    bool hasGroupMainEntry = false;   // "isGroupMain" present, whatever its value
    bool hasGroupTitleEntry = false;  // "groupTitle" present, whatever its value

    std::vector<std::string> otherControls;  // the texts of "other_controls"
    bool hasEnableChoice = false;            // "other_controls_enable_choice" present
    std::optional<std::string> enableChoice;
    std::vector<std::string> disableForPDE;

    // The engine's rule tables; a missing table or one that is no dictionary is empty.
    Dict conflict, unrestorableConflict, condition, logicalSumCondition, cooperation, cooperationNoInit, hide;
    // The same tables read into typed tables for the engine (null until read).
    std::shared_ptr<const RuleTables> rules;

    static ControlDescription read(const Dict& description);
};

// A description dictionary and its reading, shared read-only by every control that was
// given the same description.
struct SharedControlDescription {
    Dict dictionary;
    ControlDescription description;

    // The shared reading of description: one made before for an equal dictionary (the
    // same entries in the same order, of the same kinds), else a new one.
    static std::shared_ptr<const SharedControlDescription> of(const Dict& description);
    // No description at all: the empty dictionary and a reading with every field unset.
    static const std::shared_ptr<const SharedControlDescription>& empty();
};

}  // namespace halden
