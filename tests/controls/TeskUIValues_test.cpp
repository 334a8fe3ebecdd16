// Values of declarative controls: reading and writing each type, defaults and their
// notice, option texts, the print option snapshot, date values, the UI description
// file and its localisation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/TeskTextField.h"
#include "controls/TeskUI.h"
#include "controls/TeskUITestSupport.h"
#include "platform/RunLoop.h"
#include "platform/SystemLog.h"
#include "ui/DatePicker.h"
#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Slider.h"
#include "support/ScratchDir.h"

namespace halden {
namespace {

using controls_test::buildControl;
using controls_test::plistDict;
using controls_test::PostRecord;

// A fragment of a dict body without a control_type, so each test splices it after its own keys.
// The literals join into one string.
const char* kTwoChoices =
    "<key>choices</key><array><dict><key>choice</key><string>True</string><key>text</key><string>On</string></dict>"
    "<dict><key>choice</key><string>False</string><key>text</key><string>Off</string></dict></array>";

// Inversion touches only the state of the box. With isInvert set, writing "True" shows the off
// state, yet the value still reads back as "True" and the option text stays "On".
TEST(TeskUIValues, CheckBoxWithAndWithoutInvert) {
    struct Case {
        bool invert;
        const char* written;
        int shownState;
    };
    const Case cases[] = {{false, "True", ui::kOnState}, {false, "False", ui::kOffState},
                          {true, "True", ui::kOffState}, {true, "False", ui::kOnState}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.invert ? "inverted, " : "") + c.written);
        auto box = buildControl(plistDict(std::string("<key>mainKeyword</key><string>B</string>"
                                                      "<key>control_type</key><string>CheckBox</string><key>isInvert</key>") +
                                          (c.invert ? "<true/>" : "<false/>") + kTwoChoices));
        box->setStringValue(c.written);
        EXPECT_EQ(box->checkboxControl()->state(), c.shownState);
        // Dropping the stored value makes the next read depend on the box itself, so an inverted
        // box in the off state has to be turned back into "True".
        box->setValue(std::nullopt);
        EXPECT_EQ(box->getStringValue(), c.written);
        // The std::string wrapper is needed because written is a const char*; a bare == would
        // compare addresses instead of characters.
        EXPECT_EQ(box->getSelectedOptionText(), std::string(c.written) == "True" ? "On" : "Off");
        box->setStringValue("Maybe");  // no choice carries it: unchanged
        EXPECT_EQ(box->checkboxControl()->state(), c.shownState);
    }
}

// T1 appears twice on purpose, at indexes 0 and 2 around the default T2, so that a search for the
// first match and a search for the last one give different answers.
const char* kPopup = R"(<key>mainKeyword</key><string>Tray</string><key>control_type</key><string>PopupButton</string>
    <key>defchoice</key><string>T2</string><key>choices</key><array>
    <dict><key>choice</key><string>T1</string><key>text</key><string>Tray 1</string></dict>
    <dict><key>choice</key><string>T2</string><key>text</key><string>Tray 2</string></dict>
    <dict><key>choice</key><string>T1</string><key>text</key><string>Tray 1 again</string></dict></array>)";

TEST(TeskUIValues, PopupKeepsAnUnsupportedValue) {
    auto popup = buildControl(plistDict(kPopup));
    EXPECT_EQ(popup->getStringValue(), "T2");
    // T9 is not among the choices, so the selection stays on T2 and T9 is only remembered as the
    // unsupported value. The next write that matches a choice clears it.
    popup->setStringValue("T9");
    EXPECT_EQ(popup->getStringValue(), "T2");
    EXPECT_EQ(popup->getUnsportValue(), "T9");
    EXPECT_EQ(popup->getSelectedOptionText(), "Tray 2");
    popup->setStringValue("T1");  // the last matching item stays selected
    EXPECT_EQ(popup->getUnsportValue(), std::nullopt);
    EXPECT_EQ(popup->popupButtonControl()->indexOfSelectedItem(), 2);
    // The text lookup takes the first match, "Tray 1", although selecting T1 lands on the last one
    // at index 2. Code that pairs the two must not expect them to name the same item.
    EXPECT_EQ(popup->getOptionText("T1"), "Tray 1");
    EXPECT_EQ(popup->getOptionText("T9"), std::nullopt);
}

// The choice A is given twice here as well, but for a radio group getOptionText() answers with the
// later text, "First again", unlike the popup above.
TEST(TeskUIValues, RadioGroup) {
    auto radio = buildControl(plistDict(R"(<key>mainKeyword</key><string>Mode</string><key>control_type</key><string>RadioButton</string>
        <key>default</key><string>B</string><key>choices</key><array>
        <dict><key>choice</key><string>A</string><key>text</key><string>First</string></dict>
        <dict><key>choice</key><string>B</string><key>text</key><string>Second</string></dict>
        <dict><key>choice</key><string>A</string><key>text</key><string>First again</string></dict></array>)"));
    EXPECT_EQ(radio->getStringValue(), "B");
    EXPECT_EQ(radio->getOptionText("A"), "First again");

    radio->setStringValue("Z");  // no choice: every button off, previous value kept by reading
    EXPECT_EQ(radio->getUnsportValue(), "Z");
    EXPECT_EQ(radio->radioButtonMatrixControl()->selectedCell(), nullptr);
    // setValue() stores the value without touching the buttons: reading gives "B" while no cell is
    // selected, hence no selected option text. setStringValue() is the call that also moves the
    // selection.
    radio->setValue("B");
    EXPECT_EQ(radio->getStringValue(), "B");
    EXPECT_EQ(radio->getSelectedOptionText(), std::nullopt);

    // A matched value is applied again on the next modal-panel pass.
    radio->setStringValue("B");
    EXPECT_EQ(radio->getUnsportValue(), std::nullopt);
    // Switching the cell of B off by hand undoes the immediate effect of the write, so only the
    // work queued for the modal-panel mode can bring it back on.
    radio->radioButtonMatrixControl()->cells()[1]->setState(ui::kOffState);
    RunLoop::main().drain(RunLoop::kModalPanelMode);
    EXPECT_EQ(radio->radioButtonMatrixControl()->cells()[1]->state(), ui::kOnState);
    EXPECT_EQ(radio->getSelectedOptionText(), "Second");
}

// A written number takes on the decimals the field already works with: "2" sent to a field showing
// "1.5" becomes "2.0", and "3.5" sent to one showing "1.25" becomes "3.50". Text, value and
// stepper have to agree afterwards.
TEST(TeskUIValues, NumericFieldKeepsItsDecimals) {
    struct Case {
        const char* min;
        const char* max;
        const char* shown;
        const char* written;
        const char* expected;
    };
    const Case cases[] = {
        {"0.0", "10.0", "1.5", "2", "2.0"},
        {"0.0", "10.0", "1.5", "2.5", "2.5"},
        {"0", "10", "3", "4", "4"},
        {"0.00", "10.00", "1.25", "3.5", "3.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " receives " + c.written);
        auto n = buildControl(plistDict(std::string("<key>mainKeyword</key><string>N</string><key>control_type</key>"
                                                    "<string>TextField_number</string><key>min</key><string>") +
                                        c.min + "</string><key>max</key><string>" + c.max + "</string><key>defchoice</key><string>" +
                                        c.shown + "</string>"));
        EXPECT_EQ(n->textControl()->stringValue(), c.shown);
        n->setStringValue(c.written);
        EXPECT_EQ(n->textControl()->stringValue(), c.expected);
        EXPECT_EQ(n->getStringValue(), c.expected);
        EXPECT_EQ(n->stepperControl()->doubleValue(), std::stod(c.expected));
    }
    // No defchoice is given here, so the only decimals in the description are those of min and
    // max. With "0.0" and "10.0" the double 3 is shown as "3.0".
    auto n = buildControl(plistDict("<key>mainKeyword</key><string>N</string><key>control_type</key><string>TextField_number</string>"
                                    "<key>min</key><string>0.0</string><key>max</key><string>10.0</string>"));
    n->setDoubleValue(3);
    EXPECT_EQ(n->textControl()->stringValue(), "3.0");
}

TEST(TeskUIValues, Sliders) {
    // Without choices the slider carries the number itself, starting at 50 with an upper end of
    // 100.
    auto plain = buildControl(plistDict("<key>mainKeyword</key><string>S</string><key>control_type</key><string>Slider</string>"));
    EXPECT_EQ(plain->getStringValue(), "50");
    plain->setStringValue("37");
    EXPECT_EQ(plain->getStringValue(), "37");
    EXPECT_EQ(plain->sliderControl()->maxValue(), 100);

    auto stepped = buildControl(plistDict(R"(<key>mainKeyword</key><string>S</string><key>control_type</key><string>Slider</string>
        <key>defchoice</key><string>hi</string><key>choices</key><array>
        <dict><key>choice</key><string>lo</string></dict><dict><key>choice</key><string>mid</string></dict>
        <dict><key>choice</key><string>hi</string></dict></array>)"));
    // With choices the slider position is an index into them: lo is 0, mid is 1 and hi is 2, and
    // reading maps the position back to the choice.
    EXPECT_EQ(stepped->sliderControl()->doubleValue(), 2);
    EXPECT_EQ(stepped->getStringValue(), "hi");
    stepped->setStringValue("mid");
    EXPECT_EQ(stepped->getStringValue(), "mid");
    // A string that matches no choice leaves the position where it was, so the slider still reads
    // "mid".
    stepped->setStringValue("none");
    EXPECT_EQ(stepped->getStringValue(), "mid");
}

TEST(TeskUIValues, DateValues) {
    using namespace std::chrono;
    // Taken once, before the pickers are built. Each control works out its own "now" a little
    // later, which is why the relative cases below get a tolerance of 5 seconds and the absolute
    // ones none.
    double now = duration<double>(system_clock::now().time_since_epoch()).count();
    struct Case {
        const char* value;
        double offset;  // from now, or from 1970 when absolute
        bool absolute;
    };
    const Case cases[] = {{"now-3600", -3600, false}, {"now", 0, false}, {"now+86400", 86400, false},
                          {"0", 0, true}, {"1700000000", 1700000000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto picker = buildControl(plistDict(std::string("<key>mainKeyword</key><string>D</string><key>control_type</key>"
                                                         "<string>DatePicker</string><key>defchoice</key><string>") +
                                             c.value + "</string>"));
        double expected = c.absolute ? c.offset : now + c.offset;
        double got = std::stod(*picker->getStringValue());
        EXPECT_NEAR(got, expected, c.absolute ? 0 : 5);
        // Whatever pickers the control is made of, each must hold exactly the date that the string
        // value reports.
        for (const auto& p : picker->getDatePickers()) EXPECT_EQ(p->dateValue().secondsSince1970, got);
    }
    // The fraction is cut off, not rounded; rounding would give 86401.
    EXPECT_EQ(TeskUI::datePickerDictionaryValueToStringValue("86400.9"), "86400");
}

TEST(TeskUIValues, SetDefaultAlwaysAnnounces) {
    // The record has to exist before the control is built, since a notice posted while building
    // counts too. The two expected lines cover building and setDefault() together, even though the
    // field has no default at all.
    PostRecord posts;
    auto field = buildControl(plistDict("<key>mainKeyword</key><string>Job</string><key>control_type</key><string>TextField_text</string>"));
    EXPECT_EQ(field->getDefault(), std::nullopt);
    field->setDefault();
    EXPECT_EQ(posts.take(), (std::vector<std::string>{"Job", "Job"}));
    auto withEmpty = buildControl(plistDict("<key>mainKeyword</key><string>J</string><key>defchoice</key><string></string>"
                                            "<key>default</key><string>x</string>"));
    EXPECT_EQ(withEmpty->getDefault(), std::nullopt);
    // default is used when the description has no defchoice key. The control above has both keys
    // and reports no default, so default does not step in there.
    auto byDefault = buildControl(plistDict("<key>mainKeyword</key><string>J</string><key>default</key><string>x</string>"));
    EXPECT_EQ(byDefault->getDefault(), "x");
}

TEST(TeskUIValues, ChildrenFollowTheEnableChoice) {
    auto file = std::make_shared<const Dict>(plistDict(R"(
        <key>H</key><dict><key>mainKeyword</key><string>H</string><key>control_type</key><string>PopupButton</string></dict>
        <key>I</key><dict><key>mainKeyword</key><string>I</string><key>control_type</key><string>TextField_text</string></dict>)"));
    auto punch = buildControl(plistDict(std::string(R"(<key>mainKeyword</key><string>Punch</string><key>control_type</key><string>CheckBox</string>
        <key>other_controls</key><array><string>H</string><string>I</string></array>
        <key>other_controls_enable_choice</key><string>True</string>)") + kTwoChoices),
                              ui::Rect(0, 0, 400, 300), file);
    // An assertion that stops the test, because the loops below would pass without checking
    // anything if the list of children were empty.
    ASSERT_EQ(punch->childControls().size(), 2u);
    punch->setStringValue("False");
    for (const auto& child : punch->childControls()) EXPECT_FALSE(child->isEnabled());
    punch->setStringValue("True");
    for (const auto& child : punch->childControls()) EXPECT_TRUE(child->isEnabled());
}

// A keyword counts as a checkbox here when it has a True or False default and exactly two choices.
// "Three" has the default but three choices, "Text" has no choices, and both come out as
// "unknown", as does a missing keyword.
TEST(TeskUIValues, DescriptionQueries) {
    Dict file = plistDict(std::string(R"(<key>Box</key><dict><key>defchoice</key><string>False</string>)") + kTwoChoices +
                          R"(</dict><key>Three</key><dict><key>defchoice</key><string>True</string><key>choices</key>
                          <array><dict/><dict/><dict/></array></dict><key>Text</key><dict><key>defchoice</key><string>x</string></dict>)");
    EXPECT_EQ(TeskUI::getMainKeywordTypeKeyword(file, "Box"), "checkbox");
    EXPECT_EQ(TeskUI::getMainKeywordTypeKeyword(file, "Three"), "unknown");
    EXPECT_EQ(TeskUI::getMainKeywordTypeKeyword(file, "Text"), "unknown");
    EXPECT_EQ(TeskUI::getMainKeywordTypeKeyword(file, "Missing"), "unknown");

    auto bare = buildControl(plistDict("<key>mainKeyword</key><string>K</string><key>text</key><string>a\rb\rc</string>"));
    // -1 tells a description without a choices key from one with an empty array, which gives 0
    // further down.
    EXPECT_EQ(bare->getChoicesCount(), -1);
    EXPECT_EQ(bare->lineCount(), 3u);
    EXPECT_EQ(bare->getStringValue(), std::nullopt);
    EXPECT_TRUE(bare->isEnabled());
    EXPECT_TRUE(bare->isHidden());
    auto empty = buildControl(plistDict("<key>mainKeyword</key><string>K</string><key>choices</key><array/>"));
    EXPECT_EQ(empty->getChoicesCount(), 0);

    auto field = buildControl(plistDict("<key>mainKeyword</key><string>Job</string><key>control_type</key><string>TextField_text</string>"
                                        "<key>text_for_message</key><string>Job Name</string><key>max_digit</key><integer>0</integer>"));
    EXPECT_EQ(field->mainKeywordText(), "Job Name");
    // A max_digit of 0 does not mean that nothing can be typed: the limit becomes 256.
    EXPECT_EQ(field->teskField()->digitLimit(), 256u);
    EXPECT_EQ(field->teskField()->unitCode(), 10u);
    // The result is true when the field passes the check. An enabled field without text fails,
    // text makes it pass, and a disabled field passes even when its text is empty.
    EXPECT_FALSE(field->isEmptycheck());
    field->setStringValue("x");
    EXPECT_TRUE(field->isEmptycheck());
    field->setStringValue("");
    field->setEnabled(false);
    EXPECT_TRUE(field->isEmptycheck());
}

// The control is never given a description, so it has no box. Reading then falls back to 1,
// writing does nothing visible, and each of the two calls logs one line.
TEST(TeskUIValues, CheckBoxOperationsWithoutABox) {
    SystemLog::Capture log;
    TeskUI bare;
    EXPECT_EQ(bare.checkBoxState(), 1);
    bare.setCheckBoxState(true);
    EXPECT_EQ(log.text(), "###checkbox object is invalid\n###checkbox object is invalid\n");
}

TEST(TeskUIValues, PrintOptionSnapshot) {
    auto box = buildControl(plistDict(std::string("<key>mainKeyword</key><string>Punch</string><key>control_type</key>"
                                                  "<string>CheckBox</string>") + kTwoChoices));
    // The snapshot is static and so shared by all controls; each control picks its entry by main
    // keyword. The boolean true arrives as the string "True", which selects the matching choice
    // and switches the box on.
    TeskUI::setUpdateWithPrintOption(Dict{{"Punch", true}});
    EXPECT_TRUE(box->updateWithPrintOption());
    EXPECT_EQ(box->getOldValue(), "True");
    EXPECT_EQ(box->checkboxControl()->state(), ui::kOnState);
    TeskUI::setUpdateWithPrintOption(Dict{{"Other", "x"}});
    EXPECT_FALSE(box->updateWithPrintOption());
    // Taking the snapshot away makes the update report false, just like a snapshot without the
    // keyword. It also keeps this test's values from reaching later tests through the shared
    // state.
    TeskUI::setUpdateWithPrintOption(std::nullopt);
    EXPECT_FALSE(box->updateWithPrintOption());
}

// A host bundle whose Info.plist names its UI description file, holding a pane bundle
// with a "UI.plist" of its own.
struct BundleTree {
    // Members are initialised in the order of declaration, so root must stay ahead of host, and
    // host ahead of pane, because each path is built from the one before it.
    test::ScratchDir root{"tesk-ui"};
    std::filesystem::path host = root / "Host.plugin";
    std::filesystem::path pane = host / "Contents/PlugIns/Pane.bundle";
    BundleTree() {
        std::filesystem::create_directories(host / "Contents/Resources");
        std::filesystem::create_directories(pane / "Contents/Resources");
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on return. An existing file is replaced, and its directory must already exist.
    static void write(const std::filesystem::path& p, const std::string& dictBody) {
        std::ofstream(p) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << dictBody << "</dict></plist>";
    }
};

// The files are added step by step while the same open pane bundle is asked again, so each answer
// has to follow what is on disk at that moment.
TEST(TeskUIValues, UIDescriptionFileLookup) {
    BundleTree t;
    BundleTree::write(t.pane / "Contents/Resources/UI.plist", "<key>Own</key><dict/>");
    auto pane = Bundle::open(t.pane.string());
    EXPECT_EQ(TeskUI::uiDescriptionFilePath(pane.get()), (t.pane / "Contents/Resources/UI.plist").string());

    // The host now names a description file that does not exist yet, so the pane's own UI.plist is
    // still the answer. Only once UISetting.plist is written does the host's file take precedence.
    BundleTree::write(t.host / "Contents/Info.plist", "<key>QVPOD</key><string>UISetting</string>");
    EXPECT_EQ(TeskUI::uiDescriptionFilePath(pane.get()), (t.pane / "Contents/Resources/UI.plist").string());
    BundleTree::write(t.host / "Contents/Resources/UISetting.plist", "<key>Host</key><dict/>");
    auto path = TeskUI::uiDescriptionFilePath(pane.get());
    EXPECT_EQ(path, (t.host / "Contents/Resources/UISetting.plist").string());
    auto file = TeskUI::readUIDescriptionFile(*path);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->contains("Host"));

    EXPECT_EQ(TeskUI::uiDescriptionFilePath(nullptr), std::nullopt);
    auto sample = controls_test::sampleBundle();
    EXPECT_EQ(TeskUI::uiDescriptionFilePath(sample.get()),
              std::filesystem::path(HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources/UISetting.plist")
                  .lexically_normal()
                  .string());
}

TEST(TeskUIValues, TextsComeFromThePaneBundlesUITable) {
    const char* previous = std::getenv("LANGUAGE");
    // Copied before setenv(), because the pointer returned by getenv() may no longer be valid once
    // the environment changes.
    std::string saved = previous ? previous : "";
    ::setenv("LANGUAGE", "ja", 1);
    // The sample bundle is one static object shared by the tests, so texts cached under another
    // language must be dropped for the new setting to take effect.
    controls_test::sampleBundle()->clearCaches();
    auto c = buildControl(plistDict(R"(<key>mainKeyword</key><string>Fold</string><key>control_type</key><string>PopupButton</string>
        <key>text</key><string>Fold</string><key>text_Finishing</key><string>Z-Fold</string><key>text_for_message</key><string>Staple</string>
        <key>choices</key><array><dict><key>choice</key><string>Z</string><key>text</key><string>Z-Fold</string></dict>
        <dict><key>choice</key><string>N</string><key>text</key><string>Untranslated</string></dict></array>)"));
    EXPECT_EQ(c->title(), "折り");
    EXPECT_EQ(c->mainKeywordText(), "ステープル");
    // A text without an entry in the table is shown as written, as "Untranslated" is here.
    EXPECT_EQ(c->popupButtonControl()->itemTitles(), (std::vector<std::string>{"Z折り", "Untranslated"}));
    // The name passed in selects the text_Finishing key in place of text, and that text is
    // translated as well: "Z-Fold" becomes "Z折り".
    c->updateControl("Finishing");
    EXPECT_EQ(c->title(), "Z折り");
    if (previous) {
        ::setenv("LANGUAGE", saved.c_str(), 1);
    } else {
        ::unsetenv("LANGUAGE");
    }
    // Cleared a second time, after the environment is restored, so that later tests do not get the
    // Japanese texts from the shared bundle.
    controls_test::sampleBundle()->clearCaches();
}

}  // namespace
}  // namespace halden
