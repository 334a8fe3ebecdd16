// `halden device-data`: lists written with put come back with get as JSON; failures exit
// with 1 (and 2 for usage errors); the sample printer carries its lists.
#include <gtest/gtest.h>

#include "support/CliRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "PDE/DeviceDataWriter.h"
#include "support/SharedReferenceList.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

using halden::test::CliRun;

// Reads the file as bytes, without newline translation, because the result is compared with the
// CLI's output. A file that does not open gives an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own scratch folder with a small PPD in it. GoogleTest builds a new fixture
// object for each test, so files written by one are not seen by another.
class CmdDeviceData : public testing::Test {
protected:
    void SetUp() override {
        // This PPD carries no device lists. The "absent list" case depends on that, and the other
        // tests add lists to copies of it.
        write("base.ppd", "*PPD-Adobe: \"4.3\"\n*LanguageVersion: English\n*ModelName: \"Test\"\n*NickName: \"Test\"\n");
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const { dir_.write(name, text); }
    // Runs the CLI with arguments (already quoted for the shell) and collects both streams.
    CliRun run(const std::string& arguments) const { return halden::test::runHalden("device-data " + arguments); }

    halden::test::ScratchDir dir_{"halden-cmd-device-data"};
};

TEST_F(CmdDeviceData, PutThenGetPrintsEveryType) {
    // The list has one entry of plain strings and one dictionary with a value of each other kind,
    // including a negative integer and an empty array, so that one round trip covers them all.
    write("list.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<array>
  <array><string>1</string><string>A4</string></array>
  <dict>
    <key>count</key><integer>-3</integer>
    <key>weight</key><real>80.5</real>
    <key>present</key><true/>
    <key>checked</key><date>2026-12-18T10:30:00Z</date>
    <key>icon</key><data>AAEC/w==</data>
    <key>empty</key><array/>
  </dict>
</array>
</plist>
)");
    CliRun put = run("put --ppd '" + path("base.ppd") + "' --name FeederInfoList --plist '" + path("list.plist") + "'");
    ASSERT_EQ(put.exitCode, 0) << put.err;
    // put writes the whole new PPD to standard output. Finding the old text at position 0 shows
    // that the list is added after it.
    EXPECT_EQ(put.out.rfind(slurp(path("base.ppd")), 0), 0u) << "the PPD comes first, unchanged";
    write("with-list.ppd", put.out);

    // get reads the PPD that put has just printed, so a failure here can come from either verb.
    CliRun get = run("get --ppd '" + path("with-list.ppd") + "' FeederInfoList");
    ASSERT_EQ(get.exitCode, 0) << get.err;
    // JSON has no date or binary type, so these come back wrapped in objects with the key $date or
    // $data. The binary value keeps its base64 text; numbers and booleans map directly.
    EXPECT_EQ(nlohmann::json::parse(get.out), nlohmann::json::parse(R"([
        ["1", "A4"],
        {"count": -3, "weight": 80.5, "present": true, "checked": {"$date": "2026-12-18T10:30:00Z"},
         "icon": {"$data": "AAEC/w=="}, "empty": []}
    ])"));
}

TEST_F(CmdDeviceData, FailuresExitWithOneAndSayWhy) {
    write("text.txt", "FeederInfoList");
    write("list.plist", "<plist><array/></plist>");
    std::string error;
    // putList is called directly because the CLI's put refuses text that is not a property list,
    // as a case below shows. This gives get a PPD whose list is present but does not parse. The
    // result is dereferenced at once, so putList has to succeed here.
    write("unparsable.ppd", *halden::DeviceData::putList(slurp(path("base.ppd")), "DeviceList", "no plist", &error));
    // 3 KB of shared references that stand for 2.8 million strings.
    const std::string dag = halden::test::sharedReferenceList(1670, 86);
    // The same text serves two cases: as a file for put, and already inside a PPD for get. The
    // second goes through putList, since put would stop at the budget before writing anything.
    write("dag.plist", dag);
    write("dag.ppd", *halden::DeviceData::putList(slurp(path("base.ppd")), "DeviceList", dag, &error));
    // 67108864 bytes are 64 MiB (64 * 1024 * 1024). Both verbs must end with this same text and
    // differ only in what they name before it: the list for get, the file for put.
    const std::string overBudget = ": the property list would take more than 67108864 bytes (setting "
                                   "propertylist.maxDeviceDataBytes)\n";
    const std::string base = "'" + path("base.ppd") + "'";
    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        // Matched anywhere in standard error, so a case gives just the part that identifies its
        // failure.
        std::string message;
    } cases[] = {
        {"absent list", "get --ppd " + base + " FeederInfoList", 1, "halden: list FeederInfoList: not in"},
        {"unparsable list", "get --ppd '" + path("unparsable.ppd") + "' DeviceList", 1, "does not parse"},
        {"list beyond the budget", "get --ppd '" + path("dag.ppd") + "' DeviceList", 1,
         "halden: list DeviceList" + overBudget},
        {"put beyond the budget", "put --ppd " + base + " --name DeviceList --plist '" + path("dag.plist") + "'", 1,
         "halden: " + path("dag.plist") + overBudget},
        {"missing PPD", "get --ppd '" + path("none.ppd") + "' DeviceList", 1, "none.ppd: no such file"},
        {"no property list", "put --ppd " + base + " --name DeviceList --plist '" + path("text.txt") + "'", 1,
         "text.txt: not a property list"},
        {"bad name", "put --ppd " + base + " --name 'Device List' --plist '" + path("list.plist") + "'", 1,
         "invalid list name"},
        {"no name", "put --ppd " + base + " --plist '" + path("list.plist") + "'", 2, "--name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A failure with exit 1 must leave standard output empty, so that a partial PPD or JSON
        // text is not taken for a result. The usage error is checked only for its exit code and
        // for naming the option.
        if (c.exitCode == 1) {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        }
    }
}

TEST_F(CmdDeviceData, SamplePrinterCarriesItsLists) {
    // Read from the source tree, so this checks the sample file itself together with get.
    const std::string sample = std::string(HALDEN_SOURCE_DIR) + "/resources/Halden.plugin/Contents/Resources/Halden.ppd";
    for (const char* name : {"FeederInfoList", "StackerInfoList", "DeviceList", "PrePostDevice"}) {
        SCOPED_TRACE(name);
        CliRun r = run("get --ppd '" + sample + "' " + name);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto list = nlohmann::json::parse(r.out);
        // This has to stop the test on failure, because the loop below relies on having an array.
        ASSERT_TRUE(list.is_array());
        EXPECT_FALSE(list.empty());
        // Every entry is an array whose first element is a string (tray number,
        // destination type, capability value or title).
        for (const auto& entry : list) {
            // The order of the conditions matters: entry[0] on a constant JSON value may be read
            // only once it is known to be an array with at least one element.
            ASSERT_TRUE(entry.is_array() && !entry.empty() && entry[0].is_string()) << entry;
        }
    }
}

}  // namespace
