// `halden device-data map`: the main pane's choices for the sample printer's lists, with
// titles from the bundle's "UI" strings; a printer without lists; a PPD that does not
// open.
#include <gtest/gtest.h>

#include "support/CliRun.h"
#include "support/ScratchDir.h"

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
using nlohmann::json;

using halden::test::CliRun;

// Runs `halden device-data map --ppd ppd` in the locale given ("en_US").
CliRun runMap(const std::string& ppd, const std::string& language) {
    // LANGUAGE is removed so that a value inherited from the caller's shell cannot compete with
    // LC_ALL. The path sits in single quotes for the shell, so it must not contain one itself.
    return halden::test::runHalden("device-data map --ppd '" + ppd + "'",
                                   "env -u LANGUAGE LC_ALL=" + language + ".UTF-8");
}

// Joins the keywords with single spaces, so one string comparison checks the members and their
// order together. A null list has nothing to iterate and gives an empty string.
std::string keywordsOf(const json& choices) {
    std::string out;
    for (const auto& c : choices) out += (out.empty() ? "" : " ") + c["keyword"].get<std::string>();
    return out;
}

TEST(CmdIotMap, SamplePrinter) {
    CliRun en = runMap(HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources/Halden.ppd", "en_US");
    // A failed run ends the test here, because json::parse would throw on output that is not JSON.
    ASSERT_EQ(en.exitCode, 0) << en.err;
    json out = json::parse(en.out);
    EXPECT_EQ(keywordsOf(out["inputSlot"]), "AutoSelect Tray1 Tray2 Tray3 Tray4 Manual Tray6 Tray7 TrayStk");
    // Entry 5 is the sixth keyword above, Manual. The whole object is compared, so an added or
    // missing field fails too. In the English run titleKey stays Japanese and only title is
    // translated.
    EXPECT_EQ(out["inputSlot"][5], (json{{"keyword", "Manual"}, {"titleKey", "手差しトレイ"}, {"title", "Bypass Tray"}}));
    EXPECT_EQ(keywordsOf(out["outputTray"]),
              "Auto Stackertray Stackertoptray Stackertray2 Autochange Stackertoptray2 D3finishertray D3finishertoptray");
    EXPECT_EQ(out["outputTray"][4]["title"], "Stacker Tray (Auto Change)");
    EXPECT_EQ(out["finishing"]["staple"]["shown"], true);
    EXPECT_EQ(out["finishing"]["staple"]["removed"].size(), 8u);
    // Fold carries an empty "removed" list, while offset below has no such field at all; comparing
    // whole objects keeps the two forms apart.
    EXPECT_EQ(out["finishing"]["fold"], (json{{"shown", true}, {"removed", json::array()}}));
    EXPECT_EQ(out["finishing"]["crease"]["shown"], false);
    EXPECT_EQ(out["finishing"]["offset"], (json{{"shown", true}}));
    EXPECT_EQ(out["predicates"],
              (json{{"hasStapleForTCBM", true}, {"isFoldForTCBM", true}, {"isDocumentfinishing", false}}));

    // The same PPD in another locale, so a differing title can only come from the language.
    CliRun ja = runMap(HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources/Halden.ppd", "ja_JP");
    ASSERT_EQ(ja.exitCode, 0) << ja.err;
    EXPECT_EQ(json::parse(ja.out)["outputTray"][0]["title"], "自動選択");
}

TEST(CmdIotMap, PrinterWithoutListsAndBadPpd) {
    const halden::test::ScratchDir folder("halden-cmd-iot-map");
    // Only header keywords and no option, so the PPD opens without error but offers nothing to
    // list.
    const std::string ppd =
        folder.write("bare.ppd", "*PPD-Adobe: \"4.3\"\n*LanguageVersion: English\n*ModelName: \"Bare\"\n*NickName: \"Bare\"\n");
    CliRun bare = runMap(ppd, "en_US");
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    json out = json::parse(bare.out);
    EXPECT_TRUE(out["inputSlot"].is_null());
    EXPECT_TRUE(out["outputTray"].is_null());
    // The options are still reported for such a printer, each as not shown, where the two lists
    // above are null.
    for (const char* option : {"staple", "punch", "fold", "crease", "offset"}) {
        EXPECT_EQ(out["finishing"][option]["shown"], false) << option;
    }

    CliRun missing = runMap("/nonexistent/printer.ppd", "en_US");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("halden: /nonexistent/printer.ppd: no such file"), std::string::npos) << missing.err;
}

}  // namespace
