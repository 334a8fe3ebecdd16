// `halden convert`: JSON in, JSON out, through the sample bundle's convert table.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/ScratchDir.h"

namespace {

// Holds what one run gives back: the exit code, or -1 if the process did not exit normally, and
// all of standard output. Standard error is not kept.
struct CliResult {
    int exitCode;
    std::string out;
};

// Runs `halden convert ARGUMENTS` with input on standard input.
CliResult convert(const std::string& arguments, const std::string& input) {
    const halden::test::ScratchDir folder("cmd-convert");
    std::string in = folder.write("stdin", input), out = (folder / "stdout").string();
    std::string command = std::string(HALDEN_CLI) + " convert " + arguments + " <" + in + " >" + out + " 2>/dev/null";
    int status = std::system(command.c_str());
    std::stringstream text;
    // An empty output file only sets the stream's fail bit; str() then still gives an empty
    // string.
    text << std::ifstream(out).rdbuf();
    // std::system returns a wait status, so the exit code has to be taken out with WEXITSTATUS,
    // which has a meaning only when WIFEXITED holds.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(CmdConvert, FavouriteFormAndBack) {
    // "Unknown" has no counterpart in the expected output. Since whole objects are compared, this
    // also checks that an option the table does not know is dropped rather than passed on.
    const char* canonical = R"({"QVInputSlot": "TrayA1_2", "Punch": "Left", "Magnification": "1005", "Unknown": "x",
                                "DuplexMode": "DuplexNoTumble", "ColorMode": "Mono", "OffsetMode": "Set"})";
    CliResult inputMgr = convert("to-inputmgr", canonical);
    ASSERT_EQ(inputMgr.exitCode, 0);
    // Values change type and scale as well as name: the tray becomes the number 21, and "1005"
    // becomes "100.5".
    EXPECT_EQ(nlohmann::json::parse(inputMgr.out),
              nlohmann::json::parse(R"({"FD_TRAY": 21, "FN_PUNCH": "Left", "PR_MAG": "100.5", "PR_DUPLEX": 1,
                                        "CL_COLMD": 2, "OT_OFFSET": 1})"));
    // The first output is fed back as it is, so this step depends on the one before. It names the
    // bundle, while the first call leaves it to the default; all known options return with their
    // first values.
    CliResult back = convert("to-ppd --bundle " HALDEN_BUNDLE, inputMgr.out);
    ASSERT_EQ(back.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(back.out),
              nlohmann::json::parse(R"({"QVInputSlot": "TrayA1_2", "Punch": "Left", "Magnification": "1005",
                                        "DuplexMode": "DuplexNoTumble", "ColorMode": "Mono", "OffsetMode": "Set"})"));
}

TEST(CmdConvert, InternalFormAndBack) {
    // Two options join into one here: "Left" and "Holes4" become "LeftHoles4" under
    // Punch_PunchHoles. The cut size goes in as the number 5669 and becomes the string "10.00".
    CliResult internal = convert("to-internal", R"({"Punch": "Left", "PunchHoles": "Holes4", "TrimmerCutSize": 5669})");
    ASSERT_EQ(internal.exitCode, 0);
    auto json = nlohmann::json::parse(internal.out);
    EXPECT_EQ(json["Punch_PunchHoles"], "LeftHoles4");
    EXPECT_EQ(json["TrimmerCutSize"], "10.00");
    CliResult canonical = convert("to-canonical", internal.out);
    ASSERT_EQ(canonical.exitCode, 0);
    json = nlohmann::json::parse(canonical.out);
    EXPECT_EQ(json["Punch"], "Left");
    // The way back gives the string "5669", not the number that went in.
    EXPECT_EQ(json["TrimmerCutSize"], "5669");
}

TEST(CmdConvert, BadInputAndUsage) {
    struct Case {
        const char* name;
        const char* arguments;
        const char* input;
        int exitCode;
    } cases[] = {
        {"no JSON", "to-ppd", "{", 1},
        {"no object", "to-ppd", "[1]", 1},
        {"nested value", "to-internal", R"({"A": {"B": 1}})", 1},
        {"no direction", "", "{}", 2},
        {"missing bundle", "to-ppd --bundle /nonexistent", "{}", 1},
        {"folder that is no bundle", "to-inputmgr --bundle /tmp", R"({"QVInputSlot": "Tray3"})", 1},
    };
    // Exit 1 stands for input or a bundle that cannot be used, 2 for a missing direction.
    // /nonexistent and /tmp cover both bundle failures: no folder at all, and a folder without a
    // bundle's contents.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c.arguments, c.input).exitCode, c.exitCode);
    }
}

}  // namespace
