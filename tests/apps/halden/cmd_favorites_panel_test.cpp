// `halden favorites save|apply` and `halden panel --favorite` on the sample bundle, with
// the user's favourite folder in a scratch folder: a saved favourite applied later gives
// the settings back, a change after it marks it changed, refused names, unknown
// favourites and favourite files that do not read exit 1, and choices the printer's PPD lacks are reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/CliRun.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using halden::test::CliRun;
using json = nlohmann::ordered_json;

const std::string kFavoriteNameKey = "orvnet.print.PrintSettingsTicket.FavoriteName";

class CmdFavoritesPanel : public ::testing::Test {
protected:
    CliRun run(const std::string& arguments) {
        return halden::test::runHalden(arguments, "env -u LANGUAGE LC_ALL=C.UTF-8 XDG_CONFIG_HOME='" +
                                                      scratch.string() + "/config'");
    }
    json parsed(const std::string& arguments) {
        CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments << "\n" << result.err;
        return result.exitCode == 0 ? json::parse(result.out) : json::object();
    }
    halden::test::ScratchDir scratch{"halden-cmd-favorites"};
};

TEST_F(CmdFavoritesPanel, ASavedFavouriteGivesTheSettingsBackAndAChangeMarksIt) {
    const std::string changes = "--set OutputTray=D3finishertray --set ColorMode=Mono";
    json saved = parsed("favorites save Proof --comment 'for proofs' " + changes);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved["name"], "Proof");
    EXPECT_EQ(saved["comment"], "for proofs");
    const std::string path = saved["path"];
    EXPECT_TRUE(fs::exists(path));

    // Applied on a fresh job, it gives the job the saved settings: the same as making the
    // changes by hand, with the favourite's path stored beside them (and the input slot
    // under its plain key, which applying a favourite sets).
    json applied = parsed("panel --favorite Proof");
    json byHand = parsed("panel " + changes);
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied["favorite"], json({{"name", "Proof"}, {"changed", false}, {"unavailable", json::array()}}));
    EXPECT_EQ(applied["ppd"], byHand["ppd"]);
    EXPECT_EQ(applied["settings"][kFavoriteNameKey], path);
    applied["settings"].erase(kFavoriteNameKey);
    EXPECT_EQ(applied["settings"]["QVInputSlot"], byHand["ppd"]["QVInputSlot"]);
    applied["settings"].erase("QVInputSlot");
    EXPECT_EQ(applied["settings"], byHand["settings"]);
    EXPECT_TRUE(applied["alerts"].empty());

    json changed = parsed("panel --favorite Proof --set OutputTray=Auto");
    EXPECT_EQ(changed["favorite"]["changed"], true);
    EXPECT_EQ(changed["ppd"]["OutputTray"], "Auto");
    EXPECT_EQ(changed["ppd"]["ColorMode"], "Mono");

    json apply = parsed("favorites apply Proof --set OutputTray=Auto");
    EXPECT_EQ(apply.dump(2), changed.dump(2));
}

TEST_F(CmdFavoritesPanel, RefusedNamesAndUnknownFavouritesExit1) {
    struct Case {
        const char* name;
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"a name with a slash", "favorites save 'a/b'", "halden: favorites: The favorite name is not valid."},
        {"an empty name", "favorites save ''", "halden: favorites: The favorite name is not valid."},
        {"the default favourite's name", "favorites save 'Default Settings'", "halden: favorites: "},
        {"no favourites yet", "favorites apply Proof", "halden: --favorite Proof: there are no favourites"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_FALSE(fs::exists(scratch / "config" / "ORVANE" / "Halden" / "Controller" / "favorite" / "a"));

    ASSERT_EQ(run("favorites save Proof").exitCode, 0);
    CliRun unknown = run("panel --favorite Nope");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "halden: --favorite Nope: no such favourite (favourites: Proof)\n");

    // A file in the folder that does not read is listed, but nothing can be applied from it.
    const fs::path broken = scratch / "config" / "ORVANE" / "Halden" / "Controller" / "favorite" / "Broken.pfj";
    std::ofstream(broken) << "not a favourite\n";
    for (const char* arguments : {"panel --favorite Broken", "favorites apply Broken", "favorites show Broken"}) {
        SCOPED_TRACE(arguments);
        CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_EQ(result.err.rfind("halden: /", 0), 0u) << result.err;
        EXPECT_TRUE(result.err.ends_with("/Broken.pfj: not a favourite file that can be read\n")) << result.err;
    }
}

TEST_F(CmdFavoritesPanel, ChoicesThePrintersPpdLacksAreReported) {
    ASSERT_EQ(run("favorites save Proof --set ColorMode=Mono --set OutputTray=D3finishertray").exitCode, 0);
    std::ifstream in(std::string(HALDEN_BUNDLE) + "/Contents/Resources/Halden.ppd");
    std::stringstream ppd;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("*ColorMode Mono/")) ppd << line << "\n";
    }
    const std::string lacking = scratch.write("lacking.ppd", ppd.str());

    json out = parsed("panel --favorite Proof --ppd '" + lacking + "'");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out["favorite"]["unavailable"], json::parse(R"([{"option": "ColorMode", "choice": "Mono"}])"));
    EXPECT_EQ(out["favorite"]["changed"], false);
    EXPECT_EQ(out["ppd"]["ColorMode"], "Auto");
    EXPECT_EQ(out["ppd"]["OutputTray"], "D3finishertray");
    ASSERT_EQ(out["alerts"].size(), 1u);
    EXPECT_EQ(out["alerts"][0]["informative"], "These settings were left as they were:\nColorMode: Mono");
}

}  // namespace
