// Building and laying out declarative controls: frames of every control type, the
// numeric decimal rule, heights, child rows and columns, enabling, hiding, pop-up
// lists, actions and what they announce, and descriptions that are malformed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/TeskTextField.h"
#include "controls/TeskUI.h"
#include "controls/TeskUITestSupport.h"
#include "platform/SystemLog.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Window.h"
#include "ui/Image.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Slider.h"

namespace halden {
namespace {

using controls_test::buildControl;
using controls_test::listing;
using controls_test::plistDict;
using controls_test::PostRecord;

// Compares every part of a control in one text: its class, frame, title and hidden mark, in the
// order of the subviews. y grows upwards, so the first line of a control stands at 96 and the next
// at 72, one line of 24 lower.
TEST(TeskUIBuild, FramesOfEveryType) {
    struct Case {
        const char* name;
        const char* description;
        const char* expected;
    };
    // Frames follow from the columns. Content starts at 42 and runs to 400, hence the width 358; a
    // paragraph starts at 24. A head label pushes the field to the right: 24 + 60 = 84, leaving
    // 316. A two-line box is 48 high from 72, and its icons of 24 are centred on it at 72 + 12 =
    // 84. Beside a button the field ends at 281, and after a gap of 4 the button runs from 285 to
    // 385. The five slider labels stand 73 apart, (340 - 48) / 4.
    const Case cases[] = {
        {"titled pop-up", R"(<key>mainKeyword</key><string>Fold</string><key>control_type</key><string>PopupButton</string>
            <key>text</key><string>Fold</string>
            <key>choices</key><array><dict><key>choice</key><string>None</string><key>text</key><string>Off</string></dict></array>)",
         "TextField (42, 96, 358, 20) \"Fold\"\n"
         "PopUpButton (42, 72, 358, 24)\n"},
        {"pop-up with a head label, paragraph", R"(<key>mainKeyword</key><string>PunchHoles</string>
            <key>control_type</key><string>PopupButton</string><key>isParagraph</key><true/>
            <key>head_text</key><string>Holes</string><key>head_text_width</key><string>60</string>)",
         "TextField (24, 96, 60, 20) \"Holes\"\n"
         "PopUpButton (84, 96, 316, 24)\n"},
        {"two-line check box with state icons", R"(<key>mainKeyword</key><string>PagePrintOnCenter</string>
            <key>control_type</key><string>CheckBox</string><key>text</key><string>Print&#13;on Center</string>
            <key>isEnabledIcon</key><true/><key>defchoice</key><string>False</string>
            <key>choices</key><array><dict><key>choice</key><string>True</string></dict>
            <dict><key>choice</key><string>False</string></dict></array>)",
         "ImageView (0, 84, 24, 24) hidden\n"
         "ImageView (0, 84, 24, 24)\n"
         "Button (42, 72, 358, 48) \"Print\ron Center\"\n"},
        {"radio group with group icon and title", R"(<key>mainKeyword</key><string>ColorMode</string>
            <key>control_type</key><string>RadioButton</string><key>text</key><string>Mode</string>
            <key>isGroupMain</key><true/><key>groupTitle</key><string>Color</string>
            <key>choices</key><array><dict><key>choice</key><string>A</string></dict><dict><key>choice</key><string>B</string></dict>
            <dict><key>choice</key><string>C</string></dict></array>)",
         "ImageView (0, 96, 24, 24)\n"
         "TextField (24, 96, 376, 20) \"Color\"\n"
         "TextField (42, 72, 358, 20) \"Mode\"\n"
         "Matrix (24, 0, 376, 72)\n"},
        {"text field with a button", R"(<key>mainKeyword</key><string>JobName</string>
            <key>control_type</key><string>TextField_text</string><key>text</key><string>Job Name</string>
            <key>isEnabledButton</key><true/><key>button_text</key><string>Use Document Name</string>)",
         "TextField (42, 96, 358, 20) \"Job Name\"\n"
         "TeskTextField (42, 72, 239, 24)\n"
         "Button (285, 72, 100, 24) \"Use Document Name\"\n"},
        {"secure field, head title and head label", R"(<key>mainKeyword</key><string>Pin</string>
            <key>control_type</key><string>SecureTextField_text</string><key>text</key><string>Password</string>
            <key>head_title_text</key><string>PIN</string><key>head_text</key><string>Number</string>)",
         "TextField (42, 96, 36, 20) \"PIN\"\n"
         "TextField (78, 96, 322, 20) \"Password\"\n"
         "TextField (42, 72, 36, 20) \"Number\"\n"
         "TeskSecureTextField (78, 72, 307, 24)\n"},
        {"numeric field", R"(<key>mainKeyword</key><string>QVCopies</string>
            <key>control_type</key><string>TextField_number</string><key>text</key><string>Copies</string>
            <key>defchoice</key><string>1</string><key>min</key><string>1</string><key>max</key><string>9999</string>
            <key>desc_text</key><string>(%@ - %@)</string>)",
         "TextField (42, 96, 358, 20) \"Copies\"\n"
         "TeskTextField (42, 72, 42, 24) \"1\"\n"
         "Stepper (84, 72, 24, 24)\n"
         "TextField (108, 72, 292, 24) \"(1 - 9999)\"\n"},
        {"numeric field with icon column and head label", R"(<key>mainKeyword</key><string>ImageShift</string>
            <key>control_type</key><string>TextField_number</string><key>text</key><string>Shift</string>
            <key>isEnabledIcon</key><true/><key>head_text</key><string>Front</string>
            <key>defchoice</key><string>0.0</string><key>min</key><string>-50.0</string><key>max</key><string>50.0</string>)",
         "ImageView (24, 72, 48, 48)\n"
         "TextField (126, 96, 322, 20) \"Shift\"\n"
         "TextField (90, 72, 36, 20) \"Front\"\n"
         "TeskTextField (126, 72, 49, 24) \"0.0\"\n"
         "Stepper (175, 72, 24, 24)\n"},
        {"slider without choices", R"(<key>mainKeyword</key><string>Density</string>
            <key>control_type</key><string>Slider</string><key>text</key><string>Density</string>
            <key>min_icon_text</key><string>Light</string><key>max_icon_text</key><string>Dark</string>)",
         "TextField (42, 96, 358, 20) \"Density\"\n"
         "Slider (48, 70, 308, 30)\n"
         "TextField (30, 62.4, 41.25, 20) \"Light\"\n"
         "TextField (367, 62.4, 33, 20) \"Dark\"\n"},
        {"slider with five choices and end icons", R"(<key>mainKeyword</key><string>Sharpness</string>
            <key>control_type</key><string>Slider</string><key>isEnabledIcon</key><true/>
            <key>min_icon</key><string>Sharpness_min</string><key>max_icon</key><string>Sharpness_max</string>
            <key>choices</key><array>
            <dict><key>choice</key><string>-2</string><key>text</key><string>-2</string></dict>
            <dict><key>choice</key><string>-1</string><key>text</key><string>-1</string></dict>
            <dict><key>choice</key><string>0</string><key>text</key><string>0</string></dict>
            <dict><key>choice</key><string>1</string><key>text</key><string>+1</string></dict>
            <dict><key>choice</key><string>2</string><key>text</key><string>+2</string></dict></array>)",
         "ImageView (356, 78, 24, 24)\n"
         "ImageView (24, 78, 24, 24)\n"
         "TextField (48, 52.8, 40, 20) \"-2\"\n"
         "TextField (121, 52.8, 40, 20) \"-1\"\n"
         "TextField (194, 52.8, 40, 20) \" 0\"\n"
         "TextField (267, 52.8, 40, 20) \"+1\"\n"
         "TextField (340, 52.8, 40, 20) \"+2\"\n"
         "Slider (48, 70, 308, 30)\n"},
        {"date pickers", R"(<key>mainKeyword</key><string>PrintAt</string>
            <key>control_type</key><string>DatePicker</string><key>text</key><string>Print At</string>)",
         "TextField (42, 96, 358, 20) \"Print At\"\n"
         "DatePicker (64, 72, 110, 24)\n"
         "DatePicker (214, 72, 95, 24)\n"
         "DatePicker (42, -83, 155, 155)\n"
         "DatePicker (197, -58, 130, 130)\n"},
        {"no type: group icon and title only", R"(<key>mainKeyword</key><string>Group</string>
            <key>isGroupMain</key><true/><key>groupTitle</key><string>Finishing</string><key>text</key><string>ignored</string>)",
         "ImageView (0, 96, 24, 24)\n"
         "TextField (24, 96, 376, 20) \"Finishing\"\n"},
    };
    for (const auto& c : cases) {
        // All descriptions meet the same expectation, so the case's name is needed to tell which
        // one failed.
        SCOPED_TRACE(c.name);
        auto control = buildControl(plistDict(c.description));
        EXPECT_EQ(listing(*control), c.expected);
    }
}

// The number of decimals is derived from how the two limits are written, and it fixes both the
// field's unit and the stepper's increment.
TEST(TeskUIBuild, NumericDecimalRule) {
    struct Case {
        const char* min;
        const char* max;
        unsigned unit;
        double increment;
    };
    // Units 0, 3, 4 and 5 stand for no, one, two and three decimals. 0.5 to 9.25 takes the two
    // decimals of the finer limit. A whole minimum with a fractional maximum, 0 to 99.9, takes
    // three, not one, whereas 0.5 to 99.9 takes one.
    const Case cases[] = {
        {"0.5", "9.25", 4, 0.01}, {"1", "9999", 0, 1},      {"0", "99.9", 5, 0.001},
        {"0.5", "99.9", 3, 0.1},  {"0.5", "9.125", 5, 0.001}, {"0.25", "9.75", 4, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " to " + c.max);
        auto control = buildControl(plistDict(std::string("<key>mainKeyword</key><string>N</string>"
                                                          "<key>control_type</key><string>TextField_number</string>"
                                                          "<key>min</key><string>") + c.min + "</string><key>max</key><string>" +
                                              c.max + "</string>"));
        // Stops the test here if the field is missing, as the next lines go through the pointer.
        ASSERT_TRUE(control->teskField());
        EXPECT_EQ(control->teskField()->unitCode(), c.unit);
        // One step changes the last decimal shown. The comparison is exact, so the increment has
        // to be the very double that the literal gives.
        EXPECT_EQ(control->stepperControl()->increment(), c.increment);
        EXPECT_EQ(control->teskField()->maxValue(), std::stod(c.max));
        // Field and stepper each keep a maximum of their own, and the two have to agree or the
        // arrows could step to a value the field refuses.
        EXPECT_EQ(control->stepperControl()->maxValue(), std::stod(c.max));
    }
}

// The height is worked out from the description's title, group line, choices and blank lines, and
// it is what places the next control below this one.
TEST(TeskUIBuild, ControlHeight) {
    // The choices are empty because only their number counts for the height.
    const std::string fourChoices =
        "<key>choices</key><array><dict/><dict/><dict/><dict/></array>";
    struct Case {
        const char* name;
        std::string description;
        double height;
    };
    // A line counts 24. The two-line box takes 48, or 72 with a group line, which appears even
    // when isGroupMain is false. Radio choices count 20 each: 4 x 20 + 24 for the title is 104,
    // and 80 with an empty title. The titled pop-up takes 24 + 24 and two blank lines of 24, 96 in
    // all. The date picker needs 24 + 155 = 179 with an empty title and one line more, 203, when
    // the title key is absent. The horizontal group and a control without a type report 0.
    const Case cases[] = {
        {"two-line check box", "<key>control_type</key><string>CheckBox</string><key>text</key><string>a\rb</string>", 48},
        {"two-line check box with a group line",
         "<key>control_type</key><string>CheckBox</string><key>text</key><string>a\rb</string>"
         "<key>isGroupMain</key><false/><key>groupTitle</key><string>G</string>",
         72},
        {"radio group of four with a title", "<key>control_type</key><string>RadioButton</string><key>text</key><string>T</string>" + fourChoices, 104},
        {"radio group of four, empty title", "<key>control_type</key><string>RadioButton</string><key>text</key><string></string>" + fourChoices, 80},
        {"horizontal radio group", "<key>control_type</key><string>HRadioButton</string>" + fourChoices, 0},
        {"titled text field with a group line",
         "<key>control_type</key><string>TextField_text</string><key>text</key><string>T</string>"
         "<key>isGroupMain</key><false/><key>groupTitle</key><string>G</string>",
         72},
        {"numeric field without title", "<key>control_type</key><string>TextField_number</string>", 24},
        {"titled pop-up with two blank lines",
         "<key>control_type</key><string>PopupButton</string><key>text</key><string>T</string><key>blank_line_count</key><integer>2</integer>",
         96},
        {"slider without title", "<key>control_type</key><string>Slider</string>", 24},
        {"date picker with empty title", "<key>control_type</key><string>DatePicker</string><key>text</key><string></string>", 179},
        {"date picker without title", "<key>control_type</key><string>DatePicker</string>", 203},
        {"no type with blank lines", "<key>blank_line_count</key><integer>3</integer>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildControl(plistDict("<key>mainKeyword</key><string>K</string>" + c.description))->getControlHeight(), c.height);
    }
}

// A parent check box with three children, the first two "holizontally".
std::shared_ptr<const Dict> rowFile() {
    // Children are looked up here by keyword. Loop names itself as a child, for the test of
    // cycles, and no entry is called Missing, so that name stands for a child that cannot be
    // found.
    return std::make_shared<const Dict>(plistDict(R"(
        <key>A</key><dict><key>mainKeyword</key><string>A</string><key>control_type</key><string>PopupButton</string>
            <key>holizontally</key><true/></dict>
        <key>B</key><dict><key>mainKeyword</key><string>B</string><key>control_type</key><string>PopupButton</string>
            <key>text</key><string>B</string><key>holizontally</key><true/></dict>
        <key>C</key><dict><key>mainKeyword</key><string>C</string><key>control_type</key><string>PopupButton</string>
            <key>isParagraph</key><true/></dict>
        <key>Loop</key><dict><key>mainKeyword</key><string>Loop</string><key>other_controls</key>
            <array><string>Loop</string><string>A</string></array></dict>)"));
}

TEST(TeskUIBuild, ChildRowsAndColumns) {
    // P itself takes the first column. The chain of horizontal children ends at C, which does not
    // carry the mark.
    auto parent = buildControl(plistDict(R"(<key>mainKeyword</key><string>P</string>
        <key>control_type</key><string>CheckBox</string><key>text</key><string>P</string>
        <key>other_controls</key><array><string>A</string><string>B</string><string>C</string><string>Missing</string></array>)"),
                               ui::Rect(0, 0, 300, 300), rowFile());
    // Missing has no description and is left out without a gap; the three others are built.
    ASSERT_EQ(parent->childControls().size(), 3u);
    // A and B share the parent's row as columns 1 and 2 of 3; C starts the next row
    // below B (offset 72 + B's height 48), indented by 18.
    std::vector<ui::Rect> frames;
    for (const auto& c : parent->childControls()) frames.push_back(c->frame());
    // The width 300 is divided by three columns, so A starts at 100 and B at 200. Both reach from
    // 300 - 72 = 228 up to the top. C starts at 300 - 120 + 18 = 198, and the order of the frames
    // is that of the child list.
    EXPECT_EQ(frames, (std::vector<ui::Rect>{ui::Rect(100, 228, 300, 72), ui::Rect(200, 228, 300, 72),
                                              ui::Rect(0, 300 - 120 + 18, 300, 54)}));
    // The lookup returns the child object itself, not a copy, and nullptr for a keyword that no
    // child has.
    EXPECT_EQ(parent->getChildTeskUI("B"), parent->childControls()[1]);
    EXPECT_EQ(parent->getChildTeskUI("Missing"), nullptr);
}

// A child without the horizontal mark opens a new row. The titled pop-up is 48 high, as B is in
// the test before, so C lands on the same frame.
TEST(TeskUIBuild, FirstChildBelowTheParent) {
    auto parent = buildControl(plistDict(R"(<key>mainKeyword</key><string>P</string>
        <key>control_type</key><string>PopupButton</string><key>text</key><string>P</string>
        <key>other_controls</key><array><string>C</string></array>)"),
                               ui::Rect(0, 0, 300, 300), rowFile());
    ASSERT_EQ(parent->childControls().size(), 1u);
    // offset 72 + the parent's 48.
    EXPECT_EQ(parent->childControls()[0]->frame(), ui::Rect(0, 300 - 120 + 18, 300, 54));
}

// Loop lists itself and then A. The entry for itself is skipped, without which building would
// never end, and the rest of the list is still built.
TEST(TeskUIBuild, CyclicChildrenStop) {
    // The dictionary returned by rowFile is a temporary, but it lives until the end of this
    // statement, so the pointer that dict gives is valid while it is used.
    auto loop = buildControl((*rowFile())["Loop"].dict() ? *(*rowFile())["Loop"].dict() : Dict{}, ui::Rect(0, 0, 300, 300),
                             rowFile());
    ASSERT_EQ(loop->childControls().size(), 1u);
    EXPECT_EQ(loop->childControls()[0]->mainKeyword(), "A");
}

// A control keeps the names of those who disable it and is enabled while that list is empty. Names
// make the calls independent: each caller withdraws only its own entry.
TEST(TeskUIBuild, EnablingWithDisablersAndEnablers) {
    auto c = buildControl(plistDict(R"(<key>mainKeyword</key><string>K</string><key>control_type</key><string>PopupButton</string>
        <key>text</key><string>T</string>)"));
    c->setEnabledFrom(false, "A");
    c->setEnabledFrom(false, "B");
    // A lets go, but B still stands on the list.
    c->setEnabledFrom(true, "A");
    EXPECT_FALSE(c->isEnabled());
    c->setEnabledFrom(true, "B");
    EXPECT_TRUE(c->isEnabled());

    // Logical sum: enabled while any enabler remains; it is one disabler among others.
    c->setEnabledPositivelyFrom(true, "X");
    c->setEnabledPositivelyFrom(true, "Y");
    // X withdraws while Y remains, and one enabler is enough.
    c->setEnabledPositivelyFrom(false, "X");
    EXPECT_TRUE(c->isEnabled());
    c->setEnabledPositivelyFrom(false, "Y");
    EXPECT_FALSE(c->isEnabled());
    // When the last enabler is gone, the whole sum enters the list of disablers under one fixed
    // name, neither X nor Y.
    EXPECT_EQ(c->disablerList(), std::vector<std::string>{"logical_sum_condition"});
    c->setEnabledFrom(false, "A");
    // X brings the sum back and its entry leaves the list, but A has been added meanwhile and
    // keeps the control disabled.
    c->setEnabledPositivelyFrom(true, "X");
    EXPECT_FALSE(c->isEnabled());

    // Acts on the parts directly: the pop-up is disabled and the title is drawn in the colour for
    // disabled text.
    c->setEnabled(false);
    EXPECT_EQ(c->popupButtonControl()->isEnabled(), false);
    // The title is created before the pop-up and is therefore the first subview.
    auto title = std::dynamic_pointer_cast<ui::TextField>(c->subviews()[0]);
    EXPECT_EQ(title->textColor(), ui::Color::disabledControlText());
    // Rebuilding keeps the lists.
    c->updateControl();
    // Only A is left, since the sum's entry went when X returned. The parts are made anew by the
    // update, while the list belongs to the control and outlives them.
    EXPECT_EQ(c->disablerList(), std::vector<std::string>{"A"});
}

// The default is the middle item, so tests can move the selection either way. The co-keyword
// differs from the main one, which shows under which name a post goes out.
const char* kPopup = R"(<key>mainKeyword</key><string>Tray</string><key>maincoKeyword</key><string>CoTray</string>
    <key>control_type</key><string>PopupButton</string><key>defchoice</key><string>T2</string>
    <key>choices</key><array>
    <dict><key>choice</key><string>T1</string><key>text</key><string>Tray 1</string></dict>
    <dict><key>choice</key><string>T2</string><key>text</key><string>Tray 2</string></dict>
    <dict><key>choice</key><string>T3</string><key>text</key><string>Tray 3</string></dict></array>)";

// A pop-up must not stay on an item that is disabled. It moves to one that is enabled and
// announces the move as if a person had chosen it.
TEST(TeskUIBuild, DisablingTheSelectedItemMovesAndAnnounces) {
    auto c = buildControl(plistDict(kPopup));
    PostRecord posts;
    // T2 is selected at this point and is disabled together with T1, which leaves T3 as the only
    // place to go.
    c->setEnabledByDictionary(Dict{{"T1", false}, {"T2", false}, {"T3", true}});
    EXPECT_EQ(c->getStringValue(), "T3");
    EXPECT_EQ(posts.take(), std::vector<std::string>{"CoTray {Paramater: T3}"});
    // Index 1 is T2: the item stays in the list and is only greyed out.
    EXPECT_FALSE(c->popupButtonControl()->itemAtIndex(1)->isEnabled());
    // The selected item stays enabled, so nothing moves and nothing is announced.
    c->setEnabledByDictionary(Dict{{"T3", true}});
    EXPECT_TRUE(posts.take().empty());
}

TEST(TeskUIBuild, PopupLists) {
    auto c = buildControl(plistDict(kPopup));
    auto titles = [&] { return c->popupButtonControl()->itemTitles(); };
    // Replaces the whole list. Each entry is a pair of the title shown and the value behind it, so
    // choosing by the value A selects Auto.
    c->setPopupButtonArray(Array{Array{"Manual", "M"}, Array{"Auto", "A"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Manual", "Auto"}));
    c->setStringValue("A");
    EXPECT_EQ(c->getStringValue(), "A");

    // Adding starts again from the description's own choices and not from the list on show, so
    // Manual and Auto are gone and Bypass follows the three trays.
    c->addPopupButtonArray(Array{Array{"Bypass", "BP"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Tray 1", "Tray 2", "Tray 3", "Bypass"}));
    c->setStringValue("BP");
    EXPECT_EQ(c->getStringValue(), "BP");

    // Removing also starts from the description, so Bypass disappears along with T2.
    c->removePopupButtonArray(Array{"T2"});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Tray 1", "Tray 3"}));
    c->setStringValue("T3");
    // T3 has moved from index 2 to index 1; the value still has to find its item after the shift.
    EXPECT_EQ(c->getStringValue(), "T3");

    SystemLog::Capture log;
    c->addPopupButtonArray(Array{});
    c->removePopupButtonArray(Array{});
    auto box = buildControl(plistDict("<key>mainKeyword</key><string>B</string><key>control_type</key><string>CheckBox</string>"));
    box->addPopupButtonArray(Array{Array{"x", "y"}});
    // One line for each refused call: adding an empty list, removing an empty list, and adding to
    // a check box, which has no list at all.
    EXPECT_EQ(log.text(), "##### Invalid list!\n##### Invalid list!\n##### Invalid list!\n");
    // The refused calls left the pop-up as the last valid one had made it.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Tray 1", "Tray 3"}));
}

TEST(TeskUIBuild, ActionsAnnounce) {
    // Created before the controls, unlike in the tests above, because the posts made while
    // building are part of what is checked.
    PostRecord posts;
    auto popup = buildControl(plistDict(kPopup));
    auto box = buildControl(plistDict(R"(<key>mainKeyword</key><string>Punch</string><key>control_type</key><string>CheckBox</string>
        <key>choices</key><array><dict><key>choice</key><string>True</string></dict><dict><key>choice</key><string>False</string></dict></array>)"));
    auto radio = buildControl(plistDict(R"(<key>mainKeyword</key><string>Mode</string><key>control_type</key><string>RadioButton</string>
        <key>choices</key><array><dict><key>choice</key><string>A</string></dict><dict><key>choice</key><string>B</string></dict></array>)"));
    auto number = buildControl(plistDict(R"(<key>mainKeyword</key><string>N</string><key>control_type</key><string>TextField_number</string>
        <key>min</key><string>0.0</string><key>max</key><string>10.0</string><key>defchoice</key><string>1.0</string>)"));
    auto field = buildControl(plistDict(R"(<key>mainKeyword</key><string>Job</string><key>control_type</key><string>TextField_text</string>
        <key>isEnabledButton</key><true/>)"));
    auto dates = buildControl(plistDict(R"(<key>mainKeyword</key><string>At</string><key>control_type</key><string>DatePicker</string>)"));
    auto slider = buildControl(plistDict(R"(<key>mainKeyword</key><string>S</string><key>control_type</key><string>Slider</string>)"));
    // Setting the default posts the bare main keyword, without a value and, for the pop-up, not
    // under its co-keyword. The order is that of building.
    EXPECT_EQ(posts.take(), (std::vector<std::string>{"Tray", "Punch", "Mode", "N", "Job", "At", "S"}));  // setDefault

    popup->popupButtonControl()->chooseItemAtIndex(0);
    box->checkboxControl()->performClick();
    // Row 1 is the second choice, B.
    radio->radioButtonMatrixControl()->clickCellAtRowColumn(1, 0);
    number->stepperControl()->clickUp();
    field->buttonControl()->performClick();
    // Index 2 is the third picker, the larger one on the left below the two in the first row. The
    // date is one day after the start of 1970, 86400 seconds.
    dates->getDatePickers()[2]->pickDate(Date{86400});
    slider->sliderControl()->slideTo(70);
    // The pop-up and the check box send the new value along, the pop-up under its co-keyword. The
    // others post only their keyword, so a listener has to ask the control for the value. The
    // button has a name of its own, the keyword with _Button added.
    EXPECT_EQ(posts.take(), (std::vector<std::string>{"CoTray {Paramater: T1}", "Punch {Paramater: True}", "Mode", "N",
                                                      "Job_Button", "At", "S"}));
    EXPECT_EQ(popup->value(), "T1");
    EXPECT_EQ(radio->value(), "B");
    // Limits written as 0.0 and 10.0 give one decimal, so a click adds 0.1 to the default 1.0.
    EXPECT_EQ(number->textControl()->stringValue(), "1.1");
    // The date was picked in another picker of the same control; the pickers are kept in step.
    EXPECT_EQ(dates->getDatePickers()[0]->dateValue().secondsSince1970, 86400);
    EXPECT_EQ(slider->getStringValue(), "70");
}

TEST(TeskUIBuild, StateIcons) {
    // Pop-up item icons are reduced to 16 points; the radio group icon follows the choice.
    auto popup = buildControl(plistDict(R"(<key>mainKeyword</key><string>DuplexMode</string>
        <key>control_type</key><string>PopupButton</string><key>isEnabledIcon</key><true/><key>choices</key><array>
        <dict><key>choice</key><string>None</string></dict><dict><key>choice</key><string>Missing</string></dict></array>)"));
    // The image is looked up by keyword and choice. The second item has none under its name and
    // simply stays without.
    ASSERT_TRUE(popup->popupButtonControl()->itemAtIndex(0)->image());
    EXPECT_EQ(popup->popupButtonControl()->itemAtIndex(0)->image()->size(), (ui::Size{16, 16}));
    EXPECT_EQ(popup->popupButtonControl()->itemAtIndex(1)->image(), nullptr);

    auto radio = buildControl(plistDict(R"(<key>mainKeyword</key><string>ColorMode</string>
        <key>control_type</key><string>RadioButton</string><key>isEnabledIcon</key><true/><key>default</key><string>Auto</string>
        <key>choices</key><array><dict><key>choice</key><string>Auto</string></dict><dict><key>choice</key><string>Color</string></dict>
        <dict><key>choice</key><string>Mono</string></dict></array>)"));
    // The icon is made before the matrix, so it is the first subview; the radio group has no title
    // here.
    auto iconView = std::dynamic_pointer_cast<ui::ImageView>(radio->subviews()[0]);
    // The cast gives an empty pointer for another kind of view, and the lines below go through
    // both pointers.
    ASSERT_TRUE(iconView && iconView->image());
    // The image name is the keyword and the chosen value joined by an underscore. The start value
    // comes from the key "default" here.
    EXPECT_EQ(iconView->image()->name(), "ColorMode_Auto");
    radio->radioButtonMatrixControl()->clickCellAtRowColumn(1, 0);
    EXPECT_EQ(iconView->image()->name(), "ColorMode_Color");
    radio->radioButtonMatrixControl()->clickCellAtRowColumn(2, 0);  // no image: the last one stays
    EXPECT_EQ(iconView->image()->name(), "ColorMode_Color");

    auto box = buildControl(plistDict(R"(<key>mainKeyword</key><string>PagePrintOnCenter</string>
        <key>control_type</key><string>CheckBox</string><key>isEnabledIcon</key><true/><key>defchoice</key><string>False</string>
        <key>choices</key><array><dict><key>choice</key><string>True</string></dict><dict><key>choice</key><string>False</string></dict></array>)"));
    // The box starts at False, so one click makes it True.
    box->checkboxControl()->performClick();
    // A check box holds an icon for each state in the same place and shows one at a time: the
    // first belongs to True, the second to False.
    EXPECT_EQ(listing(*box), "ImageView (0, 96, 24, 24)\nImageView (0, 96, 24, 24) hidden\nButton (42, 96, 358, 24)\n");
}

// The stepper takes over each accepted text at once, without waiting for the end of editing, so a
// click on an arrow continues from what has just been typed.
TEST(TeskUIBuild, StepperFollowsTyping) {
    // The field can only be edited inside a window.
    auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 400, 120));
    auto n = buildControl(plistDict(R"(<key>mainKeyword</key><string>N</string><key>control_type</key><string>TextField_number</string>
        <key>min</key><string>0</string><key>max</key><string>500</string><key>defchoice</key><string>1</string>)"));
    window->contentView()->addSubview(n);
    ASSERT_TRUE(n->textControl()->replaceText("42"));
    EXPECT_EQ(n->stepperControl()->doubleValue(), 42);
    // 501 has no more digits than the maximum 500, so it is the value and not the length that
    // refuses it.
    EXPECT_FALSE(n->textControl()->replaceText("501"));  // above the maximum: refused
    // A refused text does not reach the stepper, which stays at the last accepted number.
    EXPECT_EQ(n->stepperControl()->doubleValue(), 42);
}

// Hiding works on the parts, one by one, while the view that holds them stays visible.
TEST(TeskUIBuild, HidingKeepsTheControlsOwnView) {
    auto c = buildControl(plistDict(R"(<key>mainKeyword</key><string>PagePrintOnCenter</string>
        <key>control_type</key><string>CheckBox</string><key>isEnabledIcon</key><true/><key>defchoice</key><string>True</string>
        <key>choices</key><array><dict><key>choice</key><string>True</string></dict><dict><key>choice</key><string>False</string></dict></array>)"));
    c->setHidden(true);
    EXPECT_TRUE(c->isHidden());
    // Asks the base class by name, because the control answers isHidden from its own state. The
    // two answers differ on purpose.
    EXPECT_FALSE(c->ui::View::isHidden());
    // Both icons are hidden now, so showing the control again cannot just reverse every mark: it
    // has to work out from the box's state which icon to bring back.
    EXPECT_EQ(listing(*c), "ImageView (0, 96, 24, 24) hidden\nImageView (0, 96, 24, 24) hidden\nButton (42, 96, 358, 24) hidden\n");
    c->setHidden(false);
    // Only the icon of the box's state comes back.
    EXPECT_EQ(listing(*c), "ImageView (0, 96, 24, 24)\nImageView (0, 96, 24, 24) hidden\nButton (42, 96, 358, 24)\n");
    // The same hiding can be asked for in the description and is in force as soon as the control
    // is built.
    auto hiddenAtBuild = buildControl(plistDict(R"(<key>mainKeyword</key><string>J</string><key>control_type</key><string>TextField_text</string>
        <key>text</key><string>T</string><key>isHidden</key><true/>)"));
    EXPECT_EQ(listing(*hiddenAtBuild), "TextField (42, 96, 358, 20) \"T\" hidden\nTeskTextField (42, 72, 343, 24) hidden\n");
    // Hides the input and leaves its title in view, in contrast to isHidden just above.
    auto targetOnly = buildControl(plistDict(R"(<key>mainKeyword</key><string>J</string><key>control_type</key><string>TextField_text</string>
        <key>text</key><string>T</string><key>isTargetOnlyHidden</key><true/>)"));
    EXPECT_EQ(listing(*targetOnly), "TextField (42, 96, 358, 20) \"T\"\nTeskTextField (42, 72, 343, 24) hidden\n");
}

TEST(TeskUIBuild, MalformedDescriptionsBuildWhatTheyCan) {
    // Each description breaks an assumption the building might make: a value of another type than
    // expected, choices that are plain strings or too few to set labels apart, limits such as
    // 1e400 that no double can hold, negative counts, and a default that is no date or no choice.
    // The last has no keyword or type but names Loop as a child, which in turn lists itself.
    const char* cases[] = {
        // wrong types everywhere
        R"(<key>mainKeyword</key><integer>5</integer><key>control_type</key><string>PopupButton</string>
           <key>text</key><array/><key>choices</key><dict/><key>head_text_width</key><string>x</string>
           <key>other_controls</key><string>A</string><key>isHidden</key><array/>)",
        // fewer choices than the type needs
        R"(<key>mainKeyword</key><string>C</string><key>control_type</key><string>CheckBox</string>
           <key>defchoice</key><string>True</string><key>choices</key><array><string>True</string></array>)",
        R"(<key>mainKeyword</key><string>S</string><key>control_type</key><string>Slider</string>
           <key>choices</key><array><dict><key>choice</key><string>only</string></dict></array>)",
        R"(<key>mainKeyword</key><string>R</string><key>control_type</key><string>RadioButton</string>
           <key>choices</key><array/><key>default</key><string>x</string>)",
        // huge and negative numbers
        R"(<key>mainKeyword</key><string>N</string><key>control_type</key><string>TextField_number</string>
           <key>min</key><string>-1e400</string><key>max</key><string>1e400</string><key>blank_line_count</key><integer>-3</integer>
           <key>max_digit</key><integer>-9</integer>)",
        R"(<key>mainKeyword</key><string>D</string><key>control_type</key><string>DatePicker</string>
           <key>defchoice</key><string>now-x</string><key>min</key><string>1e300</string>)",
        // no main keyword, no type
        R"(<key>other_controls</key><array><string>Loop</string></array>)",
    };
    for (const char* description : cases) {
        SCOPED_TRACE(description);
        // The file is passed along so that the child names in the descriptions can be looked up.
        auto c = buildControl(plistDict(description), ui::Rect(0, 0, 300, 300), rowFile());
        // The results of the reading calls are not compared. What counts is that each call
        // returns, whatever parts the control ended up with.
        c->getStringValue();
        // For most of these controls True is neither a choice nor a number, so this also tries a
        // value that does not fit.
        c->setStringValue("True");
        c->getControlHeight();
        c->getSelectedOptionText();
        c->setHidden(true);
        c->setEnabled(false);
        // Comes last because the calls before it need the parts. Afterwards no subview may remain,
        // including the child controls.
        c->controlRemoveAll();
        EXPECT_TRUE(c->subviews().empty());
    }
}

}  // namespace
}  // namespace halden
