// `halden ui set` and `halden ui lint` on the sample description and small fixtures.
#include <gtest/gtest.h>

#include "support/CliRun.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace halden {
namespace {

const std::string kResources = HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources";
// Built from kResources, so it has to stay below it: constants in one file are initialised from
// top to bottom.
const std::string kSample = kResources + "/UISetting.plist";
const std::string kData = HALDEN_SOURCE_DIR "/tests/data/engine/";

using halden::test::CliRun;

// The alert texts and button titles compared below are English, so every run is given LANGUAGE=en
// instead of depending on the machine's setting.
CliRun run(const std::string& arguments) { return halden::test::runHalden(arguments, "LANGUAGE=en"); }

// Asks for a stapling position that the chosen tray rules out, once per answer. With "yes" the
// staple choice stands and the tray moves to D3finishertray; with "no" the tray stays at
// Stackertray and the staple setting goes back to None.
TEST(TeskMgrCli, SetShowsTheConflictAndItsResolution) {
    struct Case {
        const char* answer;
        const char* tray;
        const char* staple;
    };
    for (const Case c : {Case{"yes", "D3finishertray", "TopLeftCorner"}, Case{"no", "Stackertray", "None"}}) {
        SCOPED_TRACE(c.answer);
        CliRun r = run("ui set --description " + kSample + " --resources " + kResources + " --answer " + c.answer +
                       " OutputTray=Stackertray StapleMode=TopLeftCorner");
        ASSERT_EQ(r.exitCode, 0);
        auto out = nlohmann::json::parse(r.out);
        // Exactly one alert is expected for either answer, so applying the resolution must not
        // raise a second one.
        ASSERT_EQ(out["alerts"].size(), 1u);
        // The message shows display texts, not keywords or stored values: StapleMode=TopLeftCorner
        // appears as [Staple]:[Top Left]. Its lines are separated by \r.
        EXPECT_EQ(out["alerts"][0]["message"],
                  "The following properties cannot be set at the same time.\r[Staple]:[Top Left]\r"
                  "[Output Tray]:[Stacker Tray]\r"
                  "\rDo you want to change to the following settings to enable the selection?\r"
                  "[Output Tray]:[Finisher Tray]\r");
        EXPECT_EQ(out["alerts"][0]["buttons"], nlohmann::json::parse(R"(["Yes", "No"])"));
        EXPECT_EQ(out["controls"]["OutputTray"]["value"], c.tray);
        EXPECT_EQ(out["controls"]["StapleMode"]["value"], c.staple);
    }

    // Secure print enables its password field, whose value is never shown.
    CliRun secure = run("ui set --description " + kSample + " SecurePrint=False");
    ASSERT_EQ(secure.exitCode, 0);
    auto out = nlohmann::json::parse(secure.out);
    // Comparing the whole object also fixes its set of members. With SecurePrint off the field is
    // disabled but stays visible.
    EXPECT_EQ(out["controls"]["SecurePassword"], nlohmann::json::parse(R"({"value": null, "enabled": false, "hidden": false})"));
    EXPECT_TRUE(out["alerts"].empty());
}

TEST(TeskMgrCli, SetStopsARuleLoopAndRefusesBadInput) {
    // The rules in this fixture keep setting each other off, so the check is that the command ends
    // normally and prints valid JSON, whatever values it settles on.
    CliRun loop = run("ui set --description " + kData + "loop.plist A=1");
    EXPECT_EQ(loop.exitCode, 0);
    EXPECT_NO_THROW(nlohmann::json::parse(loop.out));
    // An unknown keyword is found out against the description and gives 1; an assignment without a
    // keyword or an answer other than yes or no is a usage error and gives 2.
    EXPECT_EQ(run("ui set --description " + kSample + " NoSuchKey=1").exitCode, 1);
    EXPECT_EQ(run("ui set --description " + kSample + " =1").exitCode, 2);
    EXPECT_EQ(run("ui set --description " + kSample + " --answer maybe").exitCode, 2);
}

TEST(TeskMgrCli, LintReportsUnknownKeywordsAndDeadPatterns) {
    CliRun clean = run("ui lint --description " + kSample);
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(clean.out)["problems"].size(), 0u);

    CliRun r = run("ui lint --description " + kData + "lint.plist");
    // The exit code alone tells a caller whether there were problems: 0 for the sample above, 1
    // here.
    EXPECT_EQ(r.exitCode, 1);
    std::string lines;
    auto out = nlohmann::json::parse(r.out);
    // Each problem becomes one line, so the comparison covers the order of the reports too. All
    // five members must be strings, even if empty: a problem with a whole table has neither
    // pattern nor keyword, which leaves the two spaces before the colon in the last expected line.
    for (const auto& p : out["problems"]) {
        lines += p["control"].get<std::string>() + " " + p["table"].get<std::string>() + " " +
                 p["pattern"].get<std::string>() + " " + p["keyword"].get<std::string>() + ": " +
                 p["problem"].get<std::string>() + "\n";
    }
    EXPECT_EQ(lines,
              "Staple condition Corner Tray: the rule is no boolean\n"
              "Staple cooperation None Nobody: no control has this keyword\n"
              "Staple conflict Finisher Tray: no choice of the control has this value\n"
              "Staple conflict Corner Ghost: no control has this keyword\n"
              "Staple conflict Edge Staple: no choice of the control has this value\n"
              "Staple conflict __LESS__:ten Staple: the threshold is no number (it reads as 0)\n"
              "Staple conflict __ALL__ Tray: \"__ALL__\" matches no value of another control\n"
              "Tray hide  : the table is no dictionary\n");
}

}  // namespace
}  // namespace halden
