// PpdFile and PpdFileExt over real libcups: opening, the encoding table, the queries and
// their fallbacks, marking, and the lifecycle of opened and wrapped handles.
#include "options/PpdFile.h"

#include <gtest/gtest.h>

#include <cups/ppd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "PDE/LocalizedStringInPde.h"
#include "platform/Bundle.h"
#include "platform/Language.h"
#include "support/ScratchDir.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// A file in a private temporary folder, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& contents, const std::string& name = "test.ppd")
        : dir_("halden-ppd"), path_(dir_.write(name, contents)) {}
    const std::string& path() const { return path_; }
    const fs::path& dir() const { return dir_.path(); }

private:
    // dir_ must stay declared before path_: members are initialised in this order, and path_ comes
    // from a write into the folder.
    test::ScratchDir dir_;
    std::string path_;
};

// A PPD opened straight with libcups, for the wrapped-handle cases.
struct CupsPpd {
    // ppd is null when libcups refuses the file, so tests assert on it before use. The handle
    // closes with this object, which therefore has to outlive the use of a wrapper built on it.
    explicit CupsPpd(const std::string& path) : ppd(ppdOpenFile(path.c_str())) {}
    ~CupsPpd() {
        if (ppd) ppdClose(ppd);
    }
    ppd_file_t* ppd;
};

// There are no language lines here; tests that depend on the encoding add their own. The
// definition has to stay above kQueryPpd, which is built from it during static initialisation, in
// order of definition.
const std::string kHeader = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*PCFileName: "FIXTURE.PPD"
*Manufacturer: "Fixture"
*ModelName: "Fixture"
*ShortNickName: "Fixture"
*NickName: "Fixture"
)PPD";

// The query fixture: every UI type, booleans with odd defaults, a choice without text,
// an option without choices, a 39-character keyword (the longest a *OpenUI line takes),
// two groups and a constraint pair.
const std::string kQueryPpd = kHeader + R"PPD(*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*Product: "(Fixture Printer)"
*OpenGroup: General/General
*OpenUI *DuplexMode/2-Sided Printing: PickOne
*DefaultDuplexMode: None
*DuplexMode None/Off: ""
*DuplexMode LongEdge/Long Edge: ""
*DuplexMode ShortEdge: ""
*CloseUI: *DuplexMode
*OpenUI *PagePrintOnCenter/Print on Center: Boolean
*DefaultPagePrintOnCenter: True
*PagePrintOnCenter True/On: ""
*PagePrintOnCenter False/Off: ""
*CloseUI: *PagePrintOnCenter
*OpenUI *LowerCaseTrue/Lower: Boolean
*DefaultLowerCaseTrue: true
*LowerCaseTrue true/On: ""
*LowerCaseTrue false/Off: ""
*CloseUI: *LowerCaseTrue
*OpenUI *YesNo/Yes or No: Boolean
*DefaultYesNo: Yes
*YesNo Yes/Yes: ""
*YesNo No/No: ""
*CloseUI: *YesNo
*OpenUI *Finishing/Finishing: PickMany
*DefaultFinishing: Staple
*Finishing Staple/Staple: ""
*Finishing Punch/Punch: ""
*CloseUI: *Finishing
*OpenUI *NoChoices/Nothing to Choose: PickOne
*DefaultNoChoices: None
*CloseUI: *NoChoices
*OpenUI *Abcdefghij0123456789Abcdefghij012345678/Long: PickOne
*Abcdefghij0123456789Abcdefghij012345678 One/One: ""
*CloseUI: *Abcdefghij0123456789Abcdefghij012345678
*CloseGroup: General
*OpenGroup: Paper/Paper
*OpenUI *QVMediaType/Paper Type: PickOne
*DefaultQVMediaType: Plain
*QVMediaType Plain/Plain: ""
*QVMediaType Transparency/Transparency: ""
*CloseUI: *QVMediaType
*CloseGroup: Paper
*UIConstraints: *QVMediaType Transparency *DuplexMode
*UIConstraints: *DuplexMode *QVMediaType Transparency
)PPD";

// 20 + 10 + 9 characters. One more still fits a PPD keyword; two more make 41 and exceed it.
const std::string kLongKeyword = "Abcdefghij0123456789Abcdefghij012345678";  // 39 characters

// GoogleTest builds a new fixture for each test, so marks set by one test do not reach another.
class PpdFileQueries : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened in SetUp and not in a constructor, so that a failed assertion skips the test
        // body, which uses ppd_ unchecked.
        ppd_ = PpdFileExt::createWithContentsOfFile(file_.path());
        ASSERT_NE(ppd_, nullptr);
    }
    TempFile file_{kQueryPpd};
    std::shared_ptr<PpdFileExt> ppd_;
};

// Unusable keywords must answer false and not be shortened into a match. The one with the zero
// byte is 10 + 1 + 1 = 12 characters; read as a C string it would end after "DuplexMode" and be
// found. Choices are compared with case, and only among those of the named option.
TEST_F(PpdFileQueries, ExistenceFollowsTheKeywordRules) {
    struct Case {
        const char* name;
        std::string main;
        std::string option;  // empty: isExists(main) only
        bool exists;
    } cases[] = {
        {"present option", "DuplexMode", "", true},
        {"absent option", "Staple", "", false},
        {"missing main keyword", "", "", false},
        {"39-character keyword", kLongKeyword, "", true},
        {"keyword over 40 characters", kLongKeyword + "XY", "", false},
        {"non-ASCII keyword", "DuplexMod\xc3\xa9", "", false},
        {"keyword with a zero byte", std::string("DuplexMode\0X", 12), "", false},
        {"present choice", "DuplexMode", "LongEdge", true},
        {"choice differing in case", "DuplexMode", "longedge", false},
        {"choice of another option", "DuplexMode", "Plain", false},
        {"option without choices", "NoChoices", "None", false},
        {"choice over 40 characters", "DuplexMode", std::string(41, 'L'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.option.empty()) {
            EXPECT_EQ(ppd_->isExists(c.main), c.exists);
        } else {
            EXPECT_EQ(ppd_->isExistsOptionKeyword(c.main, c.option), c.exists);
        }
    }
}

// A PPD keyword holds at most 40 characters; a longer one must not be cut to 40 and so
// find the option that carries its first 40. A *OpenUI line takes only 39, so the handle
// gets its 40-character keyword by hand.
TEST_F(PpdFileQueries, FortyCharacterLimitIsNotATruncation) {
    // The test renames an option inside the handle, so it opens one of its own and leaves the
    // fixture's alone.
    CupsPpd cups(file_.path());
    ASSERT_NE(cups.ppd, nullptr);
    ppd_option_t* option = ppdFindOption(cups.ppd, kLongKeyword.c_str());
    ASSERT_NE(option, nullptr);
    const std::string forty = kLongKeyword + "9";
    // The field has room for 40 characters and the terminator, so the new name is stored whole.
    std::snprintf(option->keyword, sizeof option->keyword, "%s", forty.c_str());
    auto ppd = PpdFileExt::createWithPpdFile(cups.ppd);
    EXPECT_TRUE(ppd->isExists(forty));
    EXPECT_FALSE(ppd->isExists(forty + "Z"));
    EXPECT_EQ(ppd->optionKeywords(forty + "Z"), std::nullopt);
    // 0 is the answer both for a refused keyword and for a mark without conflicts. Only
    // findMarkedChoice shows whether a mark was made: none after this call, "One" after the valid
    // one.
    EXPECT_EQ(ppd->markOptionForOptionKeyword(forty + "Z", "One"), 0);
    EXPECT_EQ(ppd->findMarkedChoice(forty), Value());
    EXPECT_EQ(ppd->markOptionForOptionKeyword(forty, "One"), 0);
    EXPECT_EQ(ppd->findMarkedChoice(forty), Value("One"));
    EXPECT_EQ(ppd->findMarkedChoice(forty + "Z"), Value());
}

// Keywords and aliases are parallel lists in file order. An option without choices gives an empty
// list and an unknown option gives nullopt, so callers can tell the two apart.
TEST_F(PpdFileQueries, ChoiceListsAndAliases) {
    EXPECT_EQ(ppd_->optionKeywords("DuplexMode"), (Strings{"None", "LongEdge", "ShortEdge"}));
    // libcups gives a choice without text its keyword as text.
    EXPECT_EQ(ppd_->optionAliases("DuplexMode"), (Strings{"Off", "Long Edge", "ShortEdge"}));
    EXPECT_EQ(ppd_->optionKeywords("NoChoices"), Strings{});
    EXPECT_EQ(ppd_->optionAliases("NoChoices"), Strings{});
    EXPECT_EQ(ppd_->optionKeywords("Staple"), std::nullopt);
    EXPECT_EQ(ppd_->optionAliases("Staple"), std::nullopt);

    EXPECT_EQ(ppd_->optionAliasForOptionKeyword("DuplexMode", "LongEdge"), "Long Edge");
    EXPECT_EQ(ppd_->optionAliasForOptionKeyword("DuplexMode", "longedge"), std::nullopt);
    EXPECT_EQ(ppd_->optionAliasForOptionKeyword("DuplexMode", ""), std::nullopt);
    EXPECT_EQ(ppd_->optionAliasForOptionKeyword("", "LongEdge"), std::nullopt);
    EXPECT_EQ(ppd_->optionAliasForOptionKeyword("Staple", "LongEdge"), std::nullopt);
}

// The numbers are libcups' ppd_ui_t values: 0 boolean, 1 pick one, 2 pick many. An absent option
// also gives 0, so uiType alone cannot tell that an option exists; the missing alias and the None
// default do. Defaults of boolean options become a bool, and since the comparison is exact, both
// "true" and "Yes" end up false.
TEST_F(PpdFileQueries, TypesAliasesAndDefaults) {
    struct Case {
        const char* main;
        int uiType;
        std::optional<std::string> mainAlias;
        Value defaultChoice;
    } cases[] = {
        {"DuplexMode", 1, "2-Sided Printing", "None"},
        {"PagePrintOnCenter", 0, "Print on Center", true},
        {"LowerCaseTrue", 0, "Lower", false},  // only "True" is true
        {"YesNo", 0, "Yes or No", false},
        {"Finishing", 2, "Finishing", "Staple"},
        {"Staple", 0, std::nullopt, Value()},  // absent: the same 0 as a boolean
        {"", 0, std::nullopt, Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.main);
        EXPECT_EQ(ppd_->uiType(c.main), c.uiType);
        EXPECT_EQ(ppd_->mainAlias(c.main), c.mainAlias);
        EXPECT_EQ(ppd_->defaultOptionChoice(c.main), c.defaultChoice);
    }
}

// Defaults are reported as the file states them, without a check against the choices: NoChoices
// gives "None" though it has no such choice, and the long keyword, which has no default line,
// gives an empty string.
TEST_F(PpdFileQueries, DefaultValueDictionaryInGroupOrder) {
    Dict expected{{"DuplexMode", "None"},
                  {"PagePrintOnCenter", true},
                  {"LowerCaseTrue", false},
                  {"YesNo", false},
                  {"Finishing", "Staple"},
                  {"NoChoices", "None"},
                  {kLongKeyword, ""},
                  {"QVMediaType", "Plain"}};
    Dict actual = ppd_->defaultValueDictionary();
    // Comparing the text also pins the order of entries, here the seven options of General before
    // QVMediaType of Paper.
    EXPECT_EQ(Value(actual).describe(), Value(expected).describe());
    EXPECT_EQ(ppd_->product(), "(Fixture Printer)");
}

TEST_F(PpdFileQueries, MarkingAnswersTheConflictCount) {
    EXPECT_EQ(ppd_->findMarkedChoice("DuplexMode"), Value());  // nothing marked after opening

    // Transparency alone is no conflict, since DuplexMode has no marked choice that could meet the
    // other side of the constraint.
    EXPECT_EQ(ppd_->markOptionForOptionKeyword("QVMediaType", "Transparency"), 0);
    int conflicts = ppd_->markOptionForOptionKeyword("DuplexMode", "LongEdge");
    // The test fixes no exact number but requires it to agree with libcups' own count.
    EXPECT_GT(conflicts, 0);
    EXPECT_EQ(conflicts, ppdConflicts(ppd_->ppd()));
    EXPECT_EQ(ppd_->findMarkedChoice("DuplexMode"), Value("LongEdge"));
    // The constraint names DuplexMode without a choice, and the off choice None does not meet such
    // a side, so the count returns to 0.
    EXPECT_EQ(ppd_->markOptionForOptionKeyword("DuplexMode", "None"), 0);

    ppd_->markOptionForOptionKeyword("PagePrintOnCenter", "True");
    EXPECT_EQ(ppd_->findMarkedChoice("PagePrintOnCenter"), Value(true));
    ppd_->markOptionForOptionKeyword("PagePrintOnCenter", "False");
    EXPECT_EQ(ppd_->findMarkedChoice("PagePrintOnCenter"), Value(false));

    // Missing or unusable arguments mark nothing and answer 0.
    ppd_->markOptionForOptionKeyword("QVMediaType", "Transparency");
    // Together with the mark above this sets up a real conflict. The 0 of the refused calls below
    // then cannot be a genuine count, and LongEdge must still be marked after them.
    ppd_->markOptionForOptionKeyword("DuplexMode", "LongEdge");
    EXPECT_EQ(ppd_->markOptionForOptionKeyword("", "LongEdge"), 0);
    EXPECT_EQ(ppd_->markOptionForOptionKeyword("DuplexMode", ""), 0);
    EXPECT_EQ(ppd_->markOptionForOptionKeyword("DuplexMode", std::string(41, 'N')), 0);
    EXPECT_EQ(ppd_->findMarkedChoice("DuplexMode"), Value("LongEdge"));
    EXPECT_EQ(ppd_->findMarkedChoice("Staple"), Value());
}

// ISOLatin1 gives MacRoman even with Chinese, so there the language does not count. It does with
// the word "None", where Chinese gets its own encoding and English does not. A null encoding is
// not the same as "None": with Chinese it gives ASCII. Matching is exact, so "utf-8" falls to
// ASCII too.
TEST(PpdFileEncoding, TableOfLanguageFields) {
    struct Case {
        const char* encoding;
        const char* version;
        TextEncoding expected;
    } cases[] = {
        {"UTF-8", "English", TextEncoding::UTF8},
        {"ISOLatin1", "English", TextEncoding::MacRoman},
        {"ISOLatin1", "Chinese", TextEncoding::MacRoman},
        {"JIS83-RKSJ", "Japanese", TextEncoding::MacJapanese},
        {"None", "Chinese", TextEncoding::MacChineseSimp},
        {nullptr, "Chinese", TextEncoding::ASCII},
        {"None", "English", TextEncoding::ASCII},
        {"None", nullptr, TextEncoding::ASCII},
        {"WindowsANSI", "English", TextEncoding::ASCII},
        {"utf-8", "English", TextEncoding::ASCII},
        {nullptr, nullptr, TextEncoding::ASCII},
    };
    for (const auto& c : cases) {
        // Constructing a std::string from null is undefined, so null fields are replaced before
        // the trace is built.
        SCOPED_TRACE(std::string(c.encoding ? c.encoding : "(none)") + " / " + (c.version ? c.version : "(none)"));
        EXPECT_EQ(PpdFile::encodingForLanguage(c.encoding, c.version), c.expected);
    }
}

// libcups turns every string of a file with a *LanguageEncoding line into UTF-8 and says
// so in the parsed language encoding; a file without one is read as ASCII.
TEST(PpdFileEncoding, FilesReadAsLibcupsParsedThem) {
    // In the first case byte E9 is é in ISO Latin 1 and arrives as C3 A9. The object must take it
    // as UTF-8 although the file says ISOLatin1; decoding by the file's own word would convert it
    // twice. Without an encoding line E9 is no ASCII, so the alias falls back to the keyword Cafe.
    struct Case {
        const char* name;
        std::string languageLines;
        std::string text;  // PPD text of the choice, hex escapes allowed
        TextEncoding encoding;
        std::string alias;
    } cases[] = {
        {"ISOLatin1 decoded once", "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n", "Caf<E9>",
         TextEncoding::UTF8, "Caf\xc3\xa9"},
        {"Shift JIS", "*LanguageVersion: Japanese\n*LanguageEncoding: JIS83-RKSJ\n", "<836583588367>",
         TextEncoding::UTF8, "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88"},
        {"Chinese without encoding line", "*LanguageVersion: Chinese\n", "Caf<E9>", TextEncoding::ASCII, "Cafe"},
        {"no language lines", "", "Plain text", TextEncoding::ASCII, "Plain text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(kHeader + c.languageLines + "*OpenUI *Opt/Option: PickOne\n*DefaultOpt: Cafe\n*Opt Cafe/" +
                      c.text + ": \"\"\n*CloseUI: *Opt\n");
        auto ppd = PpdFileExt::createWithContentsOfFile(file.path());
        ASSERT_NE(ppd, nullptr);
        EXPECT_EQ(ppd->stringEncoding(), c.encoding);
        EXPECT_EQ(ppd->optionAliases("Opt"), Strings{c.alias});
    }
}

// Handles whose language fields carry the other words (as a print dialog's own parser
// may leave them) decode their raw bytes by the table.
TEST(PpdFileEncoding, WrappedHandlesDecodeRawBytesByTheTable) {
    // Byte 8E is é in MacRoman, so two rows expect C3 A9 from it. The bytes B2 E2 CA D4 decode as
    // Chinese with "None" but not with a null encoding, where they are no ASCII and the keyword is
    // used instead. In the last row text and keyword are judged separately: the alias survives
    // although the keyword becomes "xxx".
    struct Case {
        const char* encoding;
        const char* version;
        std::string textBytes;
        std::string choiceBytes;
        Strings keywords;
        Strings aliases;
    } cases[] = {
        {"ISOLatin1", "English", "Caf\x8e", "Cafe", {"Cafe"}, {"Caf\xc3\xa9"}},
        {"ISOLatin1", "Chinese", "Caf\x8e", "Cafe", {"Cafe"}, {"Caf\xc3\xa9"}},
        {"JIS83-RKSJ", "Japanese", "\x83\x65\x83\x58\x83\x67", "Cafe", {"Cafe"},
         {"\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88"}},
        {"None", "Chinese", "\xb2\xe2\xca\xd4", "Cafe", {"Cafe"}, {"\xe6\xb5\x8b\xe8\xaf\x95"}},
        {"UTF-8", "English", "\xe2\x82\xac", "Cafe", {"Cafe"}, {"\xe2\x82\xac"}},
        // Bytes invalid in the chosen encoding: the alias falls back to the keyword, a
        // keyword to "xxx".
        {"UTF-8", "English", "Caf\xff", "Cafe", {"Cafe"}, {"Cafe"}},
        {nullptr, "Chinese", "\xb2\xe2\xca\xd4", "Cafe", {"Cafe"}, {"Cafe"}},
        {"UTF-8", "English", "Caf\xff", "Caf\xff", {"xxx"}, {"xxx"}},
        {"JIS83-RKSJ", "Japanese", "Text", "Caf\x83", {"xxx"}, {"Text"}},
    };
    TempFile file(kHeader + "*OpenUI *Opt/Option: PickOne\n*DefaultOpt: Cafe\n*Opt Cafe/Cafe: \"\"\n*CloseUI: *Opt\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.encoding ? c.encoding : "(none)") + " / " + c.version + " / " + c.textBytes);
        CupsPpd cups(file.path());
        ASSERT_NE(cups.ppd, nullptr);
        // libcups allocated these two strings and frees them in ppdClose. The pointers are kept
        // and put back before cups goes out of scope; otherwise it would free string literals.
        char* savedEncoding = cups.ppd->lang_encoding;
        char* savedVersion = cups.ppd->lang_version;
        cups.ppd->lang_encoding = const_cast<char*>(c.encoding);
        cups.ppd->lang_version = const_cast<char*>(c.version);
        // The PPD has one option with one choice, so it is found at index 0 throughout, in the
        // group libcups supplies for an option outside *OpenGroup.
        ppd_choice_t& choice = cups.ppd->groups[0].options[0].choices[0];
        // The bytes are written into the parsed handle, past the conversion libcups does while
        // reading a file. Both fields are fixed arrays, so snprintf keeps the bounds and the
        // terminator.
        std::snprintf(choice.text, sizeof choice.text, "%s", c.textBytes.c_str());
        std::snprintf(choice.choice, sizeof choice.choice, "%s", c.choiceBytes.c_str());
        {
            auto ppd = PpdFileExt::createWithPpdFile(cups.ppd);
            EXPECT_EQ(ppd->stringEncoding(), PpdFile::encodingForLanguage(c.encoding, c.version));
            EXPECT_EQ(ppd->optionKeywords("Opt"), c.keywords);
            EXPECT_EQ(ppd->optionAliases("Opt"), c.aliases);
        }
        cups.ppd->lang_encoding = savedEncoding;
        cups.ppd->lang_version = savedVersion;
    }
}

// Failure is a null pointer whatever the cause: nothing to open, something that is not a regular
// file, or content that is no usable PPD.
TEST(PpdFileOpen, FailuresGiveNoObject) {
    TempFile garbage("hello, printer\n");
    TempFile empty("");
    // The explicit length keeps the leading zero byte: 3 control bytes and 10 characters make 13.
    // Without it the string would be empty and only repeat the empty-file case.
    TempFile binary(std::string("\0\x01\x02*PPD-Adobe", 13));
    TempFile notPpdKeyword(kHeader + "*OpenUI *Caf\xe9/Option: PickOne\n*CloseUI: *Caf\xe9\n");
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", "/nonexistent/halden/none.ppd"},
        {"empty path", ""},
        {"folder", garbage.dir().string()},
        {"not a PPD", garbage.path()},
        {"empty file", empty.path()},
        {"binary bytes", binary.path()},
        {"non-ASCII option keyword", notPpdKeyword.path()},
        {"a device", "/dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PpdFileExt::createWithContentsOfFile(c.path), nullptr);
    }
}

// The device data block and later options may be cut off by a broken copy; what libcups
// keeps must still answer.
TEST(PpdFileOpen, TruncatedSamplePpdStillAnswers) {
    std::ifstream in(std::string(HALDEN_SOURCE_DIR) + "/resources/Halden.plugin/Contents/Resources/Halden.ppd",
                     std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stops here if the sample was not read: with an empty string, size() - 7 would wrap around
    // and the cuts would mean nothing.
    ASSERT_GT(whole.size(), 4000u);
    for (std::size_t cut : {whole.size() / 4, whole.size() / 2, whole.size() - 7}) {
        SCOPED_TRACE(cut);
        TempFile file(whole.substr(0, cut));
        auto ppd = PpdFileExt::createWithContentsOfFile(file.path());
        if (!ppd) continue;  // libcups may refuse a cut in the middle of an option
        // Whatever survived has to be consistent: each keyword that comes with a default must also
        // be found by the other queries, with a choice list that may be empty but not absent.
        Dict defaults = ppd->defaultValueDictionary();
        for (const auto& [keyword, value] : defaults) {
            EXPECT_TRUE(ppd->isExists(keyword)) << keyword;
            EXPECT_TRUE(ppd->optionKeywords(keyword).has_value()) << keyword;
        }
    }
}

// Wrapping null gives an object, unlike a failed open, which gives none. Its option queries then
// answer as they do for an unknown option.
TEST(PpdFileLifecycle, NullHandleAnswersNeutrally) {
    auto ppd = PpdFileExt::createWithPpdFile(nullptr);
    ASSERT_NE(ppd, nullptr);
    EXPECT_EQ(ppd->stringEncoding(), TextEncoding::ASCII);
    EXPECT_FALSE(ppd->isExists("DuplexMode"));
    EXPECT_FALSE(ppd->isExistsOptionKeyword("DuplexMode", "None"));
    EXPECT_EQ(ppd->optionKeywords("DuplexMode"), std::nullopt);
    EXPECT_EQ(ppd->optionAliasForOptionKeyword("DuplexMode", "None"), std::nullopt);
    EXPECT_EQ(ppd->uiType("DuplexMode"), 0);
    EXPECT_EQ(ppd->defaultOptionChoice("DuplexMode"), Value());
    EXPECT_TRUE(ppd->defaultValueDictionary().empty());
    EXPECT_EQ(ppd->product(), std::nullopt);
    EXPECT_EQ(ppd->markOptionForOptionKeyword("DuplexMode", "None"), 0);
    EXPECT_EQ(ppd->findMarkedChoice("DuplexMode"), Value());
}

TEST(PpdFileLifecycle, WrappedHandleOutlivesTheWrapperAndSharesMarks) {
    TempFile file(kQueryPpd);
    CupsPpd cups(file.path());
    ASSERT_NE(cups.ppd, nullptr);
    {
        auto ppd = PpdFileExt::createWithPpdFile(cups.ppd);
        // False means a borrowed handle, which the wrapper must leave open. An object that opened
        // its own file answers true, as the last check of this test shows.
        EXPECT_FALSE(ppd->isOpendBySelf());
        EXPECT_EQ(ppd->stringEncoding(), TextEncoding::UTF8);
        ppd->markOptionForOptionKeyword("DuplexMode", "ShortEdge");
    }
    // Still open (the sanitizer build sees any use after close) and the mark stayed.
    ppd_choice_t* marked = ppdFindMarkedChoice(cups.ppd, "DuplexMode");
    // The mark is read through libcups and not through a wrapper, because it is stored in the
    // shared handle.
    ASSERT_NE(marked, nullptr);
    EXPECT_STREQ(marked->choice, "ShortEdge");
    EXPECT_TRUE(PpdFileExt::createWithContentsOfFile(file.path())->isOpendBySelf());
}

// libcups ignores *OpenSubGroup, so subgroups reach the queries only through a handle
// built by somebody else; this one is built by hand and never closed by libcups.
TEST(PpdFileLifecycle, DefaultsWalkSubgroupsAndKeepTheLaterDuplicate) {
    // Starts from a zeroed option, so it has no choices; the default walk needs only the keyword,
    // the default and the UI type.
    auto option = [](const char* keyword, const char* defchoice, ppd_ui_t ui) {
        ppd_option_t o{};
        std::snprintf(o.keyword, sizeof o.keyword, "%s", keyword);
        std::snprintf(o.defchoice, sizeof o.defchoice, "%s", defchoice);
        o.ui = ui;
        return o;
    };
    // These arrays live on the stack and are linked by pointers, so they have to last as long as
    // ppd is used. The handle must not reach ppdClose, which would try to free them.
    ppd_option_t firstOptions[] = {option("StapleMode", "None", PPD_UI_PICKONE),
                                   option("Punch", "None", PPD_UI_PICKONE)};
    ppd_option_t subOptions[] = {option("StapleMechanism", "UseStaple", PPD_UI_PICKONE),
                                 option("StapleMode", "TopLeftCorner", PPD_UI_PICKONE)};
    ppd_option_t secondOptions[] = {option("PagePrintOnCenter", "True", PPD_UI_BOOLEAN)};
    ppd_group_t subgroup{};
    subgroup.num_options = 2;
    subgroup.options = subOptions;
    ppd_group_t groups[2]{};
    groups[0].num_options = 2;
    groups[0].options = firstOptions;
    groups[0].num_subgroups = 1;
    groups[0].subgroups = &subgroup;
    groups[1].num_options = 1;
    groups[1].options = secondOptions;
    ppd_file_t handle{};
    handle.num_groups = 2;
    handle.groups = groups;

    auto ppd = PpdFileExt::createWithPpdFile(&handle);
    // The walk takes the first group, its subgroup, then the second group. StapleMode is met
    // twice: the subgroup's TopLeftCorner replaces the value None, but the entry keeps its first
    // place ahead of Punch.
    Dict expected{{"StapleMode", "TopLeftCorner"},
                  {"Punch", "None"},
                  {"StapleMechanism", "UseStaple"},
                  {"PagePrintOnCenter", true}};
    EXPECT_EQ(Value(ppd->defaultValueDictionary()).describe(), Value(expected).describe());
}

TEST(PpdFileLocalized, LooksUpMainColonOptionInTheLocalisationBundle) {
    TempFile bundleFile(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>DuplexMode:LongEdge</key><string>Long-Edge Binding</string></dict></plist>
)",
                        "Localizable.strings");
    // Localised resources are looked up by language folder, so the file is copied into en.lproj,
    // and English is made the preferred language before the lookup.
    fs::path bundlePath = bundleFile.dir() / "Test.plugin";
    fs::create_directories(bundlePath / "Contents/Resources/en.lproj");
    fs::copy_file(bundleFile.path(), bundlePath / "Contents/Resources/en.lproj/Localizable.strings");
    Language::setPreferredLanguages({"en"});
    // The bundle used for lookups is global. It is saved here and put back at the end, where the
    // language list is emptied again, so that other tests are not affected.
    auto previous = BSLocalizedStringBundle();
    SetNSBundleForLocalizedString(Bundle::open(bundlePath.string()));

    EXPECT_EQ(PpdFileExt::localizedOptionKeywordOptionKeyword("DuplexMode", "LongEdge"), "Long-Edge Binding");
    // A key missing from the bundle comes back as it was asked for, here "DuplexMode:None", and so
    // does a known key once no bundle is set.
    EXPECT_EQ(PpdFileExt::localizedOptionKeywordOptionKeyword("DuplexMode", "None"), "DuplexMode:None");
    SetNSBundleForLocalizedString(nullptr);
    EXPECT_EQ(PpdFileExt::localizedOptionKeywordOptionKeyword("DuplexMode", "LongEdge"), "DuplexMode:LongEdge");

    SetNSBundleForLocalizedString(previous);
    Language::setPreferredLanguages({});
}

TEST(PpdFileSample, BundledPpdServesTheMainPane) {
    auto ppd = PpdFileExt::createWithContentsOfFile(std::string(HALDEN_SOURCE_DIR) +
                                                    "/resources/Halden.plugin/Contents/Resources/Halden.ppd");
    ASSERT_NE(ppd, nullptr);
    EXPECT_EQ(ppd->product(), "(Orvane Halden Production Printer)");
    // The list is checked against the sample file itself, so removing or renaming one of these
    // options there fails here, with the keyword in the message.
    for (const char* main : {"QVInputSlot", "DuplexMode", "ColorMode", "ColorModel", "StapleMode", "StapleMechanism",
                             "Punch", "PunchHoles", "Fold", "OutputTray", "OffsetMode", "PagePrintOnCenter",
                             "QVMediaType", "PageOrder", "OutputMode"}) {
        EXPECT_TRUE(ppd->isExists(main)) << main;
    }
    EXPECT_TRUE(ppd->isExistsOptionKeyword("ColorModel", "CMYK2"));
    EXPECT_EQ(ppd->defaultOptionChoice("PagePrintOnCenter"), Value(false));
    // Transparency is only one half of the forbidden pair; the count is checked once the duplex
    // side is marked too.
    ppd->markOptionForOptionKeyword("QVMediaType", "Transparency");
    EXPECT_GT(ppd->markOptionForOptionKeyword("DuplexMode", "DuplexNoTumble"), 0);
}

}  // namespace
}  // namespace halden
