// `halden favorite` and `halden profile`: JSON out, exit 1 for files that do not read or
// favourites that cannot be written, 2 for usage errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "favorites/PreferenceFixture.h"
#include "support/ScratchDir.h"

using namespace halden::testing;

namespace {

// Holds the result of one run. The exit code is -1 when the process did not exit normally;
// standard error is discarded, so the tests judge failures by the code alone.
struct CliResult {
    int exitCode;
    std::string out;
};

// Runs the CLI with the arguments (already shell-quoted) and input on standard input.
CliResult cli(const std::string& arguments, const std::string& input, const fs::path& scratch) {
    // Calls in one test share these two files and overwrite them. The output is therefore returned
    // as a string, which stays valid after the next call.
    fs::path in = scratch / "stdin", out = scratch / "stdout";
    writeBytes(in, input);
    std::string command = "LANG=C.UTF-8 LANGUAGE=en " + std::string(HALDEN_CLI) + " " + arguments + " <" +
                          in.string() + " >" + out.string() + " 2>/dev/null";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out)};
}

class CmdFavorite : public ::testing::Test {
protected:
    halden::test::ScratchDir scratch{"halden-cmd-favorite"};
    // Must stay below scratch: members are initialised in the order of declaration, and this one
    // reads the folder's path.
    fs::path root = scratch.path();
};

}  // namespace

TEST_F(CmdFavorite, WritesAndReadsFavorites) {
    std::string file = (root / "Proof.pfj").string();
    // One value is a JSON number and the other a string. Both are written as plain text, so
    // reading the file back gives "1" and "600", both strings.
    CliResult written = cli("favorite write " + file + " --comment 'Proof copies'", R"({"CL_RGBMD": 1, "SP_TFDPI": "600"})",
                      root);
    ASSERT_EQ(written.exitCode, 0);
    // The first three lines are the version, the type and the encoding, as the JSON below shows.
    // The comment follows, then the options on one line, each ended by two tabs.
    EXPECT_EQ(readBytes(file), "2\n9\n0\nComment=Proof copies\nCL_RGBMD=1\t\tSP_TFDPI=600\t\t");
    CliResult read = cli("favorite read " + file, "", root);
    ASSERT_EQ(read.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(read.out), nlohmann::json::parse(R"({"version": 2, "iotType": 9, "encoding": 0,
        "comment": "Proof copies", "options": {"CL_RGBMD": "1", "SP_TFDPI": "600"}})"));

    // The failing writes name the favourite written above, so that the last check can show they
    // left it as it was. A tab inside a value is refused; tabs separate the options in the file.
    struct Case {
        const char* name;
        std::string arguments, input;
        int exitCode;
    } failures[] = {
        {"unreadable favourite", "favorite read " + (root / "missing.pfj").string(), "", 1},
        {"options that are no object", "favorite write " + file, "[1]", 1},
        {"value with a tab", "favorite write " + file, R"({"A": "x\ty"})", 1},
        {"missing file argument", "favorite read", "", 2},
        {"missing profile", "profile read " + (root / "missing.cps").string(), "", 1},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cli(c.arguments, c.input, root).exitCode, c.exitCode);
    }
    EXPECT_EQ(readBytes(file), "2\n9\n0\nComment=Proof copies\nCL_RGBMD=1\t\tSP_TFDPI=600\t\t");
}

TEST_F(CmdFavorite, ReadsProfiles) {
    // The result shows two rules: the space after "Name=" stays part of the value, and a line
    // without "=" is left out.
    writeBytes(root / "p.cps", "Gamma=2.2\nName= Office\nRemark\n");
    CliResult read = cli("profile read " + (root / "p.cps").string(), "", root);
    ASSERT_EQ(read.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(read.out), nlohmann::json::parse(R"({"Gamma": "2.2", "Name": " Office"})"));
}
