// `halden panes list`: the test panel bundle loaded as a print dialog loads it, one pane
// bundle in two roles, the failing panes left out and said only with --verbose; a folder
// that is no panel bundle.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/CliRun.h"

namespace {

using json = nlohmann::ordered_json;
using halden::test::CliRun;

const std::string kPanes = std::string(HALDEN_TEST_BUNDLES) + "/Panes.plugin";

TEST(CmdPanes, ListsEveryRegisteredPane) {
    CliRun run = halden::test::runHalden("panes list --bundle '" + kPanes + "'", "env -u LANGUAGE LC_ALL=C.UTF-8");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json out = json::parse(run.out);
    std::string names;
    for (const auto& pane : out) names += pane["name"].get<std::string>() + " ";
    // The string checks names and order at once and fixes the indexes used below: 2 is Multi+Color
    // and 4 is Page. One base, Multi, appears once for each of its two roles.
    EXPECT_EQ(names, "Layout Loner Multi+Color Multi+Finish Page Thrower ");
    // Compared as dumped text, so the order of the fields is part of the expectation.
    EXPECT_EQ(out[2].dump(), R"({"name":"Multi+Color","base":"Multi","role":"Color","title":"Colour","keywords":["ColorMode"]})");
    EXPECT_TRUE(out[4]["role"].is_null());
    EXPECT_EQ(out[4]["keywords"], json::array({"InputSlot"}));
    // Without --verbose the panes that failed to load leave no such mark on stderr, although they
    // are missing from the list.
    EXPECT_EQ(run.err.find("###"), std::string::npos) << run.err;

    CliRun verbose = halden::test::runHalden("panes list --verbose --bundle '" + kPanes + "'");
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("Refusing.bundle\" failed"), std::string::npos) << verbose.err;
    // The extra messages go to stderr only; the list on stdout stays the same as in the quiet run.
    EXPECT_EQ(json::parse(verbose.out), out);
}

TEST(CmdPanes, TheSampleBundleLoadsTheDeclarativePaneInSeveralRoles) {
    CliRun run = halden::test::runHalden("panes list");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> roles;
    bool page = false;
    for (const auto& pane : json::parse(run.out)) {
        // Reading the role as text throws when it is null, so an OptionPane entry without a role
        // fails the test.
        if (pane["base"] == "OptionPane") roles.push_back(pane["role"].get<std::string>());
        if (pane["name"] == "Page") page = !pane["keywords"].empty();
    }
    // A lower bound, so further roles can be added to the sample bundle without changing this
    // test.
    EXPECT_GE(roles.size(), 2u);
    EXPECT_TRUE(page);
}

TEST(CmdPanes, ANonPanelFolderIsBadInput) {
    // A single pane bundle from inside the panel bundle: a plausible folder to name by mistake,
    // but not one that holds a panel.
    CliRun run = halden::test::runHalden("panes list --bundle '" + kPanes + "/Contents/PlugIns/Page.bundle'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("halden: "), std::string::npos) << run.err;
}

}  // namespace
