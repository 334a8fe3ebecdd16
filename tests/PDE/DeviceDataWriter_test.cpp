// The writing side of the device data channel: the PPD text it produces.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <string>

#include "PDE/DeviceDataWriter.h"

namespace halden {
namespace {

// Stores a list that is expected to fit. A refusal is reported with the writer's own message, and
// the empty result then fails the caller's comparison too.
std::string put(const std::string& text, const std::string& name, const std::string& list) {
    std::string error;
    auto out = DeviceData::putList(text, name, list, &error);
    EXPECT_TRUE(out) << error;
    return out.value_or("");
}

// The attribute lines of a list as the writer makes them.
std::string linesOf(const std::string& name, const std::string& list, const std::string& eol = "\n") {
    // Built with the writer's own encoding and naming, so the tests that use it check where lines
    // go and what is removed, not how a piece is encoded.
    std::string lines;
    auto pieces = DeviceData::encodePieces(list, DeviceData::kMaxPieceBytes);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        lines += "*" + DeviceData::attributeName(name, static_cast<unsigned>(i)) + ": \"" + pieces[i] + "\"" + eol;
    return lines;
}

TEST(DeviceDataWriter, PiecesHoldWhatOnePieceBufferTakes) {
    std::string list;
    // The multiplication wraps around and scatters the bits, which keeps the list from compressing
    // into just one or two pieces.
    for (int i = 0; i < 3000; ++i) list += static_cast<char>((i * 2654435761u) >> 13);
    auto pieces = DeviceData::encodePieces(list, DeviceData::kMaxPieceBytes);
    ASSERT_GT(pieces.size(), 2u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        // Longer than a piece buffer, so a piece that is too big shows its real length instead of
        // being cut to fit.
        char decoded[DeviceData::kPieceBufferSize + 64];
        int length = sizeof decoded;
        httpDecode64_2(decoded, &length, pieces[i].c_str());
        // Only the last piece may be shorter than 158 bytes.
        if (i + 1 < pieces.size()) {
            EXPECT_EQ(length, 158);
        }
        // Base64 turns 3 bytes into 4 characters: 158 bytes need 53 groups, which makes 212
        // characters.
        EXPECT_LE(pieces[i].size(), 212u);
    }
}

TEST(DeviceDataWriter, ReplacesAnEarlierListWhereItStood) {
    const std::string head = "*PPD-Adobe: \"4.3\"\n*ModelName: \"Test\"\n";
    const std::string tail = "*StackerInfoList0000: \"keep\"\n*Font Courier: Standard \"(001.004)\" Standard ROM\n";
    const std::string newLines = linesOf("FeederInfoList", "<plist><array/></plist>");
    struct Case {
        const char* name;
        std::string earlier;  // the earlier list's lines, between head and tail
    } cases[] = {
        {"written by us", linesOf("FeederInfoList", "<plist><array><string>1</string></array></plist>")},
        {"other case, five digits",
         "*FeederInfoList0000: \"AAAA\"\n*feederinfolist000b: \"AAAA\"\n*FeederInfoList10000: \"AAAA\"\n"},
        {"a value over several lines", "*FeederInfoList0000: \"AA\nAA\nAA\"\n*End\n*FeederInfoList0001: \"AAAA\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One expected text serves the three cases: the earlier lines vanish whatever their case,
        // number of digits or line count, the new ones take their place, and the Stacker list
        // after them stays.
        EXPECT_EQ(put(head + c.earlier + tail, "FeederInfoList", "<plist><array/></plist>"), head + newLines + tail);
    }
}

TEST(DeviceDataWriter, AppendsANewListAndKeepsLineEndings) {
    const std::string list = "<plist><array/></plist>";
    // Two edge cases at once: an attribute without a number is no piece and stays, and a last line
    // without a line break gets one before the list is appended.
    EXPECT_EQ(put("*PPD-Adobe: \"4.3\"\n*FeederInfoList: \"no piece\"", "FeederInfoList", list),
              "*PPD-Adobe: \"4.3\"\n*FeederInfoList: \"no piece\"\n" + linesOf("FeederInfoList", list));
    // The new lines take over the line ending that the text already uses.
    EXPECT_EQ(put("*PPD-Adobe: \"4.3\"\r\n", "DeviceList", list),
              "*PPD-Adobe: \"4.3\"\r\n" + linesOf("DeviceList", list, "\r\n"));
}

TEST(DeviceDataWriter, RefusesWhatCannotBeStored) {
    // The first four cases vary the name with a short list. The last has an acceptable name and a
    // list one byte over the limit.
    struct Case {
        const char* name;
        std::size_t listSize;
    } cases[] = {
        {"", 10},
        {"Feeder Info", 10},
        {"Feeder:Info", 10},
        {"name longer than thirty-six characters", 10},
        {"FeederInfoList", DeviceData::kMaxBufferSize + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(DeviceData::putList("*PPD-Adobe: \"4.3\"\n", c.name, std::string(c.listSize, 'x'), &error));
        EXPECT_NE(error, "");
    }
}

}  // namespace
}  // namespace halden
