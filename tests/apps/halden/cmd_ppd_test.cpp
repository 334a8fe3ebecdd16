// `halden ppd`: the JSON it prints for the sample PPD and its failures.
#include <gtest/gtest.h>

#include "support/CliRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using halden::test::CliRun;

// Runs `halden ppd` with arguments (already quoted for the shell).
CliRun runCli(const std::string& arguments) { return halden::test::runHalden("ppd " + arguments); }

// Already carries its shell quotes, so it is joined into a command as it is; quoting it again
// would break the path.
const std::string kSample = std::string("'") + HALDEN_SOURCE_DIR + "/resources/Halden.plugin/Contents/Resources/Halden.ppd'";

// Returns a pointer into doc, so doc must outlive it and stay unmodified; a temporary must not be
// passed. Gives nullptr when no option has the keyword, which callers assert before they
// dereference.
const nlohmann::json* findOption(const nlohmann::json& doc, const std::string& keyword) {
    for (const auto& option : doc["options"]) {
        if (option["keyword"] == keyword) return &option;
    }
    return nullptr;
}

TEST(CmdPpd, PrintsTheSampleOptionsWithBooleansAndMarks) {
    CliRun run = runCli(kSample + " --mark QVMediaType=Transparency --mark PagePrintOnCenter=True");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["product"], "(Orvane Halden Production Printer)");
    EXPECT_EQ(doc["encoding"], "UTF-8");

    const auto* center = findOption(doc, "PagePrintOnCenter");
    ASSERT_NE(center, nullptr);
    EXPECT_EQ((*center)["uiType"], 0);
    // For this option the values are JSON booleans: the text True given to --mark comes back as
    // true, and the default stays false beside it.
    EXPECT_EQ((*center)["default"], false);
    EXPECT_EQ((*center)["marked"], true);

    const auto* media = findOption(doc, "QVMediaType");
    ASSERT_NE(media, nullptr);
    EXPECT_EQ((*media)["default"], "Plain");
    // The mark changes only "marked"; "default" above still holds the PPD's own choice, Plain.
    EXPECT_EQ((*media)["marked"], "Transparency");
    EXPECT_EQ((*media)["mainAlias"], "Paper Type");
    EXPECT_EQ((*media)["choices"][0], (nlohmann::json{{"keyword", "Plain"}, {"alias", "Plain"}}));
}

TEST(CmdPpd, MissingOrBrokenFileIsOneLineOnStderrAndExitOne) {
    // Three ways to fail: a path that does not exist, a readable text file that is no PPD, and a
    // folder.
    for (const std::string& argument : {std::string("/nonexistent/none.ppd"), std::string("/etc/hostname"),
                                        std::string("/tmp")}) {
        SCOPED_TRACE(argument);
        CliRun run = runCli("'" + argument + "'");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.empty());
        // Has to come before the next check: with an empty stderr, find gives npos and size() - 1
        // wraps to the same value, so the comparison would pass.
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

}  // namespace
