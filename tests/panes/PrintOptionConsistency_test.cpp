/*
 * Checks the rules that turn a print option dictionary into alert keys, first as plain data and
 * then through the alert that a presenter receives. The first tests need no bundle: page range
 * texts go to the syntax check, and dictionaries go through keysOf to be compared with whole key
 * lists, order included. The fixture tests after them install a scripted presenter and the sample
 * bundle's strings, which are state shared by the process, so what SetUp installs TearDown has to
 * put back. The ordered key list serves both parts, as the expected rule order and as the list of
 * strings to look up.
 */
#include "panes/PrintOptionConsistency.h"

#include <gtest/gtest.h>

#include "platform/Language.h"
#include "platform/PrincipalBundle.h"
#include "ui/Presenter.h"

namespace halden {
namespace {

using Keys = std::vector<std::string>;

// The keys come back as a vector, so the comparisons below also fail on a wrong order or a doubled
// key.
Keys keysOf(const Dict& printOption) { return PrintOptionConsistency::consistencyAlertKeys(printOption); }

// Result 0 accepts the text, 1 reports a number above 200000, and 2 reports a malformed or
// descending text. The results 1 and 2 become the "_MaxPage" and "_Incorrect" endings of the alert
// keys.
TEST(PrintOptionConsistency, PageRangeSyntax) {
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"1-5,7,9-12", 0},
        {"5-3", 2},
        {"3,1", 2},          // order runs over all parts
        {"1--4", 2},
        {"1,,3", 2},         // an empty part
        {"1,", 2},
        {"", 2},
        {"0", 2},
        {"abc", 2},
        {"9-abc", 2},        // the letters read as 0, below 9
        {"200000", 0},
        {"200001", 1},
        {"-200001", 1},      // the absolute value counts
        {"1-200001", 1},     // the limit is judged before the order
        {"300000,1", 1},
        {"99999999999999999999999", 1},
        {"3-", 0},           // open range
        {"-5", 0},
        {"2-2,2", 0},        // equal neighbours
        {" 4, 6", 0},        // leading blanks as the platform reads numbers
    };
    for (const auto& c : cases) {
        // All rows share one expectation, so the trace is what tells which text failed.
        SCOPED_TRACE(c.text);
        // The long row of nines does not fit a 64-bit integer and still has to give 1, so a number
        // that overflows may not wrap back into the allowed range.
        EXPECT_EQ(PrintOptionConsistency::checkPageRangeForSpecialToner(c.text), c.result);
    }
}

// Every trigger set, no required entry: one key per rule in rule order (the two CMYK
// profile rules compare different types, so only the DeviceLink one fires).
const Dict kAllTriggers = {
    {"SecPrint", Value("True")},
    {"MailNotifyJobEnd", Value("True")},
    {"AuthJob", Value("True")},
    {"QVInputSlot", Value("TrayStk")},
    {"PhysicalPageRangeMode", Value("Appoint")},
    {"RecordDiv", Value("Copy")},
    {"RecordSpec", Value("True")},
    {"LogicalPageRangeMode", Value("Appoint")},
    {"BlankPapersFrontTray", Value("TrayStk")},
    {"BlankPapersBackTray", Value("TrayStk")},
    {"SeparatorsTray", Value("TrayStk")},
    {"ImpositionMode", Value("Template")},
    {"Imposition1stTray", Value("TrayStk")},
    {"ImpositionVariablePrintMode", Value("UseForm")},
    {"ImpositionPaginationMode", Value("Template")},
    {"ImpositionWaterMark", Value("True")},
    {"PaginationMode", Value("Template")},
    {"VariablePrintMode", Value("UseForm")},
    {"WaterMark", Value("True")},
    {"ColorPatch", Value("True")},
    {"OptionMemo", Value("True")},
    {"UserDefineMemo", Value("True")},
    {"MemoComment", Value("True")},
    {"CmykColorCorrection", Value("True")},
    {"CmykColorCorrectionProfileType", Value("DeviceLink")},
    {"RgbColorCorrection", Value("True")},
    {"RgbImageCcMode", Value("Custom")},
    {"SpotColorCorrection", Value("True")},
    {"SpotColorCorrectionProfile", Value("Profile")},
    {"RenderingProfile", Value("False")},
    {"ImageUserAdjust", Value("True")},
    {"ImageTonerCurve", Value("True")},
    {"TextUserAdjust", Value("True")},
    {"TextTonerCurve", Value("True")},
    {"ImageCalibrationType", Value("File")},
    {"TextCalibrationType", Value("File")},
    {"ReplaceColorSettings", Value("True")},
    {"TrappingProcessMode", Value("Template")},
};

// Each key is "Alert_" plus the name of the entry that would satisfy the rule. A new rule needs
// its trigger above and its key here at the rule's own position. Alert_CmykImageProfileName is
// absent because the triggers choose DeviceLink; it has a row of its own further down.
const Keys kAllKeysInOrder = {
    "Alert_SecPrintPassword", "Alert_MailAddress", "Alert_AuthJobUserId", "Alert_StkName",
    "Alert_PhysicalPageRange", "Alert_RecordSpecNumber", "Alert_LogicalPageRange", "Alert_BlankPapersFrontStkName",
    "Alert_BlankPapersBackStkName", "Alert_SeparatorsStkName", "Alert_ImpositionTemplate",
    "Alert_Imposition1stStkName", "Alert_ImpositionFormName", "Alert_ImpositionPaginationTemplate",
    "Alert_ImpositionWaterMarkName", "Alert_PaginationTemplate", "Alert_FormName", "Alert_WaterMarkName",
    "Alert_ColorPatchFile", "Alert_OptionMemoFile", "Alert_UserDefineMemoFile", "Alert_MemoCommentContent",
    "Alert_CmykDeviceLinkProfile", "Alert_RgbImageCcModeCustomName", "Alert_SpotColorCorrectionProfileName",
    "Alert_RenderingProfileName", "Alert_ImageUserAdjustName", "Alert_ImageTonerCurveName",
    "Alert_TextUserAdjustName", "Alert_TextTonerCurveName", "Alert_ImageCalibration", "Alert_TextCalibration",
    "Alert_ReplaceColorSettingsName", "Alert_TrappingProcessFile",
};

TEST(PrintOptionConsistency, EveryRuleFiresInTableOrderAndIsSatisfiedByItsEntry) {
    EXPECT_EQ(keysOf(kAllTriggers), kAllKeysInOrder);

    // The triggers stay set in the copy, so an empty result can only come from the entries added
    // to it.
    Dict filled = kAllTriggers;
    for (const char* key :
         {"SecPrintPassword", "MailAddress", "AuthJobUserId", "StkName", "BlankPapersFrontStkName",
          "BlankPapersBackStkName", "SeparatorsStkName", "ImpositionTemplate", "Imposition1stStkName",
          "ImpositionFormName", "ImpositionPaginationTemplate", "ImpositionWaterMarkName", "PaginationTemplate",
          "FormName", "WaterMarkName", "ColorPatchFile", "OptionMemoFile", "UserDefineMemoFile", "MemoCommentContent",
          "CmykDeviceLinkProfile", "RgbImageCcModeCustomName", "SpotColorCorrectionProfileName",
          "RenderingProfileName", "ImageUserAdjustName", "ImageTonerCurveName", "TextUserAdjustName",
          "TextTonerCurveName", "ImageCalibration", "TextCalibration", "ReplaceColorSettingsName",
          "TrappingProcessFile"}) {
        // For these entries a non-empty text is enough; what it says does not matter to the check.
        filled.set(key, Value("x"));
    }
    // These three are parsed as page ranges, where letters such as "abc" give result 2, so a
    // filler text would swap the missing-entry key for an "_Incorrect" one.
    for (const char* range : {"PhysicalPageRange", "RecordSpecNumber", "LogicalPageRange"}) {
        filled.set(range, Value("1-3"));
    }
    EXPECT_EQ(keysOf(filled), Keys{});
    // An absent trigger counts as not set, even for RenderingProfile, whose rule fires on "False".
    EXPECT_EQ(keysOf(Dict{}), Keys{});
}

// Each row sets only the entries it is about and lists the complete result, so it also shows that
// the other rules stay silent. Text triggers match "True" exactly, while a real boolean true
// counts as well.
TEST(PrintOptionConsistency, TriggersAndTheirExceptions) {
    struct Case {
        const char* name;
        Dict printOption;
        Keys keys;
    } cases[] = {
        {"empty password", {{"SecPrint", Value("True")}, {"SecPrintPassword", Value("")}}, {"Alert_SecPrintPassword"}},
        {"lower-case true is no trigger", {{"SecPrint", Value("true")}}, {}},
        {"switched off", {{"MailNotifyJobEnd", Value("False")}}, {}},
        {"boolean left by the panel", {{"SecPrint", Value(true)}}, {"Alert_SecPrintPassword"}},
        {"login user id type needs no id", {{"AuthJob", Value("True")}, {"AuthJobUserIdType", Value("Login")}}, {}},
        {"ID user id type", {{"AuthJob", Value("True")}, {"AuthJobUserIdType", Value("ID")}}, {"Alert_AuthJobUserId"}},
        {"empty user id type", {{"AuthJob", Value("True")}, {"AuthJobUserIdType", Value("")}}, {"Alert_AuthJobUserId"}},
        {"record division off", {{"RecordDiv", Value("Off")}, {"RecordSpec", Value("True")}}, {}},
        {"record division without spec", {{"RecordDiv", Value("Copy")}, {"RecordSpec", Value("False")}}, {}},
        {"custom imposition template",
         {{"ImpositionMode", Value("Custom")}, {"ImpositionMode_ImpositionCustomMode", Value("Template")}},
         {"Alert_ImpositionTemplate"}},
        {"CMYK image profile",
         {{"CmykColorCorrection", Value("True")}, {"CmykColorCorrectionProfileType", Value("Profile")}},
         {"Alert_CmykImageProfileName"}},
        {"CMYK correction off",
         {{"CmykColorCorrection", Value("False")}, {"CmykColorCorrectionProfileType", Value("DeviceLink")}},
         {}},
        {"rendering profile type", {{"RenderingProfileType", Value("Custom")}}, {"Alert_RenderingProfileName"}},
        {"standard rendering profile",
         {{"RenderingProfile", Value("True")}, {"RenderingProfileType", Value("PrinterStandard")}},
         {}},
        {"page ranges",
         {{"PhysicalPageRangeMode", Value("Appoint")}, {"PhysicalPageRange", Value("5-3")},
          {"RecordDiv", Value("Copy")}, {"RecordSpec", Value("True")}, {"RecordSpecNumber", Value("1-200001")},
          {"LogicalPageRangeMode", Value("Appoint")}, {"LogicalPageRange", Value("1-5,7")}},
         {"Alert_PhysicalPageRange_Incorrect", "Alert_RecordSpecNumber_MaxPage"}},
        {"page range mode all", {{"LogicalPageRangeMode", Value("All")}, {"LogicalPageRange", Value("x")}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the "page ranges" row "5-3" descends and gives the "_Incorrect" key, "1-200001"
        // passes the limit and gives "_MaxPage", and "1-5,7" gives no key. The bare key without an
        // ending is kept for a range that is missing altogether, as the first table test expects.
        EXPECT_EQ(keysOf(c.printOption), c.keys);
    }
}

// The check through the sample bundle's strings, as the Detailed Settings dialog runs it.
class ConsistencyAlert : public ::testing::Test {
protected:
    void SetUp() override {
        // setPresenter hands back the presenter it replaces, which is kept so that TearDown can
        // reinstall it.
        previous_ = ui::Application::shared().setPresenter(presenter_);
        bundle_ = Bundle::open(std::string(HALDEN_SOURCE_DIR) + "/resources/Halden.plugin");
        ASSERT_TRUE(bundle_);
        SetNSBundleForLocalizedString(bundle_);
    }
    // The caches are cleared after the language is reset; otherwise string tables read in a test's
    // language could be served to a later one.
    void TearDown() override {
        SetNSBundleForLocalizedString(nullptr);
        Language::setPreferredLanguages({});
        bundle_->clearCaches();
        ui::Application::shared().setPresenter(previous_);
    }
    // GoogleTest builds a new fixture object for each test, so the list of recorded alerts starts
    // empty every time.
    std::shared_ptr<ui::ScriptedPresenter> presenter_ = std::make_shared<ui::ScriptedPresenter>();
    std::shared_ptr<ui::Presenter> previous_;
    std::shared_ptr<Bundle> bundle_;
    PrintOptionConsistency check_;
};

TEST_F(ConsistencyAlert, OneAlertHoldsEveryMessageInRuleOrder) {
    Language::setPreferredLanguages({"en"});
    // The mail entry is written first on purpose: the expected text has the password message
    // first, so the order must come from the rules and not from the dictionary.
    Dict printOption = {{"MailNotifyJobEnd", Value("True")}, {"SecPrint", Value("True")}};
    // The copy proves that the check only reads the options and fills nothing in.
    const Dict before = printOption;
    EXPECT_FALSE(check_.isPrintOptionConsistencyCheck(printOption));
    EXPECT_EQ(printOption, before);
    // Two rules fire but one alert is expected. The size is asserted because the next line indexes
    // the list.
    ASSERT_EQ(presenter_->alerts().size(), 1u);
    const auto& alert = presenter_->alerts()[0];
    EXPECT_EQ(alert.messageText, bundle_->localizedString("Alert_ChkMsg"));
    // Every message is followed by "\r", the last one too, so the text is not a plain join.
    EXPECT_EQ(alert.informativeText, bundle_->localizedString("Alert_SecPrintPassword") + "\r" +
                                         bundle_->localizedString("Alert_MailAddress") + "\r");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(presenter_->problems().empty());

    // A consistent dictionary returns true and shows nothing: the count stays at the one alert
    // from the first call.
    EXPECT_TRUE(check_.isPrintOptionConsistencyCheck(Dict{{"SecPrint", Value("False")}}));
    EXPECT_EQ(presenter_->alerts().size(), 1u);
}

TEST_F(ConsistencyAlert, EveryAlertKeyHasEnglishAndJapaneseTexts) {
    // Starts from the keys of the full trigger set and adds those it cannot produce: the alert's
    // heading, the CMYK image profile and the two endings of each page range key.
    Keys keys = kAllKeysInOrder;
    keys.push_back("Alert_ChkMsg");
    keys.push_back("Alert_CmykImageProfileName");
    for (const char* range : {"Alert_PhysicalPageRange", "Alert_RecordSpecNumber", "Alert_LogicalPageRange"}) {
        keys.push_back(std::string(range) + "_Incorrect");
        keys.push_back(std::string(range) + "_MaxPage");
    }
    Language::setPreferredLanguages({"en"});
    // Tables are cached in the bundle, so a change of language takes effect only once the caches
    // are dropped.
    bundle_->clearCaches();
    // Held by value, so the English texts outlive the second clearing below.
    Dict english = bundle_->stringTable("Localizable");
    Language::setPreferredLanguages({"ja"});
    bundle_->clearCaches();
    Dict japanese = bundle_->stringTable("Localizable");
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        auto en = english.getString(key), ja = japanese.getString(key);
        // Both optionals are dereferenced next, so a missing text has to end the test here.
        ASSERT_TRUE(en && ja);
        EXPECT_FALSE(en->empty());
        // Equal texts fail, as they would if the Japanese table still held the English wording.
        EXPECT_NE(*en, *ja);
    }
}

}  // namespace
}  // namespace halden
