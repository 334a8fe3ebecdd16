/*
 * Checks that print options survive the way between two forms of the same dictionary: a canonical
 * one with separate keys and whole-number units, and an internal one with joined keys and decimal
 * values. Small helpers wrap the two conversions, turn a dictionary into one comparable text and
 * strip layout entries that would hide a case's own result. Several tests walk a table and feed
 * the internal result back into the opposite conversion. The password tests also depend on
 * process-wide state, the settings and the loaded encoder library, so they unload it before and
 * after use.
 */
#include "options/PrintOptionConverter.h"

#include <gtest/gtest.h>

#include "Common/Util/EncDec.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"
#include "platform/UserInfo.h"

namespace halden {
namespace {

using POC = PrintOptionConverter;

// The text keeps the stored order, so one comparison also catches a misplaced, leftover or extra
// entry.
std::string dump(const Dict& d) { return Value(d).describe(); }

Dict toInternal(Dict d) {
    POC::convertToInternalPpdKeyword(d);
    return d;
}

Dict toCanonical(Dict d, bool convertCustom = true) {
    POC::convertToCanonicalPpdKeywordConvertCustomFlg(d, convertCustom);
    return d;
}

// The keys every canonical conversion writes (imposition off, no fitting), left out of
// the comparisons below so that each case shows only its own entries.
Dict withoutImpositionDefaults(Dict d) {
    // The last three names are entries that the internal conversion fills in for unused imposition
    // panes, such as "2up" for the page count, so the helper serves both directions. The mode keys
    // are not in the list; a mode stored by mistake would show up in the compared text.
    for (const char* key : {"Fitting", "LayoutRepeatX", "LayoutRepeatY", "LayoutBaseFile", "SheetDirection",
                            "CreepTotalOffset", "BackMargin", "ImpositionNup_NumOfPages",
                            "ImpositionBooklet_LayoutBaseFile", "ImpositionBooklet_CreepTotalOffset"}) {
        d.remove(key);
    }
    return d;
}

// A pair is joined only when both keys are present. Allowed pairs are concatenated without a
// separator, so Left and Holes4 become LeftHoles4; others become one fallback value. That loses
// information: Centre with Holes2 joins to None and comes back as None for both keys, which is why
// each case states its own return value.
TEST(PrintOptionFormsTest, JoinedChoicesBothWays) {
    struct Case {
        const char* name;
        Dict canonical;
        // SaddleInside is stored without its mechanism, as UseStaple is the one accepted with it;
        // with Stapleless the joined value is None.
        const char* internal;
        const char* canonicalAgain;
    } cases[] = {
        {"punch", {{"Punch", "Left"}, {"PunchHoles", "Holes4"}}, "{Punch_PunchHoles = \"LeftHoles4\"}",
         "{Punch = \"Left\", PunchHoles = \"Holes4\"}"},
        {"punch mixed sizes", {{"Punch", "MixSize"}, {"PunchHoles", "Holes3"}}, "{Punch_PunchHoles = \"MixSizeHoles3\"}",
         "{Punch = \"MixSize\", PunchHoles = \"Holes3\"}"},
        {"punch mixed sizes refuses multi", {{"Punch", "MixSize"}, {"PunchHoles", "HolesMulti"}},
         "{Punch_PunchHoles = \"None\"}", "{Punch = \"None\", PunchHoles = \"None\"}"},
        {"punch unknown position", {{"Punch", "Centre"}, {"PunchHoles", "Holes2"}}, "{Punch_PunchHoles = \"None\"}",
         "{Punch = \"None\", PunchHoles = \"None\"}"},
        {"staple corner", {{"StapleMode", "TopLeftCorner"}, {"StapleMechanism", "UseStaple"}},
         "{StapleMode_StapleMechanism = \"TopLeftCornerUseStaple\"}",
         "{StapleMode = \"TopLeftCorner\", StapleMechanism = \"UseStaple\"}"},
        {"staple edge stapleless", {{"StapleMode", "MixSizeEdge"}, {"StapleMechanism", "Stapleless"}},
         "{StapleMode_StapleMechanism = \"MixSizeEdgeStapleless\"}",
         "{StapleMode = \"MixSizeEdge\", StapleMechanism = \"Stapleless\"}"},
        {"staple saddle", {{"StapleMode", "SaddleInside"}, {"StapleMechanism", "UseStaple"}},
         "{StapleMode_StapleMechanism = \"SaddleInside\"}", "{StapleMode = \"SaddleInside\", StapleMechanism = \"UseStaple\"}"},
        {"staple saddle stapleless", {{"StapleMode", "SaddleInside"}, {"StapleMechanism", "Stapleless"}},
         "{StapleMode_StapleMechanism = \"None\"}", "{StapleMode = \"None\", StapleMechanism = \"UseStaple\"}"},
        {"page order", {{"PageOrder", "Reverse"}, {"OutputMode", "FaceUp"}}, "{PageOrder_new = \"FaceUpReverse\"}",
         "{PageOrder = \"Reverse\", OutputMode = \"FaceUp\"}"},
        {"page order unknown", {{"PageOrder", "Collated"}, {"OutputMode", "FaceUp"}}, "{PageOrder_new = \"FaceDown\"}",
         "{PageOrder = \"Normal\", OutputMode = \"FaceDown\"}"},
        {"half a pair stays", {{"Punch", "Left"}, {"StapleMechanism", "UseStaple"}},
         "{Punch = \"Left\", StapleMechanism = \"UseStaple\"}", "{Punch = \"Left\", StapleMechanism = \"UseStaple\"}"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dict internal = withoutImpositionDefaults(toInternal(c.canonical));
        EXPECT_EQ(dump(internal), c.internal);
        EXPECT_EQ(dump(withoutImpositionDefaults(toCanonical(internal))), c.canonicalAgain);
    }

    // These joined values go straight into the canonical conversion. The fallbacks differ by
    // route: the joined staple value None yields the mechanism UseStaple, but the unrecognised
    // TopEdge4Stapleless yields None for both keys. An unknown page order pair joins to FaceDown,
    // while the unknown joined value Sideways splits into Normal and FaceUp.
    struct Split {
        const char* key;
        const char* value;
        const char* expected;
    } splits[] = {
        {"Punch_PunchHoles", "LeftHolesMulti", "{Punch = \"Left\", PunchHoles = \"HolesMulti\"}"},
        {"Punch_PunchHoles", "LeftHoles5", "{Punch = \"None\", PunchHoles = \"None\"}"},
        {"StapleMode_StapleMechanism", "TopEdge4Stapleless", "{StapleMode = \"None\", StapleMechanism = \"None\"}"},
        {"StapleMode_StapleMechanism", "TopEdge4", "{StapleMode = \"TopEdge4\", StapleMechanism = \"UseStaple\"}"},
        {"PageOrder_new", "Sideways", "{PageOrder = \"Normal\", OutputMode = \"FaceUp\"}"},
    };
    for (auto& s : splits) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(dump(withoutImpositionDefaults(toCanonical(Dict{{s.key, s.value}}))), s.expected);
    }
}

// Each group of keys has its own scale. Sizes and positions use about 566.93 units per millimetre,
// line widths are divided by 1000, toner replacement values by 100 and Magnification by 10. The
// position magnifications are offsets from 100 in tenths: 5 gives 100.5 and -20 gives 98.0.
TEST(PrintOptionFormsTest, NumbersBetweenTheForms) {
    struct Case {
        const char* key;
        const char* canonical;
        const char* internal;
    } cases[] = {
        {"CreasePosition2", "5669", "10.00"},
        {"TrimmerCutSize", "119055", "210.00"},
        {"ChgPrintPaperSizeWidth", "119055", "210.00"},
        {"FormPositionLength", "283", "0.50"},
        {"PrintPositionBackWidthMag", "5", "100.5"},
        {"PrintPositionFrontLengthMag", "-20", "98.0"},
        {"HairLineWarningPoint", "250", "0.250"},
        {"MinimumLineWidthValue", "1", "0.001"},
        {"SpTonerColorReplaceYellowBack", "50", "0.50"},
        {"SpTonerColorReplaceCyanFront", "100", "1.00"},
        {"Magnification", "1005", "100.5"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Values in the table must survive rounding both ways: 5669 units are 9.9995 mm, printed
        // as 10.00, and 10.00 mm are 5669.29 units, which round back to 5669. A value of 1 would
        // print as 0.00 and be lost.
        Dict internal = toInternal(Dict{{c.key, c.canonical}});
        EXPECT_EQ(internal.get(c.key), Value(c.internal));
        EXPECT_EQ(toCanonical(internal).get(c.key), Value(c.canonical));
    }
    // Empty values are no numbers and stay empty.
    Dict empty{{"CreasePosition1", ""}, {"HairLineWarningPoint", ""}, {"PrintPositionBackWidthMag", ""}};
    EXPECT_EQ(withoutImpositionDefaults(toCanonical(toInternal(empty))), empty);
}

// With the flag off, paper size, form and print positions, their magnification and the password
// keep their internal text. CreasePosition1 is converted regardless, so the result mixes both
// forms.
TEST(PrintOptionFormsTest, ConvertCustomFlagLimitsTheCanonicalConversion) {
    // This path leads to no library, so an attempt to encode would replace 1234 by the empty text.
    // Finding 1234 unchanged shows that the encoder was not used.
    Settings::Scoped library("encoder-library", "/nonexistent/libencryption.so");
    unloadEncDec();
    Dict internal{{"ChgPrintPaperSizeLength", "210.00"}, {"FormPositionWidth", "10.00"}, {"PrintPositionFrontWidth", "10.00"},
                  {"PrintPositionFrontWidthMag", "100.5"}, {"CreasePosition1", "10.00"}, {"SecPrintPassword", "1234"}};
    Dict d = withoutImpositionDefaults(toCanonical(internal, false));
    EXPECT_EQ(dump(d),
              "{ChgPrintPaperSizeLength = \"210.00\", FormPositionWidth = \"10.00\", PrintPositionFrontWidth = \"10.00\", "
              "PrintPositionFrontWidthMag = \"100.5\", CreasePosition1 = \"5669\", SecPrintPassword = \"1234\"}");
}

// Without MediaTypeWeightValue all six components go into one key, separated by underscores. With
// it, only PaperType and MediaTypeTabbed are joined and the other four stay separate. A join needs
// all its components: when MediaTypeDrilled is missing, the other five stay as they are, and the
// short join is not used instead.
TEST(PrintOptionFormsTest, PaperTypeJoinsFollowTheWeightValue) {
    Dict six{{"PaperType", "Plain"},           {"MediaTypeTabbed", "False"},  {"MediaTypeCoatingMaterial", "None"},
             {"MediaTypePreprinted", "False"}, {"MediaTypeDrilled", "False"}, {"PaperTypeCustomNumber", "0"}};
    struct Case {
        const char* name;
        Dict canonical;
        const char* internal;
    } cases[] = {
        {"six components", six,
         "{PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber = "
         "\"Plain_False_None_False_False_0\"}"},
        {"weight value picks the short join", [&] {
             Dict d = six;
             d.set("MediaTypeWeightValue", "80");
             return d;
         }(),
         "{MediaTypeCoatingMaterial = \"None\", MediaTypePreprinted = \"False\", MediaTypeDrilled = \"False\", "
         "PaperTypeCustomNumber = \"0\", MediaTypeWeightValue = \"80\", PaperType_MediaTypeTabbed = \"Plain_False\"}"},
        {"missing component joins nothing", [&] {
             Dict d = six;
             d.remove("MediaTypeDrilled");
             return d;
         }(),
         "{PaperType = \"Plain\", MediaTypeTabbed = \"False\", MediaTypeCoatingMaterial = \"None\", "
         "MediaTypePreprinted = \"False\", PaperTypeCustomNumber = \"0\"}"},
        {"special toner colour", {{"SpTonerSpecifyColorBack", "True"}, {"SpTonerColorBack", "White"}},
         "{SpTonerSpecifyColorBack_SpTonerColorBack = \"True_White\"}"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dict internal = withoutImpositionDefaults(toInternal(c.canonical));
        EXPECT_EQ(dump(internal), c.internal);
        Dict back = withoutImpositionDefaults(toCanonical(internal));
        // Split entries may return in another order, so they are looked up by key. The size check
        // then catches a joined key left behind beside its parts.
        for (auto& [key, value] : c.canonical) EXPECT_EQ(back.get(key), value) << key;
        EXPECT_EQ(back.size(), c.canonical.size());
    }
}

// Some internal entries only steer others and are then removed. RenderingProfile, when on, forces
// the type PrinterStandard; when off, an empty profile name forces ICC, while a name such as Mine
// leaves the stored type alone. TrayStk yields the stacker type Name, Tray1 yields Property, and
// an empty tray writes none. AuthJobUserIdType decides whether the login name replaces the typed
// user.
TEST(PrintOptionFormsTest, DerivedEntriesOfTheCanonicalForm) {
    std::string login = UserInfo::loginName().value_or("");
    // An empty login name would let the login row pass without showing that the name was looked
    // up.
    ASSERT_FALSE(login.empty());
    struct Case {
        const char* name;
        Dict internal;
        std::string expected;
    } cases[] = {
        {"rendering profile on", {{"RenderingProfile", true}, {"RenderingProfileType", "ICC"}},
         "{RenderingProfileType = \"PrinterStandard\"}"},
        {"rendering profile off without name", {{"RenderingProfile", "False"}, {"RenderingProfileName", ""},
                                                {"RenderingProfileType", "PrinterStandard"}},
         "{RenderingProfileName = \"\", RenderingProfileType = \"ICC\"}"},
        {"rendering profile off with name", {{"RenderingProfile", "False"}, {"RenderingProfileName", "Mine"},
                                             {"RenderingProfileType", "PrinterStandard"}},
         "{RenderingProfileName = \"Mine\", RenderingProfileType = \"PrinterStandard\"}"},
        {"spot colour profile", {{"SpotColorCorrectionProfile", "UseOther"}},
         "{SpotColorCorrectionProfile = \"UseOther\", SpotColorCorrectionProfileType = \"PrinterStandard\"}"},
        {"stacker types", {{"QVInputSlot", "TrayStk"}, {"CoverPageTray", "Tray1"}, {"SeparatorsTray", ""}},
         "{QVInputSlot = \"TrayStk\", CoverPageTray = \"Tray1\", SeparatorsTray = \"\", StkType = \"Name\", "
         "CoverPageStkType = \"Property\"}"},
        {"login user", {{"AuthJobUserIdType", "Login"}, {"AuthJobUserId", "typed"}}, "{AuthJobUserId = \"" + login + "\"}"},
        {"typed user", {{"AuthJobUserIdType", "Input"}, {"AuthJobUserId", "typed"}}, "{AuthJobUserId = \"typed\"}"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dump(withoutImpositionDefaults(toCanonical(c.internal))), c.expected);
    }
    // The internal form shows the rendering profile as a check box and keeps the type.
    EXPECT_EQ(dump(withoutImpositionDefaults(toInternal(Dict{{"RenderingProfileType", "Measurement"}}))),
              "{RenderingProfileType = \"Measurement\", RenderingProfile = \"False\"}");
    EXPECT_EQ(toInternal(Dict{{"RenderingProfileType", "PrinterStandard"}}).get("RenderingProfile"), Value("True"));
}

class PrintOptionPasswordTest : public ::testing::Test {
protected:
    // Runs after the local setting objects of the test are gone, and also when an ASSERT ended the
    // body early, so the library does not stay loaded for later tests.
    void TearDown() override { unloadEncDec(); }
};

TEST_F(PrintOptionPasswordTest, EncodedInTheCanonicalFormOnly) {
    Settings::Scoped library("encoder-library", HALDEN_BINARY_DIR "/encoder/libencryption.so");
    Settings::Scoped key("encoder-key", std::string(64, 'a'));
    unloadEncDec();
    // Without a loaded library the conversions below would store empty texts, so the test stops
    // here on failure.
    ASSERT_EQ(loadEncDec("/unused"), 0);
    Dict internal{{"SecPrintPassword", "s3cret"}, {"RscPassword", ""}, {"AuthJobPassword", "pa ss"}};
    SystemLog::Capture log;
    Dict canonical = toCanonical(internal);
    EXPECT_NE(canonical.get("SecPrintPassword"), Value("s3cret"));
    // The inequality above would also hold for the empty text that a failed encoding stores, so
    // this check is needed to show a real result.
    EXPECT_FALSE(canonical.get("SecPrintPassword").stringOr().empty());
    EXPECT_EQ(canonical.get("RscPassword"), Value(""));
    Dict back = toInternal(canonical);
    EXPECT_EQ(back.get("SecPrintPassword"), Value("s3cret"));
    EXPECT_EQ(back.get("AuthJobPassword"), Value("pa ss"));
    EXPECT_EQ(back.get("RscPassword"), Value(""));
    EXPECT_EQ(log.text(), "");
}

TEST_F(PrintOptionPasswordTest, FailuresStoreTheEmptyTextAndLogNoPassword) {
    Settings::Scoped library("encoder-library", "/nonexistent/libencryption.so");
    unloadEncDec();
    SystemLog::Capture log;
    Dict canonical = toCanonical(Dict{{"SecPrintPassword", "s3cret"}});
    EXPECT_EQ(canonical.get("SecPrintPassword"), Value(""));
    Dict internal = toInternal(Dict{{"RscPassword", "ENCODED"}});
    EXPECT_EQ(internal.get("RscPassword"), Value(""));
    // One failure in each direction gives exactly one line each. Comparing the whole log, not
    // searching it, also shows that neither the password nor the encoded text was written.
    EXPECT_EQ(log.text(), "###### encode error\n###### decode error\n");
}

// BackMargin 1134 becomes a booklet creep of 2.00 mm and returns as 1134. The crease positions
// mirror each other on this length, 170079 - 113386 = 56693, so reversing the creases would give
// the same pair.
TEST(PrintOptionFormsTest, RoundTripOfAFullJob) {
    Dict canonical{{"QVInputSlot", "Tray2"},
                   {"Punch", "Right"},
                   {"PunchHoles", "Holes2"},
                   {"StapleMode", "TopRightCorner"},
                   {"StapleMechanism", "UseStaple"},
                   {"PageOrder", "Normal"},
                   {"OutputMode", "FaceUp"},
                   {"ChgPrintPaperSizeType", "Custom"},
                   {"ChgPrintPaperSizeLength", "170079"},
                   {"ChgPrintPaperSizeWidth", "119055"},
                   {"CreaseNum", "2"},
                   {"CreasePosition1", "56693"},
                   {"CreasePosition2", "113386"},
                   {"ImpositionMode", "Job"},
                   {"ImpositionCustomMode", "Booklet"},
                   {"LayoutBaseFile", "SaddleStiching2x1(LeftBinding).json"},
                   {"BackMargin", "1134"},
                   {"Fitting", "True"},
                   {"GraphicsTreatmentBase", "Job"},
                   {"GraphicsTreatmentMode", "Text"},
                   {"Magnification", "1000"},
                   {"HairLineWarningPoint", "125"}};
    Dict internal = toInternal(canonical);
    EXPECT_EQ(dump(internal),
              "{QVInputSlot = \"Tray2\", ChgPrintPaperSizeType = \"Custom\", ChgPrintPaperSizeLength = \"300.00\", "
              "ChgPrintPaperSizeWidth = \"210.00\", CreaseNum = \"2\", CreasePosition1 = \"100.00\", "
              "CreasePosition2 = \"200.00\", Fitting = \"True\", GraphicsTreatmentBase = \"Job\", "
              "GraphicsTreatmentMode = \"Text\", Magnification = \"100.0\", HairLineWarningPoint = \"0.125\", "
              "Punch_PunchHoles = \"RightHoles2\", StapleMode_StapleMechanism = \"TopRightCornerUseStaple\", "
              "PageOrder_new = \"FaceUp\", ImpositionMode_ImpositionCustomMode = \"Booklet\", "
              "ImpositionBooklet_LayoutBaseFile = \"Left\", ImpositionBooklet_CreepTotalOffset = \"2.00\", "
              "ImpositionNup_NumOfPages = \"2up\", ImpositionBooklet_Fitting = \"True\", GraphicsTreatmentEx = \"JobText\"}");
    Dict back = toCanonical(internal);
    // Only the original keys are compared, because the way back also adds entries the job never
    // had, such as the booklet's SheetDirection.
    for (auto& [key, value] : canonical) EXPECT_EQ(back.get(key), value) << key;
}

}  // namespace
}  // namespace halden
