// PPD-bound controls over a small real PPD: filling, reading and setting each control kind,
// numbered profile items, display texts with their fallbacks, the default option keyword
// and the current profile.
#include "panes/PpdBoundControls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Common/Util/EncryptUtil.h"
#include "Common/Util/LengthFormatter.h"
#include "favorites/PreferenceFixture.h"
#include "options/PpdFile.h"
#include "platform/Bundle.h"
#include "platform/Language.h"
#include "platform/PrincipalBundle.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "support/ScratchDir.h"

namespace halden {
namespace {

using testing::writeBytes;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Slider and radio group: three choices. QVCheck: a pick-one check box. QVBool: a boolean
// option. QVProfile: numbered choices whose titles differ from their keywords. ColorModel
// with the CMYK2 choice that replaces a CMYK1 default.
const char* kPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*PCFileName: "FIXTURE.PPD"
*Manufacturer: "Fixture"
*ModelName: "Fixture"
*ShortNickName: "Fixture"
*NickName: "Fixture"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*OpenUI *QVLevel/Level: PickOne
*DefaultQVLevel: A
*QVLevel A/Alpha: ""
*QVLevel B/Beta: ""
*QVLevel C/Gamma: ""
*CloseUI: *QVLevel
*OpenUI *QVCheck/Check: PickOne
*DefaultQVCheck: Off
*QVCheck Off/Off: ""
*QVCheck On/On: ""
*CloseUI: *QVCheck
*OpenUI *QVBool/Switch: Boolean
*DefaultQVBool: False
*QVBool True/Yes: ""
*QVBool False/No: ""
*CloseUI: *QVBool
*OpenUI *QVProfile/Profile: PickOne
*DefaultQVProfile: None
*QVProfile None/No profile: ""
*QVProfile Profile1/Slot 1: ""
*QVProfile Profile2/Slot 2: ""
*QVProfile Profile3/Slot 3: ""
*CloseUI: *QVProfile
*OpenUI *ColorModel/Color Mode: PickOne
*DefaultColorModel: CMYK1
*ColorModel CMYK1/Colour: ""
*ColorModel CMYK2/Colour (fine): ""
*ColorModel Gray/Grayscale: ""
*CloseUI: *ColorModel
)PPD";

// The three hooks answer what the test gives them; profile updates are recorded.
class TestControls : public PpdBoundControls {
public:
    // Null stands for a printer without a PPD; tests replace or clear it between calls.
    std::shared_ptr<PpdFileExt> ppd;
    // Empty until a test fills it, which is the state without any default settings.
    std::optional<Dict> defaults;
    Strings profileUpdates;

protected:
    std::shared_ptr<PpdFileExt> ppdInformation() override { return ppd; }
    std::optional<Dict> defaultSettings() override { return defaults; }
    // Keeps the path instead of informing panes, so the tests can check what was announced and how
    // often.
    void updateProfilesOfAllBundles(const std::string& path) override { profileUpdates.push_back(path); }
};

class PpdBoundControlsTest : public ::testing::Test {
protected:
    test::ScratchDir scratch{"halden-ppdbound"};
    // Initialised from scratch, so it must stay declared after it: members are constructed in
    // declaration order.
    fs::path root = scratch.path();
    TestControls controls;
    std::shared_ptr<Bundle> pane;
    // The secure-field test encrypts and decrypts with the same literal, so both places have to
    // change together.
    Settings::Scoped key{"scrambler-key", Value("ABCDEFGHIJKLMNOPQRST")};

    void SetUp() override {
        // Fixes the language before any bundle is opened or text looked up, so the en.lproj
        // strings written below apply whatever the machine's own settings are.
        Language::setPreferredLanguages({"en"});
        writeBytes(root / "fixture.ppd", kPpd);
        controls.ppd = PpdFileExt::createWithContentsOfFile((root / "fixture.ppd").string());
        ASSERT_NE(controls.ppd, nullptr);
        // The translation "Profil" differs from the keyword stem "Profile", which lets the tests
        // tell a translated title from an untranslated keyword.
        pane = writeBundle("Pane.bundle", Dict{{"Zed", "Zed from the pane"}, {"Profile", "Profil"},
                                               {"QVUnknown", "Unknown option"}});
        // Serves as the second place to look for a text, after the pane's own bundle.
        SetNSBundleForLocalizedString(writeBundle("Panel.plugin", Dict{{"Why", "Why from the panel"}}));
    }
    // Both settings are process-wide and would otherwise reach the next test.
    void TearDown() override {
        SetNSBundleForLocalizedString(nullptr);
        Language::setPreferredLanguages({});
    }

    // Builds a minimal bundle whose only content is an Info.plist and one English strings table,
    // then opens it. The folders have to exist before the files are written.
    std::shared_ptr<Bundle> writeBundle(const std::string& name, const Dict& strings) {
        fs::path contents = root / name / "Contents";
        fs::create_directories(contents / "Resources" / "en.lproj");
        PropertyList::writeFile((contents / "Info.plist").string(), Value(Dict{{"CFBundleDevelopmentRegion", "en"}}));
        PropertyList::writeFile((contents / "Resources" / "en.lproj" / "Localizable.strings").string(), Value(strings));
        return Bundle::open((root / name).string());
    }

    static Strings titles(const ui::PopUpButton& popUp) { return popUp.itemTitles(); }
    // Reads the keywords stored behind the items, since the titles alone do not show which PPD
    // choice an item stands for.
    static Strings keywords(const ui::PopUpButton& popUp) {
        Strings out;
        for (const auto& item : popUp.itemArray())
            out.push_back(PpdBoundControls::representedObjectOfMenuItemForKey(item, kOptionKeywordKey).stringValue());
        return out;
    }
};

TEST_F(PpdBoundControlsTest, PopUpListsThePpdChoicesAndKeepsItsSelectionOnUnknownValues) {
    auto popUp = std::make_shared<ui::PopUpButton>();
    // Must be gone after filling: building replaces the old items and does not append to them.
    popUp->addItemWithTitle("stale");
    controls._buildControlForKeyTitle(popUp, "QVLevel", std::nullopt);
    EXPECT_EQ(titles(*popUp), (Strings{"Alpha", "Beta", "Gamma"}));
    // Each item carries both keywords, so a selected item can be read without going back to the
    // PPD. Index 1 is the second choice, "B".
    EXPECT_EQ(popUp->itemAtIndex(1)->representedObject(), Value(Dict{{"optionKeyword", "B"}, {"mainKeyword", "QVLevel"}}));
    EXPECT_FALSE(popUp->autoenablesItems());

    PpdBoundControls::_setValueToControlValue(popUp, Value("C"));
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(popUp), Value("C"));
    // "Z" is not among the choices, so the selection made just before has to survive.
    PpdBoundControls::_setValueToControlValue(popUp, Value("Z"));
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(popUp), Value("C"));

    // A boolean value selects the item of "True" or "False".
    auto boolean = std::make_shared<ui::PopUpButton>();
    controls._buildControlForKeyTitle(boolean, "QVBool", std::nullopt);
    PpdBoundControls::_setValueToControlValue(boolean, Value(false));
    // False is turned into the keyword "False", whose title in the PPD is "No".
    EXPECT_EQ(boolean->titleOfSelectedItem(), "No");

    // An option the PPD lacks leaves the pop-up as it was.
    controls._buildControlForKeyTitle(popUp, "QVMissing", std::nullopt);
    EXPECT_EQ(titles(*popUp), (Strings{"Alpha", "Beta", "Gamma"}));
}

TEST_F(PpdBoundControlsTest, SliderLeftEndIsTheLastChoice) {
    auto slider = std::make_shared<ui::Slider>();
    controls._buildControlForKeyTitle(slider, "QVLevel", std::string("Level"));
    // Three choices give positions 0 to 2 with a step of 1 and one tick mark each.
    EXPECT_EQ(slider->minValue(), 0);
    EXPECT_EQ(slider->maxValue(), 2);
    EXPECT_EQ(slider->altIncrementValue(), 1);
    EXPECT_EQ(slider->numberOfTickMarks(), 3);
    EXPECT_TRUE(slider->allowsTickMarkValuesOnly());
    // The aliases are kept in PPD order although the positions run the other way.
    EXPECT_EQ(slider->cell()->representedObject()["optionAliases"], Value(Array{"Alpha", "Beta", "Gamma"}));

    struct Case { long position; const char* keyword; };
    // The choice index is the maximum minus the position: position 0 gives 2 - 0 = 2, the third
    // choice "C", and position 2 gives index 0, "A".
    for (const Case& c : {Case{0, "C"}, Case{1, "B"}, Case{2, "A"}}) {
        SCOPED_TRACE(c.keyword);
        slider->setIntValue(c.position);
        EXPECT_EQ(PpdBoundControls::_getValueFromControl(slider), Value(c.keyword));
        // Moves the knob off the expected position first, so a setter that did nothing would be
        // caught.
        slider->setIntValue(c.position == 0 ? 1 : 0);
        PpdBoundControls::_setValueToControlValue(slider, Value(c.keyword));
        EXPECT_EQ(slider->intValue(), c.position);
    }
    PpdBoundControls::_setValueToControlValue(slider, Value("Z"));
    // The loop ended with the knob at 2, and an unknown keyword leaves it there.
    EXPECT_EQ(slider->intValue(), 2);

    // Without a title the slider gets its range but no keywords to read.
    auto untitled = std::make_shared<ui::Slider>();
    controls._buildControlForKeyTitle(untitled, "QVLevel", std::nullopt);
    // The range comes from the number of PPD choices alone and so does not need the title.
    EXPECT_EQ(untitled->maxValue(), 2);
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(untitled), Value());
}

TEST_F(PpdBoundControlsTest, CheckBoxesReadAndSetTheirChoices) {
    auto pickOne = ui::Button::checkBox("Check");
    controls._buildControlForKeyTitle(pickOne, "QVCheck", std::nullopt);
    // The stored list tells a pick-one box from a boolean one: here index 0 is the off keyword and
    // index 1 the on keyword, whereas the boolean box below stores no list.
    EXPECT_EQ(pickOne->cell()->representedObject(),
              Value(Dict{{"mainKeyword", "QVCheck"}, {"optionKeywords", Value(Array{"Off", "On"})}}));
    auto boolean = ui::Button::checkBox("Switch");
    controls._buildControlForKeyTitle(boolean, "QVBool", std::nullopt);
    EXPECT_EQ(boolean->cell()->representedObject(), Value(Dict{{"mainKeyword", "QVBool"}}));

    pickOne->setState(ui::kOnState);
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(pickOne), Value("On"));
    pickOne->setState(ui::kOffState);
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(pickOne), Value("Off"));
    boolean->setState(ui::kOnState);
    // A boolean option reads as a true boolean value, not as the text "True"; setting accepts
    // either form, as the cases below show.
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(boolean), Value(true));

    struct Case { const char* name; std::shared_ptr<ui::Button> button; Value value; int state; };
    const Case cases[] = {
        {"pick-one On", pickOne, Value("On"), ui::kOnState},
        {"pick-one Off", pickOne, Value("Off"), ui::kOffState},
        {"pick-one outside the choices", pickOne, Value("Maybe"), ui::kOffState},
        {"boolean True", boolean, Value("True"), ui::kOnState},
        {"boolean other text", boolean, Value("Yes"), ui::kOffState},
        {"boolean object", boolean, Value(true), ui::kOnState},
        {"boolean number 0", boolean, Value(0), ui::kOffState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite state, so each case has to change the button to pass. This
        // matters most for values that merely fall back to off, such as "Maybe", or "Yes", which
        // is the title and not the keyword.
        c.button->setState(c.state == ui::kOnState ? ui::kOffState : ui::kOnState);
        PpdBoundControls::_setValueToControlValue(c.button, c.value);
        EXPECT_EQ(c.button->state(), c.state);
    }

    // A choice list of one entry reads as nothing and sets the button off.
    auto single = ui::Button::checkBox("Single");
    // With one entry there is no pair of off and on keywords to choose from.
    single->cell()->setRepresentedObject(Dict{{"mainKeyword", "QVOne"}, {"optionKeywords", Value(Array{"Only"})}});
    // On beforehand, so the switch to off at the end is a visible change.
    single->setState(ui::kOnState);
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(single), Value());
    PpdBoundControls::_setValueToControlValue(single, Value("Only"));
    EXPECT_EQ(single->state(), ui::kOffState);
}

TEST_F(PpdBoundControlsTest, RadioGroupFillsCellsRowByRow) {
    // Four cells for three choices, which leaves the last cell over.
    auto matrix = std::make_shared<ui::Matrix>(ui::Rect{}, ui::MatrixMode::Radio, nullptr, 2, 2);
    matrix->cellAtRowColumn(1, 1)->setTitle("spare");
    controls._buildControlForKeyTitle(matrix, "QVLevel", std::nullopt);
    Strings cellTitles;
    for (const auto& cell : matrix->cells()) cellTitles.push_back(cell->title());
    EXPECT_EQ(cellTitles, (Strings{"Alpha", "Beta", "Gamma", "spare"}));
    // Choices fill the columns of a row before the next row begins: with two columns, index 2
    // lands in row 1, column 0.
    EXPECT_EQ(matrix->cellAtRowColumn(1, 0)->representedObject(), Value("C"));

    // "B" has index 1, so it selects row 0, column 1.
    PpdBoundControls::_setValueToControlValue(matrix, Value("B"));
    EXPECT_EQ(matrix->selectedRow(), 0);
    EXPECT_EQ(matrix->selectedColumn(), 1);
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(matrix), Value("B"));
}

TEST_F(PpdBoundControlsTest, SecureFieldIsAlwaysScrambled) {
    auto secure = std::make_shared<ui::SecureTextField>();
    controls._buildControlForKeyTitle(secure, "QVPassword", std::string("Password"));
    EXPECT_EQ(secure->cell()->representedObject(), Value(Dict{{"title", "Password"}, {"mainKeyword", "QVPassword"}}));

    // The empty password is included because it too must come out scrambled and not as an empty
    // text.
    for (const std::string text : {"", "s3cret"}) {
        SCOPED_TRACE(text);
        secure->setStringValue(text);
        Value read = PpdBoundControls::_getValueFromControl(secure);
        // Fatal, because the next lines dereference the string.
        ASSERT_TRUE(read.isString());
        // The scrambled text has two characters plus two for each input character: 2 for the empty
        // text and 14 for the six characters of "s3cret".
        EXPECT_EQ(read.string()->size(), 2 + 2 * text.size());
        EXPECT_EQ(decryptString("ABCDEFGHIJKLMNOPQRST", *read.string()), text);
    }

    // The opposite direction: a stored scrambled value is shown decrypted in the field.
    PpdBoundControls::_setValueToControlValue(secure, Value(*encryptString("ABCDEFGHIJKLMNOPQRST", "pin42")));
    EXPECT_EQ(secure->stringValue(), "pin42");

    // Without a configured key nothing is read or shown in the clear.
    Settings::Scoped noKey{"scrambler-key", Value("")};
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(secure), Value());
    PpdBoundControls::_setValueToControlValue(secure, Value("00"));
    // A value that cannot be decrypted leaves the earlier content in place and does not clear it.
    EXPECT_EQ(secure->stringValue(), "pin42");
}

TEST_F(PpdBoundControlsTest, TextFieldShowsStringsNumbersAndStoredEscapes) {
    auto field = std::make_shared<ui::TextField>();
    controls._buildControlForKeyTitle(field, "QVName", std::nullopt);
    // Without a title nothing is attached to the field; the second call, which has one, stores
    // both title and keyword.
    EXPECT_EQ(field->cell()->representedObject(), Value());
    controls._buildControlForKeyTitle(field, "QVName", std::string("Name"));
    EXPECT_EQ(field->cell()->representedObject(), Value(Dict{{"title", "Name"}, {"mainKeyword", "QVName"}}));

    PpdBoundControls::_setValueToControlValue(field, Value(12));
    // Numbers are shown as text and come back as a string, so the number type is lost on the way.
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(field), Value("12"));
    PpdBoundControls::_setValueToControlValue(field, Value(true));
    // A boolean is no text to show, so the field still holds the earlier "12".
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(field), Value("12"));

    // A field with an escaping formatter turns the stored escapes back into text; one with
    // a plain formatter shows the stored text as it is.
    auto escaping = MaxBytesFormatterWithEscape::setMaxBytesFormatterMaxBytes(field, 40);
    // The replacement works in both directions: setting turns "&amp;" into "&", and reading turns
    // it back, so the stored form survives a round trip.
    escaping->replaceTo("&", "&amp;");
    PpdBoundControls::_setValueToControlValue(field, Value("A&amp;B"));
    EXPECT_EQ(field->stringValue(), "A&B");
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(field), Value("A&amp;B"));

    auto plain = std::make_shared<ui::TextField>();
    MaxBytesFormatter::setMaxBytesFormatterMaxBytes(plain, 40);
    PpdBoundControls::_setValueToControlValue(plain, Value("A&amp;B"));
    EXPECT_EQ(plain->stringValue(), "A&amp;B");
}

TEST_F(PpdBoundControlsTest, OtherKindsAndMissingArgumentsAreLeftAlone) {
    auto stepper = std::make_shared<ui::Stepper>();
    controls._buildControlForKeyTitle(stepper, "QVLevel", std::string("Level"));
    // A stepper is not among the supported kinds, so building attaches nothing and reading gives
    // an empty value instead of failing.
    EXPECT_EQ(stepper->cell()->representedObject(), Value());
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(stepper), Value());
    EXPECT_EQ(PpdBoundControls::_getValueFromControl(nullptr), Value());

    auto popUp = std::make_shared<ui::PopUpButton>();
    popUp->addItemWithTitle("kept");
    // Two reasons to leave the pop-up alone are tried on it in turn: first no keyword, then no
    // PPD. Either must return before the existing item is removed.
    controls._buildControlForKeyTitle(popUp, "", std::nullopt);
    controls.ppd = nullptr;
    controls._buildControlForKeyTitle(popUp, "QVLevel", std::nullopt);
    EXPECT_EQ(titles(*popUp), (Strings{"kept"}));

    // An item without an alias is still added, but with an empty title and no keywords behind it.
    PpdBoundControls::addMenuItemMainKeywordOptionAliasOptionKeyword(popUp, "QVLevel", "", "A");
    EXPECT_EQ(titles(*popUp), (Strings{"kept", ""}));
    EXPECT_EQ(popUp->lastItem()->representedObject(), Value());
}

TEST_F(PpdBoundControlsTest, ProfileItemsContinueFromTheLastItem) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> existing;  // keyword, title
        // The highest number the pop-up should end up with, not how many items to add.
        long lastNo;
        Strings keywords;
        Strings titles;
    };
    // Numbering resumes after the number in the last item's keyword, and the text before that
    // number is kept. After "Profile3" with title "Profile 3" and a limit of 5, items 4 and 5
    // follow. A last keyword without digits counts as 0 with no text to keep, so "None" is
    // followed by a bare "1". Only an empty pop-up uses the format, and then its title stem is
    // translated by the pane.
    const Case cases[] = {
        {"empty pop-up starts from the format", {}, 2, {"Profile1", "Profile2"}, {"Profil1", "Profil2"}},
        {"continues after Profile3",
         {{"None", "None"}, {"Profile3", "Profile 3"}},
         5,
         {"None", "Profile3", "Profile4", "Profile5"},
         {"None", "Profile 3", "Profile 4", "Profile 5"}},
        {"title without the number", {{"Profile1", "First"}}, 2, {"Profile1", "Profile2"}, {"First", "2"}},
        {"already complete", {{"Profile2", "Profile 2"}}, 2, {"Profile2"}, {"Profile 2"}},
        {"last keyword without a digit", {{"None", "None"}}, 1, {"None", "1"}, {"None", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto popUp = std::make_shared<ui::PopUpButton>();
        for (const auto& [keyword, title] : c.existing)
            PpdBoundControls::addMenuItemMainKeywordOptionAliasOptionKeyword(popUp, "QVProfile", title, keyword);
        // The translated title and the keyword part ways here: the keyword keeps "Profile" while
        // the pane supplies "Profil".
        PpdBoundControls::_addProfileItemControlLastNoOptionBundle("QVProfile", popUp, c.lastNo, "Profile%d", pane);
        EXPECT_EQ(keywords(*popUp), c.keywords);
        EXPECT_EQ(titles(*popUp), c.titles);
    }

    // Every pop-up of a pane's profile information, run twice, gains its items once.
    auto popUp = std::make_shared<ui::PopUpButton>();
    // The limit is given as the text "3" and has to be understood as a number.
    ProfileUiInformations informations{{"QVProfile", ProfileUiInfo{"Profile%d", Value("3"), popUp, "Name%d"}}};
    PpdBoundControls::_addProfileItemsForProfileUiInformationsBundle(informations, pane);
    // The second run finds "Profile3" as the last item, which already meets the limit, so nothing
    // is added.
    PpdBoundControls::_addProfileItemsForProfileUiInformationsBundle(informations, pane);
    EXPECT_EQ(keywords(*popUp), (Strings{"Profile1", "Profile2", "Profile3"}));
}

TEST_F(PpdBoundControlsTest, DisplayTextsFallBackAndNameProfiles) {
    // There is no Name2, so that slot can show what a profile without a name looks like.
    writeBytes(root / "current.profile", "Name1=Proof\nName7=Poster\n");
    controls._setProfilePath((root / "current.profile").string());
    auto profileDictionary = controls.dictionaryOfCurrentProfile();
    ASSERT_TRUE(profileDictionary);
    // The name format turns a profile number into the dictionary key: profile 7 is looked up as
    // "Name7".
    ProfileUiInformations profiles{{"QVProfile", ProfileUiInfo{"Profile%d", Value(9), nullptr, "Name%d"}}};

    struct Case {
        const char* name;
        const char* mainKeyword;
        const char* optionKeyword;
        bool withBundle;
        bool withProfiles;
        bool withDictionary;
        std::optional<std::string> expected;
    };
    // The first rows follow the order of the sources: PPD alias, pane bundle, panel bundle, then
    // the keyword itself. Without a bundle the search ends after the PPD. The profile rows number
    // from the PPD's last choice, so "Slot 3" yields "Slot 7" for Profile7; with a dictionary the
    // text becomes number, hyphen and name, as in "7-Poster", and for a slot without a name only
    // "2-".
    const Case cases[] = {
        {"PPD alias", "QVLevel", "B", true, false, false, "Beta"},
        {"pane bundle string", "QVLevel", "Zed", true, false, false, "Zed from the pane"},
        {"panel string when the pane has none", "QVLevel", "Why", true, false, false, "Why from the panel"},
        {"untranslated keyword", "QVLevel", "Nope", true, false, false, "Nope"},
        {"nothing without PPD alias or bundle", "QVLevel", "Zed", false, false, false, std::nullopt},
        {"missing option keyword", "QVLevel", "", true, false, false, std::nullopt},
        {"profile title from the PPD's last choice", "QVProfile", "Profile7", true, true, false, "Slot 7"},
        {"profile name from the dictionary", "QVProfile", "Profile1", true, true, true, "1-Proof"},
        {"profile beyond the PPD named too", "QVProfile", "Profile7", true, true, true, "7-Poster"},
        {"profile without a name", "QVProfile", "Profile2", true, true, true, "2-"},
        {"choice without a number keeps its alias", "QVProfile", "None", true, true, true, "No profile"},
        {"without profile information", "QVProfile", "Profile1", true, false, true, "Slot 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pane controller and print options stay empty throughout, so PPD, bundles and profile
        // data alone decide the text.
        auto text = controls._optionAliasForOptionKeywordBundlePaneControllerPrintOptionProfileUiInfoProfileDictionary(
            c.mainKeyword, c.optionKeyword, c.withBundle ? pane : nullptr, nullptr, std::nullopt,
            c.withProfiles ? &profiles : nullptr, c.withDictionary ? profileDictionary : std::nullopt);
        EXPECT_EQ(text, c.expected);
    }

    // Without PPD choices the numbering comes from the keyword and the bundle's title.
    controls.ppd = nullptr;
    // The number 4 is taken from the keyword and joined to the pane's translation of the stem,
    // "Profil", in place of the alias passed in.
    EXPECT_EQ(controls._optionAliasForProfileOptionKeywordOptionAliasBundlePaneControllerProfileUiInfoProfileDictionary(
                  "QVProfile", "Profile4", std::string("Profile4"), pane, nullptr, &profiles, std::nullopt),
              "Profil4");
}

TEST_F(PpdBoundControlsTest, MainAliasFromThePpdOrTheBundle) {
    // The PPD answers here, so no bundle is needed.
    EXPECT_EQ(controls._mainAliasBundlePaneController("QVLevel", nullptr, nullptr), "Level");
    EXPECT_EQ(controls._mainAliasBundlePaneController("QVUnknown", pane, nullptr), "Unknown option");
    // With neither a PPD entry nor a bundle the result is empty; the keyword is not handed back as
    // a substitute.
    EXPECT_EQ(controls._mainAliasBundlePaneController("QVUnknown", nullptr, nullptr), std::nullopt);
}

TEST_F(PpdBoundControlsTest, DefaultOptionKeywordPrefersCmyk2WhenOffered) {
    // No defaults are set yet, so there is nothing to choose from, even though the PPD names a
    // default of its own.
    EXPECT_EQ(controls._defaultOptionKeyword("ColorModel"), Value());
    controls.defaults = Dict{{"ColorModel", "CMYK1"}, {"QVLevel", "B"}};
    // The stored default "CMYK1" gives way to "CMYK2" because the PPD offers that choice; other
    // options, as below, return their default unchanged.
    EXPECT_EQ(controls._defaultOptionKeyword("ColorModel"), Value("CMYK2"));
    EXPECT_EQ(controls._defaultOptionKeyword("QVLevel"), Value("B"));

    std::string withoutCmyk2 = kPpd;
    // The slash limits the search to the line defining the choice. Replacing five characters by
    // five keeps the slash, the title and the rest of the PPD intact.
    withoutCmyk2.replace(withoutCmyk2.find("CMYK2/"), 5, "CMYK3");
    writeBytes(root / "nocmyk2.ppd", withoutCmyk2);
    controls.ppd = PpdFileExt::createWithContentsOfFile((root / "nocmyk2.ppd").string());
    ASSERT_NE(controls.ppd, nullptr);
    // With the choice gone from the PPD, the same stored default is returned as it is.
    EXPECT_EQ(controls._defaultOptionKeyword("ColorModel"), Value("CMYK1"));
}

TEST_F(PpdBoundControlsTest, ProfilePathTellsThePanesAndReadsTheFile) {
    // Before any path is set there is no profile to read.
    EXPECT_EQ(controls.dictionaryOfCurrentProfile(), std::nullopt);
    writeBytes(root / "a.profile", "Name1=Proof\n");
    controls._setProfilePath((root / "a.profile").string());
    // Setting the path announces it to the panes exactly once, with the same path that is kept as
    // current.
    EXPECT_EQ(controls.profileUpdates, (Strings{(root / "a.profile").string()}));
    EXPECT_EQ(controls.currentProfilePath(), (root / "a.profile").string());
    EXPECT_EQ(controls.dictionaryOfCurrentProfile(), (Dict{{"Name1", "Proof"}}));

    // A profile file that has gone away reads as no profile.
    fs::remove(root / "a.profile");
    // The path is still set, so this also shows that the file is read anew on request and not
    // served from an earlier result.
    EXPECT_EQ(controls.dictionaryOfCurrentProfile(), std::nullopt);
}

}  // namespace
}  // namespace halden
