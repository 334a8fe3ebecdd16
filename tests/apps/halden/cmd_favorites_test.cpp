// `halden favorites`: each verb through the Favourites dialog on a temporary favourite
// folder and Trash; refused names print the dialog's message and exit 1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "favorites/PreferenceFixture.h"
#include "support/CliRun.h"
#include "support/ScratchDir.h"

using namespace halden::testing;
using halden::test::runHalden;
using nlohmann::json;

namespace {

// Each verb runs as its own process, so the only state carried from one call to the next is what
// lies in the scratch folder. The tests look at the files there as well as at the printed JSON.
class CmdFavorites : public ::testing::Test {
protected:
    halden::test::ScratchDir scratch{"halden-cmd-favorites"};
    fs::path root = scratch.path();
    // Where the CLI keeps favourites under the configuration folder set in environment(); the two
    // have to agree. It is built from root, which is built from scratch, so the order of these
    // members matters.
    fs::path folder = root / "config/ORVANE/Halden/Controller/favorite";

    halden::test::CliRun favorites(const std::string& arguments) {
        return runHalden("favorites " + arguments, environment());
    }
    std::string environment() const {
        // Both variables point into the scratch folder: the first moves the favourites there, the
        // second the Trash. Without them the tests would work on the user's own files. The
        // language is fixed because messages are compared exactly.
        return "LANG=C.UTF-8 LANGUAGE=en XDG_CONFIG_HOME=" + (root / "config").string() +
               " XDG_DATA_HOME=" + (root / "data").string();
    }
    // Writes a favourite of duplex tumble and monochrome with the comment to path.
    void writeFavorite(const fs::path& path, const std::string& comment) {
        // Callers pass paths in folders that do not exist yet, including the favourite folder
        // itself.
        fs::create_directories(path.parent_path());
        // Uses the separate "favorite" command, which writes to any path given, so a file can be
        // set up without going through the dialog being tested.
        auto run = runHalden("favorite write '" + path.string() + "' --comment '" + comment + "'", environment(),
                             R"({"PR_DUPLEX": "2", "CL_COLMD": "2"})");
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at a later
        // step.
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
};

// The steps form a chain: each works on the file the one before left behind, so the first failure
// explains those after it. They are checked in order, from import through rename to delete.
TEST_F(CmdFavorites, ImportListShowRenameExportAndDelete) {
    writeFavorite(root / "elsewhere/Proof.pfj", "two-sided");
    auto imported = favorites("import '" + (root / "elsewhere/Proof.pfj").string() + "'");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // Import copies the file byte for byte, under the name it had outside.
    EXPECT_EQ(readBytes(folder / "Proof.pfj"), readBytes(root / "elsewhere/Proof.pfj"));

    auto listed = favorites("list");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(json::parse(listed.out),
              json::parse(R"([{"name": "Proof", "comment": "two-sided", "path": ")" + (folder / "Proof.pfj").string() +
                          "\"}]"));

    auto shown = favorites("show Proof");
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    json show = json::parse(shown.out);
    // The stored codes come back as PPD options: CL_COLMD 2 is ColorMode Mono, and PR_DUPLEX 2 is
    // DuplexMode DuplexTumble.
    EXPECT_EQ(show["ppdOptions"], json::parse(R"({"ColorMode": "Mono", "DuplexMode": "DuplexTumble"})"));
    // Each difference sets the favourite's choice beside the default it replaces.
    EXPECT_EQ(show["differences"], json::parse(R"([{"option": "ColorMode", "choice": "Mono", "default": "Auto"},
        {"option": "DuplexMode", "choice": "DuplexTumble", "default": "None"}])"));
    EXPECT_TRUE(show["summary"].is_array() && !show["summary"].empty());

    auto renamed = favorites("rename Proof 'Proof 2'");
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
    EXPECT_EQ(json::parse(renamed.out)["path"], (folder / "Proof 2.pfj").string());
    // Rename moves the file, so the old name must be gone and not just the new one present.
    EXPECT_FALSE(fs::exists(folder / "Proof.pfj"));

    auto exported = favorites("export 'Proof 2' '" + (root / "out.pfj").string() + "'");
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(readBytes(root / "out.pfj"), readBytes(folder / "Proof 2.pfj"));

    auto deleted = favorites("delete 'Proof 2'");
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_FALSE(fs::exists(folder / "Proof 2.pfj"));
    // Delete moves the file to the Trash below XDG_DATA_HOME, where it keeps its name.
    EXPECT_TRUE(fs::exists(root / "data/Trash/files/Proof 2.pfj"));
    EXPECT_EQ(json::parse(favorites("list").out), json::array());
}

TEST_F(CmdFavorites, ShowNeverPrintsAPassword) {
    // The output is searched for both the encoded text and the clear text, so neither form may
    // appear.
    const std::string encoded = "4Y26gY23s3xTIGFCRIN9bVsZPW9rGAS/SpPMhuKqJMoVI92G";  // "Zq7Sec4t"
    fs::create_directories(folder);
    auto written = runHalden("favorite write '" + (folder / "Secure.pfj").string() + "'", environment(),
                             R"({"PR_DUPLEX": "2", "SC_SEPR": "True", "SC_SEPRPA": ")" + encoded + "\"}");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // With the encoder's key the dialog's summary decodes it.
    auto shown = runHalden("favorites show Secure", environment() + " HALDEN_ENCODER_KEY=" + std::string(64, 'a'));
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    json show = json::parse(shown.out);
    // Indexing a JSON object that is not const adds a null for a missing key, so this check passes
    // whether the option is left out or printed as null.
    EXPECT_TRUE(show["options"]["SC_SEPRPA"].is_null()) << show["options"];
    EXPECT_TRUE(show["ppdOptions"]["SecPrintPassword"].is_null()) << show["ppdOptions"];
    EXPECT_EQ(show["ppdOptions"]["SecPrint"], "True");
    // Searching the whole output, not single fields, also covers the summary and the differences.
    EXPECT_EQ(shown.out.find(encoded), std::string::npos);
    EXPECT_EQ(shown.out.find("Zq7Sec4t"), std::string::npos);
    // The summary still says that a password is set, but with asterisks in its place. The closing
    // quote shows that nothing follows them.
    EXPECT_NE(shown.out.find("SecPrintPassword: ********\""), std::string::npos);
}

TEST_F(CmdFavorites, RefusalsPrintTheDialogsMessageAndChangeNothing) {
    // Two favourites are needed: A is the one acted on, and C holds the name that A must not take.
    writeFavorite(folder / "A.pfj", "a");
    writeFavorite(folder / "C.pfj", "c");
    writeBytes(root / "notes.txt", "not a favourite");
    // Importing A.pfj from the favourite folder itself collides with its own name, which gives the
    // same message as an import from elsewhere would.
    struct Case {
        const char* name;
        std::string arguments;
        std::string message;
    } cases[] = {
        {"bad character", "rename A 'a:b'",
         "The favorite name is not valid. Enter 1 to 27 bytes without \\ / : * ? \" < > |."},
        {"default name", "rename A 'Default Settings'",
         "This name is reserved for the default settings. Enter another name."},
        {"another favourite's name", "rename A C", "A favorite named \"C\" already exists."},
        {"no such favourite", "show Nope", "no favourite named \"Nope\""},
        {"not a favourite", "import '" + (root / "notes.txt").string() + "'",
         "The file could not be read as a favorite."},
        {"same name imported", "import '" + (folder / "A.pfj").string() + "'", "A favorite named \"A\" already exists."},
        {"export into no folder", "export A '" + (root / "none/x.pfj").string() + "'",
         "The favorite could not be exported. A: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = favorites(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        // Compared in full, newline included, so any extra output on standard error fails the
        // case.
        EXPECT_EQ(run.err, "halden: favorites: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(fs::exists(folder / "A.pfj"));
    EXPECT_TRUE(fs::exists(folder / "C.pfj"));
    // A default-constructed directory_iterator is the end, so this counts the entries. Exactly two
    // means that no refused rename or import left an extra file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

}  // namespace
