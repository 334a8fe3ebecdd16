// The shared converter finds the sample bundle's convert table through the application
// information, every option of that table survives a trip through a favourite's form, and
// the table speaks the words of the sample PPD and UI description.
#include <gtest/gtest.h>

#include <set>

#include "PDE/BundleStuffInPde.h"
#include "PDE/ConvertTableSource.h"
#include "options/ConvertTable.h"
#include "options/PpdFile.h"
#include "options/PrintOptionConverter.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/SystemLog.h"

namespace halden {
namespace {

class SampleConvertTable : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = BSPrincipalBundle();
        SetNSBundleForPrincipalBundle(Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin"));
        previousSource_ = PrintOptionConverter::setConvertTableSource(&convertTableOfPrincipalBundle);
    }
    void TearDown() override {
        PrintOptionConverter::setConvertTableSource(previousSource_);
        SetNSBundleForPrincipalBundle(previous_);
    }

private:
    std::shared_ptr<Bundle> previous_;
    PrintOptionConverter::TableSource previousSource_;
};

// A canonical value each entry converts: every item keyword (a numbered pattern with 3),
// "True" for Boolean entries, a number for scaled ones, a word for the rest.
std::vector<Value> valuesFor(const Dict& entry) {
    if (auto* items = entry.get("items").array()) {
        std::vector<Value> values;
        for (auto& item : *items) {
            std::string keyword = item["optionKeyword"].stringOr();
            if (auto at = keyword.find("%d"); at != std::string::npos) keyword.replace(at, 2, "3");
            values.emplace_back(keyword);
        }
        return values;
    }
    if (entry.get("tagValueType").stringOr() == "Boolean") return {Value(true), Value(false)};
    if (entry.contains("magnification")) return {Value("1005")};
    return {Value("Choice 1")};
}

TEST_F(SampleConvertTable, EveryOptionSurvivesTheInputManagerForm) {
    auto& converter = PrintOptionConverter::sharedInstance();
    Value table = converter.convertTable();
    ASSERT_TRUE(table.isDict());
    EXPECT_GT(table.dict()->size(), 150u);

    std::set<std::string> tagKeys;
    for (auto& [mainKeyword, entry] : *table.dict()) {
        ASSERT_TRUE(entry.isDict()) << mainKeyword;
        EXPECT_TRUE(tagKeys.insert(entry["tagKey"].stringOr()).second) << "tag key used twice: " << mainKeyword;
        for (const Value& value : valuesFor(*entry.dict())) {
            SCOPED_TRACE(mainKeyword + " = " + value.describe());
            Dict canonical{{mainKeyword, value}};
            EXPECT_EQ(Value(converter.toPpdKeywordFormat(converter.toInputMgrFormat(canonical))).describe(),
                      Value(canonical).describe());
        }
    }
    for (const char* tag : {"CL_RGBMD", "SP_SAVEFT", "SP_TFDPI"}) EXPECT_TRUE(tagKeys.count(tag)) << tag;
}

// A canonical value as text: the PPD direction hands Boolean entries back as booleans.
std::string optionText(const Value& value) {
    if (auto b = value.boolean()) return *b ? "True" : "False";
    return value.stringOr("<none>");
}

TEST_F(SampleConvertTable, EveryChoiceOfTheSamplePrinterSurvivesAFavourite) {
    auto& converter = PrintOptionConverter::sharedInstance();
    Value table = converter.convertTable();
    ASSERT_TRUE(table.isDict());
    const std::string resources = HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources/";

    // Every choice of every PPD option, then every choice, default and bound of every
    // control of the UI description in the canonical form that a favourite is made from;
    // options without an entry are noted.
    std::set<std::pair<std::string, std::string>> choices;
    std::set<std::string> leftOut;
    auto ppd = PpdFileExt::createWithContentsOfFile(resources + "Halden.ppd");
    ASSERT_TRUE(ppd);
    for (auto& [mainKeyword, unused] : ppd->defaultValueDictionary()) {
        if (!table.dict()->contains(mainKeyword)) {
            leftOut.insert("PPD " + mainKeyword);
            continue;
        }
        auto keywords = ppd->optionKeywords(mainKeyword).value_or(std::vector<std::string>{});
        for (auto& choice : keywords) choices.emplace(mainKeyword, choice);
    }
    Value description = PropertyList::readFile(resources + "UISetting.plist");
    ASSERT_TRUE(description.isDict());
    SystemLog::Capture log;  // no password encoder here: encoded passwords stay empty
    for (auto& [key, control] : *description.dict()) {
        std::vector<std::string> values;
        if (auto* list = control["choices"].array()) {
            for (auto& choice : *list) {
                if (auto* c = choice["choice"].string()) values.push_back(*c);
            }
        }
        for (const char* field : {"defchoice", "default", "min", "max"}) {
            if (auto* v = control[field].string()) values.push_back(*v);
        }
        if (values.empty()) values.emplace_back();
        for (auto& value : values) {
            Dict canonical{{control["mainKeyword"].stringOr(), Value(value)}};
            PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(canonical, true);
            for (auto& [mainKeyword, option] : canonical) {
                if (!table.dict()->contains(mainKeyword)) leftOut.insert("UI " + mainKeyword);
                else choices.emplace(mainKeyword, optionText(option));
            }
        }
    }

    // Left out on purpose: the paper region follows the paper size; a group title is no
    // option; the graphics treatment comes back from its base and mode; the job name and
    // the pages belong to one job; a scheduled time is a moment past by the next use; a
    // PIN is a secret a favourite file would keep in the clear.
    EXPECT_EQ(leftOut, (std::set<std::string>{"PPD PageRegion", "UI Finishing", "UI GraphicsTreatmentEx", "UI JobName",
                                              "UI PageRange", "UI ScheduledPrintTime", "UI SecurePassword"}));
    // The table read once: the shared converter reads it anew for every conversion.
    ConvertTable rules(table);
    for (auto& [mainKeyword, choice] : choices) {
        SCOPED_TRACE(mainKeyword + " = " + choice);
        Dict inputMgr = rules.toInputMgrFormat(Dict{{mainKeyword, Value(choice)}});
        ASSERT_EQ(inputMgr.size(), 1u);
        Dict back = rules.toPpdKeywordFormat(inputMgr);
        EXPECT_EQ(back.size(), 1u);
        EXPECT_EQ(optionText(back[mainKeyword]), choice);
    }
}

TEST_F(SampleConvertTable, FavouriteTagsOfColourAndSavedFiles) {
    auto& converter = PrintOptionConverter::sharedInstance();
    Dict fromFavorite = converter.toPpdKeywordFormat(
        Dict{{"CL_RGBMD", "5"}, {"CL_SRGBA", "1"}, {"SP_SAVEFT", "1"}, {"SP_TFDPI", "300"}, {"FD_TRAY", "104"}});
    EXPECT_EQ(Value(fromFavorite).describe(),
              "{QVRGBColorCorrect = \"sRGBAutoPerson\", QVSaveFile = \"TIFF300dpi\", QVSaveFileResolution = \"300\", "
              "QVInputSlot = \"Tray4\"}");
}

TEST(ConvertTableSourceTest, NoPrincipalBundleMeansNoTable) {
    auto previous = BSPrincipalBundle();
    SetNSBundleForPrincipalBundle(nullptr);
    auto previousSource = PrintOptionConverter::setConvertTableSource(&convertTableOfPrincipalBundle);
    Dict canonical{{"QVInputSlot", "Tray3"}};
    EXPECT_TRUE(PrintOptionConverter::sharedInstance().toInputMgrFormat(canonical).empty());
    PrintOptionConverter::setConvertTableSource(previousSource);
    SetNSBundleForPrincipalBundle(previous);
}

}  // namespace
}  // namespace halden
