// The shared converter finds the sample bundle's convert table through the application
// information, and every option of that table survives a trip through a favourite's form.
#include <gtest/gtest.h>

#include <set>

#include "PDE/BundleStuffInPde.h"
#include "options/PrintOptionConverter.h"
#include "platform/Bundle.h"

namespace halden {
namespace {

class SampleConvertTable : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = BSPrincipalBundle();
        SetNSBundleForPrincipalBundle(Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin"));
    }
    void TearDown() override { SetNSBundleForPrincipalBundle(previous_); }

private:
    std::shared_ptr<Bundle> previous_;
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
    Dict canonical{{"QVInputSlot", "Tray3"}};
    EXPECT_TRUE(PrintOptionConverter::sharedInstance().toInputMgrFormat(canonical).empty());
    SetNSBundleForPrincipalBundle(previous);
}

}  // namespace
}  // namespace halden
