// ControlDescription: the kind read from "control_type" and the lenient reads of a
// description's entries.
#include <gtest/gtest.h>

#include "controls/ControlDescription.h"
#include "controls/RulePattern.h"

namespace halden {
namespace {

TEST(ControlDescription, KindOfEachType) {
    struct Case {
        const char* type;
        ControlKind kind;
        bool text, secure, checkBox;
    };
    // An empty type is None, while an unknown one is Other. Matching is case-sensitive, so
    // "checkbox" is Other and not a check box. A known prefix with an unknown ending keeps its
    // family: TextField_date is still text, and SecureTextField_pin is both text and secure.
    const Case cases[] = {
        {"", ControlKind::None, false, false, false},
        {"CheckBox", ControlKind::CheckBox, false, false, true},
        {"CheckBoxInverted", ControlKind::OtherCheckBox, false, false, true},
        {"HRadioButton", ControlKind::HRadioButton, false, false, false},
        {"TextField_text", ControlKind::TextFieldText, true, false, false},
        {"TextField_number", ControlKind::TextFieldNumber, true, false, false},
        {"TextField_date", ControlKind::OtherTextField, true, false, false},
        {"SecureTextField_text", ControlKind::SecureTextFieldText, true, true, false},
        {"SecureTextField_pin", ControlKind::OtherSecureTextField, true, true, false},
        {"checkbox", ControlKind::Other, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ControlKind kind = controlKindOf(c.type);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(isTextKind(kind), c.text);
        EXPECT_EQ(isSecureKind(kind), c.secure);
        EXPECT_EQ(isCheckBoxFamily(kind), c.checkBox);
    }
}

TEST(ControlDescription, EntriesOfTheWrongTypeReadAsAbsent) {
    // Not every mismatch is dropped: numbers and texts convert into each other, so the number 5
    // reads as "5" and the text "12" as 12. A table where a list is wanted, or a text where a
    // table is wanted, counts as absent.
    Dict d{{"control_type", Value("PopupButton")},
           {"mainKeyword", Value("Duplex")},
           {"defchoice", Value(5)},
           {"default", Value("None")},
           {"max_digit", Value("12")},
           {"choices", Value(Dict{})},
           {"conflict", Value("not a table")},
           {"other_controls", Value(Array{Value("A"), Value(Dict{}), Value(3)})},
           {"isHidden", Value("YES")}};
    auto c = ControlDescription::read(d);
    EXPECT_EQ(c.kind, ControlKind::PopupButton);
    EXPECT_EQ(c.mainKeyword, "Duplex");
    EXPECT_EQ(c.defaultText, "5");  // "defchoice" wins over "default"
    // plainDefault reads "default" alone, so it still gives None although "defchoice" decided
    // defaultText.
    EXPECT_EQ(c.plainDefault, "None");
    EXPECT_EQ(c.maxDigit, 12);
    EXPECT_FALSE(c.hasChoices);
    EXPECT_TRUE(c.conflict.empty());
    // List entries are judged one by one: the table in the middle is skipped, the number 3 becomes
    // text, and the order is kept.
    EXPECT_EQ(c.otherControls, (std::vector<std::string>{"A", "3"}));
    EXPECT_TRUE(c.isHidden);
    EXPECT_FALSE(c.empty);
    // empty separates a description with no entries from one whose entries merely failed to read.
    EXPECT_TRUE(ControlDescription::read(Dict{}).empty);
}

TEST(RulePattern, Forms) {
    struct Case {
        const char* pattern;
        RulePattern::Form form;
        const char* threshold;
    };
    // The colon belongs to the marker: "__LESS__:10" has threshold 10, but "__LESS__10" is
    // ordinary text to match exactly. A threshold may be empty, as after "__GREATER__:". "__ALL__"
    // counts only as the whole pattern, so one more character makes it Exact.
    const Case cases[] = {
        {"__LESS__:10", RulePattern::Form::Less, "10"},
        {"__GREATER__:", RulePattern::Form::Greater, ""},
        {"__ALL__", RulePattern::Form::All, ""},
        {"__ALL__x", RulePattern::Form::Exact, ""},
        {"__LESS__10", RulePattern::Form::Exact, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        auto p = RulePattern::parse(c.pattern);
        EXPECT_EQ(p.form, c.form);
        EXPECT_EQ(p.threshold, c.threshold);
        // The full pattern is kept whatever the form, marker included.
        EXPECT_EQ(p.text, c.pattern);
    }
}

}  // namespace
}  // namespace halden
