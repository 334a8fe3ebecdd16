/*
 * Checks the two-way conversion between PPD keywords with their choices and tags such as FD_TRAY
 * with their values, driven by a property-list table. Single values and whole dictionaries go
 * through a ConvertTable, and the describe() text of the answer is compared, so a wrong type fails
 * as well as a wrong value. The shared converter takes its table from a replaceable source, which
 * is process-wide state and has to be put back afterwards. Joining and splitting of combined
 * keywords edits a dictionary in place and needs no table.
 */
#include "options/ConvertTable.h"
#include "options/PrintOptionConverter.h"

#include <gtest/gtest.h>

#include "platform/PropertyList.h"

namespace halden {
namespace {

// One entry per kind of rule; in the PPD direction "Tray2" after the numbered pattern is
// never reached and "Bypass" only for tag values the pattern names no choice for;
// CL_RGBMD's item 9 shows what the table gives before the fixed rules.
constexpr const char* kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>QVInputSlot</key><dict><key>tagKey</key><string>FD_TRAY</string>
    <key>items</key><array>
      <dict><key>optionKeyword</key><string>Auto</string><key>tagValue</key><integer>0</integer></dict>
      <dict><key>optionKeyword</key><string>Tray%d</string><key>tagValue</key><integer>10</integer></dict>
      <dict><key>optionKeyword</key><string>Tray2</string><key>tagValue</key><integer>99</integer></dict>
      <dict><key>optionKeyword</key><string>Bypass</string><key>tagValue</key><integer>1</integer></dict>
    </array></dict>
  <key>Bin</key><dict><key>tagKey</key><string>BN_BIN</string>
    <key>items</key><array>
      <dict><key>optionKeyword</key><string>Bin1_%d</string><key>tagValue</key><integer>0</integer></dict>
    </array></dict>
  <key>AnyNumber</key><dict><key>tagKey</key><string>NM_ANY</string>
    <key>items</key><array>
      <dict><key>optionKeyword</key><string>%d</string><key>tagValue</key><string>5</string></dict>
    </array></dict>
  <key>Collate</key><dict><key>tagKey</key><string>CO_COLL</string><key>tagValueType</key><string>Boolean</string></dict>
  <key>Scale</key><dict><key>tagKey</key><string>SC_MAG</string><key>magnification</key><integer>10</integer>
    <key>format</key><string>0.0#</string></dict>
  <key>Gamma</key><dict><key>tagKey</key><string>GM_VAL</string><key>format</key><string>0.00</string></dict>
  <key>JobName</key><dict><key>tagKey</key><string>JB_NAME</string></dict>
  <key>QVRGBColorCorrect</key><dict><key>tagKey</key><string>CL_RGBMD</string>
    <key>items</key><array>
      <dict><key>optionKeyword</key><string>Custom</string><key>tagValue</key><integer>9</integer></dict>
    </array></dict>
  <key>QVSRGBAuto</key><dict><key>tagKey</key><string>CL_SRGBA</string></dict>
  <key>QVSRGBAutoType</key><dict><key>tagKey</key><string>CL_SRGBT</string></dict>
  <key>QVSaveFile</key><dict><key>tagKey</key><string>SP_SAVEFT</string></dict>
  <key>QVSaveResolution</key><dict><key>tagKey</key><string>SP_TFDPI</string></dict>
  <key>NoTag</key><dict><key>format</key><string>0</string></dict>
  <key>NotAnEntry</key><string>FD_TRAY</string>
  <key>BadItems</key><dict><key>tagKey</key><string>BD_ITEMS</string><key>items</key><string>Tray%d</string></dict>
  <key>OddItems</key><dict><key>tagKey</key><string>OD_ITEMS</string>
    <key>items</key><array><string>x</string>
      <dict><key>optionKeyword</key><integer>3</integer><key>tagValue</key><integer>3</integer></dict>
      <dict><key>optionKeyword</key><string>Kept</string></dict>
    </array></dict>
  <key>BadFactor</key><dict><key>tagKey</key><string>BF_MAG</string><key>magnification</key><string>x</string></dict>
  <key>BadPattern</key><dict><key>tagKey</key><string>BP_FMT</string><key>format</key><string>0.0.0'</string></dict>
</dict></plist>)";

// The static parses kTable on the first call, so the tests share one const table. Tests that need
// another table build their own.
const ConvertTable& table() {
    static const ConvertTable t(PropertyList::parse(kTable));
    return t;
}

// A numbered pattern adds its tagValue to the number found in the keyword: "Tray3" gives 3 + 10 =
// 13, and "Holes3x" gives 3 + 5 = 8 although that offset is stored as a string. Scale multiplies
// by its magnification, 12.5 * 10 = 125, and answers a string without applying the format, which
// would have printed 125.0.
TEST(ConvertTableTest, TagValueOfOneOptionKeyword) {
    struct Case {
        const char* mainKeyword;
        Value optionKeyword;
        const char* expected;  // describe() of the tag value, "" for none
    } cases[] = {
        {"QVInputSlot", "Auto", "0"},
        {"QVInputSlot", "Tray3", "13"},
        {"QVInputSlot", "Tray", ""},        // the pattern's prefix fits but there is no number
        {"QVInputSlot", "Manual", ""},
        {"QVInputSlot", "Bypass", "1"},     // no prefix match: the search goes on
        {"QVInputSlot", true, ""},          // a boolean becomes "True" first
        {"AnyNumber", "Holes3x", "8"},      // empty prefix: any digit converts, plus the offset
        {"AnyNumber", "None", ""},
        {"Collate", "tRUe", "1"},
        {"Collate", "yes", "0"},
        {"Collate", "1", "0"},
        {"JobName", false, "0"},            // no items: a value that is no string is 1 or 0
        {"Scale", "12.5", "\"125\""},
        {"Scale", "0.15", "\"1.5\""},
        {"Scale", "abc", ""},
        {"BadFactor", "2", ""},
        {"JobName", "Report", "\"Report\""},
        {"Unknown", "x", ""},
        {"NotAnEntry", "x", ""},
        {"BadItems", "Tray3", ""},
        {"OddItems", "Kept", ""},           // matched, but the item has no tag value
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.mainKeyword) + " " + c.optionKeyword.describe());
        Value tag = table().inputMgrTagValue(c.mainKeyword, c.optionKeyword);
        // None is written as an empty expectation. A real empty string could not be mistaken for
        // it, because describe() puts quotes around strings.
        EXPECT_EQ(tag.isNone() ? "" : tag.describe(), c.expected);
    }
}

// The reverse direction subtracts the offset: 13 - 10 = 3 gives "Tray3", while 5 - 10 is negative
// and no later item holds 5, so nothing comes back. Scale divides, 125 / 10 = 12.5. Here the
// format does apply: "0.00" turns 2.2 into "2.20".
TEST(ConvertTableTest, OptionKeywordOfOneTagValue) {
    // The JobName text is split into adjacent literals because a hex escape takes all hex digits
    // that follow: \xA5 directly before "Dir" would swallow the D. Its yen signs come back as
    // backslashes.
    struct Case {
        const char* mainKeyword;
        Value tagValue;
        const char* expected;
    } cases[] = {
        {"QVInputSlot", 0, "\"Auto\""},
        {"QVInputSlot", 13, "\"Tray3\""},
        {"QVInputSlot", 99, "\"Tray89\""},  // the pattern matches first; "Tray2" is never reached
        {"QVInputSlot", "13", "\"Tray3\""},
        {"QVInputSlot", 1, "\"Bypass\""},  // "Tray-9" is no choice: the later item answers
        {"QVInputSlot", 5, ""},
        {"QVInputSlot", -3, ""},
        {"Bin", 1, "\"Bin1_1\""},
        {"Bin", 3, ""},                     // "Bin1_3" reads back as 1: no choice of that form
        {"AnyNumber", 8, "\"3\""},
        {"Collate", 1, "true"},
        {"Collate", 2, "false"},
        {"Collate", "1", "true"},
        {"Scale", 125, "\"12.5\""},
        {"Scale", "1", "\"0.1\""},
        {"Scale", "x", ""},
        {"Gamma", "2.2", "\"2.20\""},
        {"Gamma", "", ""},
        {"BadPattern", "2.5", "\"2.5\""},   // a pattern that is no pattern prints plain digits
        {"JobName", "C:\xC2\xA5" "Dir\xC2\xA5x", "\"C:\\Dir\\x\""},
        {"JobName", 7, "7"},
        {"OddItems", 3, ""},
        {"Unknown", 1, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.mainKeyword) + " " + c.tagValue.describe());
        Value keyword = table().optionKeyword(c.mainKeyword, c.tagValue);
        EXPECT_EQ(keyword.isNone() ? "" : keyword.describe(), c.expected);
    }
}

// Entries without a usable rule are dropped: NoTag has no tagKey, and Unknown and QVInputSlot2 are
// not in the table. The last one shows that a main keyword is matched whole, not by its beginning.
TEST(ConvertTableTest, WholeDictionariesBothWays) {
    Dict canonical{{"QVInputSlot", "Tray3"}, {"Collate", "True"}, {"Scale", "12.5"},
                   {"NoTag", "1"},           {"Unknown", "x"},    {"QVInputSlot2", "Tray1"}};
    Dict inputMgr = table().toInputMgrFormat(canonical);
    EXPECT_EQ(Value(inputMgr).describe(), "{FD_TRAY = 13, CO_COLL = 1, SC_MAG = \"125\"}");
    // The way back restores the choices but not each type: Collate went in as the string "True"
    // and returns as a boolean.
    EXPECT_EQ(Value(table().toPpdKeywordFormat(inputMgr)).describe(),
              "{QVInputSlot = \"Tray3\", Collate = true, Scale = \"12.5\"}");
}

// These rules combine several tags. A mode under CL_RGBMD drops the automatic entries given with
// it, even when it is 9 and its name comes from the table. File type 1 with resolution 300 becomes
// TIFF300dpi, in whichever order the two tags stand; type 2 with the resolution absent or 0
// becomes PDF600dpi.
TEST(ConvertTableTest, FixedRulesOfThePpdDirection) {
    struct Case {
        const char* name;
        Dict input;
        const char* expected;
    } cases[] = {
        {"mode names the correction", {{"CL_RGBMD", 3}, {"CL_SRGBA", "1"}, {"CL_SRGBT", "2"}},
         "{QVRGBColorCorrect = \"AdobeRGB\"}"},
        {"mode outside 0-7 keeps the table's value", {{"CL_SRGBA", "1"}, {"CL_RGBMD", 9}},
         "{QVRGBColorCorrect = \"Custom\"}"},
        {"no mode keeps the automatic entries", {{"CL_SRGBA", "1"}}, "{QVSRGBAuto = \"1\"}"},
        {"saved file off", {{"SP_SAVEFT", "0"}}, "{QVSaveFile = \"None\"}"},
        {"PDF without resolution", {{"SP_SAVEFT", "2"}}, "{QVSaveFile = \"PDF600dpi\"}"},
        {"PDF at resolution 0", {{"SP_SAVEFT", 2}, {"SP_TFDPI", 0}}, "{QVSaveFile = \"PDF600dpi\", QVSaveResolution = 0}"},
        {"TIFF at its resolution", {{"SP_TFDPI", "300"}, {"SP_SAVEFT", "1"}},
         "{QVSaveResolution = \"300\", QVSaveFile = \"TIFF300dpi\"}"},
        {"other saved file types pass", {{"SP_SAVEFT", "7"}}, "{QVSaveFile = \"7\"}"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Value(table().toPpdKeywordFormat(c.input)).describe(), c.expected);
    }
}

// A root that is an array or a string, or source text with nothing in it, must still build a
// table, which then acts as one without entries in both directions.
TEST(ConvertTableTest, TablesOfTheWrongShapeConvertNothing) {
    for (const char* source : {"<plist><array><string>x</string></array></plist>", "<plist><string>x</string></plist>", ""}) {
        SCOPED_TRACE(source);
        ConvertTable t(PropertyList::parse(source));
        EXPECT_TRUE(t.toInputMgrFormat(Dict{{"QVInputSlot", "Tray3"}}).empty());
        EXPECT_TRUE(t.toPpdKeywordFormat(Dict{{"FD_TRAY", 13}}).empty());
    }
}

// The table is fetched again for each conversion, so a change of source takes effect at once. Four
// conversions read it; the two calls with a null dictionary return before asking for it, hence
// reads == 4.
TEST(ConvertTableTest, SharedConverterReadsTheTableOnEveryCall) {
    int reads = 0;
    Value current = PropertyList::parse(kTable);
    // The lambda refers to locals of this test, so it must be replaced before they go out of
    // scope. The setter hands back the source it displaces, which is kept for the restore at the
    // end.
    auto previous = PrintOptionConverter::setConvertTableSource([&] {
        ++reads;
        return current;
    });
    auto& converter = PrintOptionConverter::sharedInstance();
    Dict canonical{{"QVInputSlot", "Tray3"}};
    EXPECT_EQ(Value(*ToInputMgrFormat(&canonical)).describe(), "{FD_TRAY = 13}");
    EXPECT_EQ(converter.inputMgrTagValueOptionKeywod("Collate", Value("True")), Value(1));
    current = Value("no table");
    EXPECT_TRUE(converter.toInputMgrFormat(canonical).empty());
    EXPECT_TRUE(ToPpdKeywordFormat(&canonical)->empty());
    EXPECT_FALSE(ToPpdKeywordFormat(nullptr));
    EXPECT_FALSE(ToInputMgrFormat(nullptr));
    EXPECT_EQ(reads, 4);
    // An empty source is allowed and makes convertTable() answer None. The earlier source is set
    // again last, so that later tests do not see the change.
    PrintOptionConverter::setConvertTableSource({});
    EXPECT_TRUE(converter.convertTable().isNone());
    PrintOptionConverter::setConvertTableSource(previous);
}

// Joining needs both A and B present and not empty; it then takes them out and appends A_B, with a
// boolean written as "True". Splitting needs as many parts as the keyword has, two here, so
// "x_y_z" stays as it is.
TEST(JoinedKeywordTest, JoinAndSplit) {
    struct Case {
        const char* name;
        bool join;
        Dict input;
        const char* expected;
    } cases[] = {
        {"join", true, {{"A", "x"}, {"Other", "o"}, {"B", true}}, "{Other = \"o\", A_B = \"x_True\"}"},
        {"join with an empty component", true, {{"A", "x"}, {"B", ""}}, "{A = \"x\", B = \"\"}"},
        {"join with a missing component", true, {{"A", "x"}}, "{A = \"x\"}"},
        {"split", false, {{"A_B", "x_y"}}, "{A = \"x\", B = \"y\"}"},
        {"split with too many parts", false, {{"A_B", "x_y_z"}}, "{A_B = \"x_y_z\"}"},
        {"split of an empty value", false, {{"A_B", ""}}, "{A_B = \"\"}"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions edit the dictionary in place, so each case works on a copy. When their
        // condition is not met, the contents must come out unchanged.
        Dict d = c.input;
        if (c.join) {
            PrintOptionConverter::joinKeywordJoinedMainKeyword(d, "A_B");
        } else {
            PrintOptionConverter::splitKeywordJoinedMainKeyword(d, "A_B");
        }
        EXPECT_EQ(Value(d).describe(), c.expected);
    }
}

}  // namespace
}  // namespace halden
