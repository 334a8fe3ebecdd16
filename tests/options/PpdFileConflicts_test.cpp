// PpdFile::markedConflicts over real libcups: which marked pairs the *UIConstraints lines
// forbid, how option-only sides read "off" choices, and mirrored lines reported once.
#include <gtest/gtest.h>

#include <cups/ppd.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "options/PpdFile.h"
#include "support/ScratchDir.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {
namespace {

// Mirrored pairs (Transparency/duplex), an option-only side against an option with an
// "Off" choice (Staple/Fold), a one-way line (Tab/Manual) and a pick-many option.
const std::string kConflictPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*PCFileName: "FIXTURE.PPD"
*Manufacturer: "Fixture"
*ModelName: "Fixture"
*ShortNickName: "Fixture"
*NickName: "Fixture"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*OpenUI *DuplexMode/2-Sided: PickOne
*DefaultDuplexMode: None
*DuplexMode None/Off: ""
*DuplexMode DuplexNoTumble/Long Edge: ""
*CloseUI: *DuplexMode
*OpenUI *QVMediaType/Paper Type: PickOne
*DefaultQVMediaType: Plain
*QVMediaType Plain/Plain: ""
*QVMediaType Transparency/Transparency: ""
*QVMediaType Tab/Tab: ""
*CloseUI: *QVMediaType
*OpenUI *StapleMode/Staple: PickOne
*DefaultStapleMode: Off
*StapleMode Off/Off: ""
*StapleMode TopLeft/Top Left: ""
*CloseUI: *StapleMode
*OpenUI *Fold/Fold: PickOne
*DefaultFold: None
*Fold None/None: ""
*Fold Half/Half: ""
*CloseUI: *Fold
*OpenUI *QVInputSlot/Source: PickOne
*DefaultQVInputSlot: Tray1
*QVInputSlot Tray1/Tray 1: ""
*QVInputSlot Manual/Bypass: ""
*CloseUI: *QVInputSlot
*UIConstraints: *QVMediaType Transparency *DuplexMode
*UIConstraints: *DuplexMode *QVMediaType Transparency
*UIConstraints: *StapleMode *Fold
*UIConstraints: *Fold *StapleMode
*UIConstraints: *QVMediaType Tab *QVInputSlot Manual
)PPD";

// libcups reads a PPD through a file descriptor: the text goes through a scratch file.
ppd_file_t* openFixture(const std::string& text) {
    // The folder is removed when dir goes out of scope. That is late enough, because ppdOpenFile
    // has read the whole file into memory by then. The caller owns the returned handle and has to
    // close it.
    test::ScratchDir dir("halden-conflicts");
    return ppdOpenFile(dir.write("fixture.ppd", text).c_str());
}

// Results follow the order of the constraint lines, not of the marks: the last case marks Manual
// and Tab first, yet Staple/Fold comes first since its line stands earlier in the PPD. A side
// without a choice is met only by a choice that is not an off one, so Transparency with the
// default DuplexMode None gives nothing.
TEST(PpdFileConflicts, MarkedPairsAgainstTheConstraintLines) {
    using Marks = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        Marks marks;
        std::vector<PpdConflict> expected;
    };
    const Case cases[] = {
        {"defaults conflict with nothing", {}, {}},
        {"a mirrored pair is one conflict, named as its first line",
         {{"DuplexMode", "DuplexNoTumble"}, {"QVMediaType", "Transparency"}},
         {{"QVMediaType", "Transparency", "DuplexMode", "DuplexNoTumble"}}},
        {"an option-only side is not met by an off choice", {{"QVMediaType", "Transparency"}}, {}},
        {"option-only sides on both ends", {{"StapleMode", "TopLeft"}, {"Fold", "Half"}},
         {{"StapleMode", "TopLeft", "Fold", "Half"}}},
        {"one set side only", {{"StapleMode", "TopLeft"}}, {}},
        {"a one-way line and a pair at once",
         {{"QVInputSlot", "Manual"}, {"QVMediaType", "Tab"}, {"StapleMode", "TopLeft"}, {"Fold", "Half"}},
         {{"StapleMode", "TopLeft", "Fold", "Half"}, {"QVMediaType", "Tab", "QVInputSlot", "Manual"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks live in the handle, so each case opens a fresh one.
        ppd_file_t* handle = openFixture(kConflictPpd);
        ASSERT_NE(handle, nullptr);
        // Without the defaults, an option the case does not mark would have no choice at all, and
        // the off-choice cases would prove nothing.
        ppdMarkDefaults(handle);
        auto file = PpdFileExt::createWithPpdFile(handle);
        // Marking a choice of a PickOne option clears its earlier one, so these marks replace the
        // defaults.
        for (const auto& [option, choice] : c.marks) file->markOptionForOptionKeyword(option, choice);
        EXPECT_EQ(file->markedConflicts(), c.expected);
        // The wrapper goes first, while its handle is still open. It does not close a handle given
        // to it, so that is done here.
        file.reset();
        ppdClose(handle);
    }
}

// A wrapper around null is still an object and answers with an empty list.
TEST(PpdFileConflicts, NoPpdGivesNoConflicts) {
    EXPECT_TRUE(PpdFileExt::createWithPpdFile(nullptr)->markedConflicts().empty());
}

}  // namespace
}  // namespace halden
