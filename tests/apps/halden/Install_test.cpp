// `cmake --install` into a scratch prefix gives a copy of halden that runs on its own: it
// carries its core (or finds it through its RPATH, where the build links it shared), finds
// the core's ICU library in the library folder, the panel bundle beside it with its option
// panes, and the password encoder in that bundle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/PropertyList.h"
#include "support/CliRun.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

using halden::test::CliRun;
using halden::test::runProgram;

const std::string kEnvironment = "HALDEN_SETTINGS=/nonexistent HALDEN_BUNDLE_PATH= HALDEN_ENCODER_LIBRARY=";

class Install : public testing::Test {
protected:
    void SetUp() override {
        std::string command = std::string("'") + HALDEN_CMAKE + "' --install '" HALDEN_BINARY_DIR "' --prefix '" +
                              prefix + "' >'" + prefix + "/install.log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "see " << prefix << "/install.log";
        program = prefix + "/" HALDEN_INSTALL_BINDIR "/halden";
        bundle = prefix + "/" HALDEN_INSTALL_BUNDLE_DIR;
    }
    CliRun run(const std::string& arguments, const std::string& input = "", const std::string& environment = "") {
        return runProgram(program, arguments, kEnvironment + " " + environment, input);
    }

    halden::test::ScratchDir scratch{"halden-install"};
    std::string prefix = scratch.string(), program, bundle;
};

TEST_F(Install, TheInstalledCopyRunsWithItsOwnCoreAndBundle) {
    CliRun libraries = runProgram("ldd", "'" + program + "'");
    ASSERT_EQ(libraries.exitCode, 0) << libraries.err;
    if (HALDEN_PROGRAM_CARRIES_CORE) {
        // Neither the core nor the C++ runtime is bound at start-up: the program carries both.
        EXPECT_EQ(libraries.out.find("libhalden_core"), std::string::npos) << libraries.out;
        EXPECT_EQ(libraries.out.find("libstdc++"), std::string::npos) << libraries.out;
    } else {
        EXPECT_NE(libraries.out.find("libhalden_core.so => " + prefix + "/"), std::string::npos) << libraries.out;
    }
    // libcurl is opened when HTTP is first used, and libplist when a property list first
    // needs it, not at start-up.
    EXPECT_EQ(libraries.out.find("libcurl"), std::string::npos) << libraries.out;
    EXPECT_EQ(libraries.out.find("libplist"), std::string::npos) << libraries.out;

    CliRun help = run("--help");
    EXPECT_NE(help.out.find("Panel bundle: " + bundle + "\n"), std::string::npos) << help.out;

    CliRun ppd = run("ppd '" + bundle + "/Contents/Resources/Halden.ppd' --mark DuplexMode=DuplexTumble");
    ASSERT_EQ(ppd.exitCode, 0) << ppd.err;
    EXPECT_EQ(nlohmann::json::parse(ppd.out)["product"], "(Orvane Halden Production Printer)");

    CliRun inputMgr = run("convert to-inputmgr", R"({"QVInputSlot": "TrayA1_2"})");
    ASSERT_EQ(inputMgr.exitCode, 0) << inputMgr.err;
    EXPECT_EQ(nlohmann::json::parse(inputMgr.out), nlohmann::json::parse(R"({"FD_TRAY": 21})"));

    // The encoder loads from the installed bundle's resources and encodes.
    CliRun canonical = run("convert to-canonical", R"({"SecPrintPassword": "1234"})",
                           "HALDEN_ENCODER_KEY=" + std::string(64, 'a'));
    ASSERT_EQ(canonical.exitCode, 0) << canonical.err;
    std::string encoded = nlohmann::json::parse(canonical.out)["SecPrintPassword"];
    EXPECT_FALSE(encoded.empty());
    EXPECT_NE(encoded, "1234");

    // A text measured in the local encoding goes through the ICU library of the library folder
    // (without it the measure would be 0).
    CliRun measured = run("text check --max-bytes 4 \"\xE3\x81\x82" "b\"");
    ASSERT_EQ(measured.exitCode, 0) << measured.err;
    EXPECT_EQ(nlohmann::json::parse(measured.out), nlohmann::json::parse(R"({"measure": 2, "valid": true})"));

    CliRun map = run("device-data map --ppd '" + bundle + "/Contents/Resources/Halden.ppd'", "", "LANGUAGE=en");
    ASSERT_EQ(map.exitCode, 0) << map.err;
    EXPECT_FALSE(nlohmann::json::parse(map.out)["inputSlot"].empty());

    // The panel's and the panes' executables load from the installed bundle, with the
    // same panes as the build tree's.
    CliRun panes = run("panes list");
    ASSERT_EQ(panes.exitCode, 0) << panes.err;
    CliRun built = halden::test::runHalden("panes list", kEnvironment);
    EXPECT_EQ(nlohmann::json::parse(panes.out), nlohmann::json::parse(built.out));
    EXPECT_GE(nlohmann::json::parse(panes.out).size(), 3u);

    halden::Value settings =
        halden::PropertyList::readFile(prefix + "/" HALDEN_INSTALL_DATADIR "/halden/settings.example.plist");
    ASSERT_TRUE(settings.dict());
    EXPECT_TRUE(settings["encoder-key"].isString());
}

}  // namespace
