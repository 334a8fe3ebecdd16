// Preference services: application information, folders and their creation, listings,
// profile files, saving favourites and the two pop-ups.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "favorites/FavoriteFile.h"
#include "favorites/PreferenceFixture.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SystemLog.h"
#include "ui/Image.h"
#include "ui/PopUpButton.h"

using namespace halden;
using namespace halden::testing;

namespace {

// The tests call the preference object from prefs() and check its answers against folders, files,
// modes and log text in a sandbox on disk. They plant files and bundle entries first, then ask for
// a path, a listing, a dictionary or a filled pop-up. Some of what they change belongs to the
// whole process, namely the umask, the principal bundle, the preferred languages and the
// remembered Japanese answer, so the order of steps inside a test matters. Pop-ups are flattened
// to one line of text by dump, which lets a single comparison cover order, titles, represented
// objects and selection.
class AppPreferenceTest : public PreferenceSandbox {};

// Uses lstat, so a symbolic link would be described itself and not its target. The structure
// starts out zeroed, so a path that does not exist gives mode 0 and fails a comparison with 0775.
// The mask drops the file type bits and keeps the permission, set-id and sticky bits.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// The items of a pop-up as "title|represented object" with "-" for a separator and the
// selected item marked with "*".
std::string dump(const ui::PopUpButton& popup) {
    // A menu holding a selected "None" without an object, a separator and "Office" for
    // /p/Office.cps becomes "*None|, -, Office|/p/Office.cps". When no item is selected there is
    // no "*" at all, which the profile test relies on.
    std::string out;
    for (long i = 0; i < popup.numberOfItems(); ++i) {
        auto item = popup.itemAtIndex(i);
        if (i) out += ", ";
        if (i == popup.indexOfSelectedItem()) out += "*";
        out += item->isSeparatorItem() ? "-" : item->title() + "|" + item->representedObject().stringValue();
    }
    return out;
}

// Works on its own copy. Folder listings come in no fixed order, so they are sorted before being
// compared.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// Calls without an argument find the entry "X" of the sandbox bundle. An application name with no
// entry gives none and one log line.
TEST_F(AppPreferenceTest, ApplicationInformationByBundleName) {
    EXPECT_EQ(prefs().convertTableFileNameWithAppName(), "ConvertTable");
    EXPECT_EQ(prefs().panesTreeFileNameWithAppName(), "PanesTree");
    EXPECT_EQ(prefs().ppdFileNameWithAppName(), "X.ppd");
    {
        // The inner block ends this capture before the next one starts further down.
        SystemLog::Capture log;
        EXPECT_EQ(prefs().ppdFileNameWithAppName(std::string("Other")), std::nullopt);
        EXPECT_EQ(log.text(), "##### fail to retrieve infomations dictionary\n");
    }
    // The new dictionary still has an entry for "X", but with nothing in it except the product
    // folder name.
    writeBundle(Dict{{"X", Value(Dict{{"productFolderName", "P"}})}});
    EXPECT_EQ(prefs().convertTableFileNameWithAppName(), std::nullopt);  // entry without the key: no log
    // With no principal bundle there is no dictionary to search, and the message is the same as
    // for an unknown application name.
    SetNSBundleForPrincipalBundle(nullptr);
    SystemLog::Capture log;
    EXPECT_EQ(prefs().convertTableFileNameWithAppName(), std::nullopt);
    EXPECT_EQ(log.text(), "##### fail to retrieve infomations dictionary\n");
}

TEST_F(AppPreferenceTest, FolderPathsAndCreation) {
    // Under this mask a plain mkdir with 0775 would yield 0700, so the 0775 expected below shows
    // that creation sets the mode regardless of the mask. The mask is process-wide and is put back
    // before the modes are checked.
    mode_t oldMask = ::umask(0077);
    // With false the path is only computed. This has to run before the call with true, or the
    // check that the folder is absent would mean nothing.
    EXPECT_EQ(prefs().favoriteFolderPathArray(false), std::vector<std::string>{favoriteFolder().string()});
    EXPECT_FALSE(fs::exists(favoriteFolder()));
    EXPECT_EQ(prefs().favoriteFolderPathArray(true), std::vector<std::string>{favoriteFolder().string()});
    EXPECT_EQ(prefs().profileFolderPathArray(true), std::vector<std::string>{profileFolder().string()});
    // Spot colour folders lie below the machine-wide root, not below the user's configuration
    // folder.
    EXPECT_EQ(prefs().firstSpotColorFolder(true), (machine / "ORVANE/P/S/SpotColor").string());
    EXPECT_EQ(prefs().firstSpotColorDataUserFolder(false), (machine / "ORVANE/P/S/SpotColorDataUser").string());
    ::umask(oldMask);
    // The loop starts at the configuration root because the levels created on the way need the
    // same mode as the last one.
    for (const fs::path& p : {config, config / "ORVANE", config / "ORVANE/P", config / "ORVANE/P/S", favoriteFolder(),
                              profileFolder()}) {
        SCOPED_TRACE(p.string());
        EXPECT_TRUE(fs::is_directory(p));
        EXPECT_EQ(modeOf(p), 0775u);
    }

    // Without folder names there is no folder; the first-folder answers fall back to home.
    writeBundle(Dict{{"X", Value(Dict{{"productFolderName", "P"}})}});
    EXPECT_TRUE(prefs().favoriteFolderPathArray(true).empty());
    EXPECT_EQ(prefs().firstProfileFolder(true), FileSystem::homeDirectory());
}

TEST_F(AppPreferenceTest, ConfigHomeDefaultsToDotConfig) {
    ScopedEnv home("HOME", (root / "home").string());
    // With XDG_CONFIG_HOME given as empty text, the path is built from HOME and ".config".
    ScopedEnv unset("XDG_CONFIG_HOME", "");
    EXPECT_EQ(prefs().favoriteFolderPathArray(false),
              std::vector<std::string>{(root / "home/.config/ORVANE/P/S/favorite").string()});
}

TEST_F(AppPreferenceTest, CreationLeavesExistingFoldersAndLinksAlone) {
    // Both existing folders get 0700, a mode that differs from the 0775 given to new ones, so any
    // change to them would show.
    fs::create_directories(root / "a");
    fs::permissions(root / "a", fs::perms(0700));
    fs::create_directories(root / "private");
    fs::permissions(root / "private", fs::perms(0700));
    fs::create_directory_symlink(root / "private", root / "a" / "link");
    mode_t oldMask = ::umask(0077);
    // Here "a" exists already, and "b" and "c" are new.
    EXPECT_TRUE(FileSystem::createDirectoryRecursively((root / "a/b/c").string()));
    // The path runs through the link, so "d" ends up inside "private".
    EXPECT_TRUE(FileSystem::createDirectoryRecursively((root / "a/link/d").string()));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(root / "a"), 0700u);
    EXPECT_EQ(modeOf(root / "a/b"), 0775u);
    EXPECT_EQ(modeOf(root / "a/b/c"), 0775u);
    EXPECT_EQ(modeOf(root / "private"), 0700u);  // reached through the link, not widened
    EXPECT_EQ(modeOf(root / "private/d"), 0775u);
}

TEST_F(AppPreferenceTest, FavoriteListingKeepsVisibleFavoriteFilesOnly) {
    fs::path f = favoriteFolder();
    // Of these files only A.pfj may be listed. The others fail for a leading dot, a different
    // extension, an extension in capitals, being a folder, or being named in ".hidden".
    writeBytes(f / "A.pfj", "x");
    writeBytes(f / ".B.pfj", "x");
    writeBytes(f / "C.txt", "x");
    writeBytes(f / "Z.PFJ", "x");
    fs::create_directories(f / "D.pfj");
    writeBytes(f / "E.pfj", "x");
    writeBytes(f / ".hidden", "E.pfj\n");  // the file managers' list of hidden names
    // Links are judged by their target: F points nowhere and H points to a folder, so both are
    // left out, while G reaches a regular file and is listed under its own name.
    fs::create_symlink(root / "nowhere", f / "F.pfj");
    fs::create_symlink(f / "A.pfj", f / "G.pfj");
    fs::create_symlink(f / "D.pfj", f / "H.pfj");
    // Temporary files of writes: one whose process is gone, one of this process.
    const pid_t gone = fork();
    // The child leaves with _exit so that it neither runs the test program's exit handlers nor
    // flushes its copied output buffers. The parent then has to reap it, because an unreaped child
    // still counts as an existing process.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // The name is made of a dot, the target's name, the number of the writing process, a further
    // number and ".tmp". The process number decides whether the file is a leftover.
    const fs::path dead = f / (".I.pfj." + std::to_string(gone) + ".1.tmp");
    const fs::path mine = f / (".I.pfj." + std::to_string(::getpid()) + ".1.tmp");
    writeBytes(dead, "partial");
    writeBytes(mine, "partial");
    // Listing also cleans up: afterwards the file of the ended process is gone, while that of the
    // running one stays because its write might still be under way.
    auto listed = prefs().arrayForFavoritePath();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{(f / "A.pfj").string(), (f / "G.pfj").string()}));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(mine));

    // A regular file now stands where the folder should be, so listing fails. The answer is an
    // empty list and a log line, not an exception.
    fs::remove_all(f);
    writeBytes(f, "not a folder");
    SystemLog::Capture log;
    EXPECT_TRUE(prefs().arrayForFavoritePath().empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text after the bracket depends on the system's error and is not compared.
    EXPECT_EQ(log.text().rfind("##### Fail to list \"" + f.string() + "\" (", 0), 0u) << log.text();
}

TEST_F(AppPreferenceTest, ReadsProfiles) {
    // A line is split at its first "=", so "  K = v=w " gives the key "K " and the value " v=w ".
    // Blanks before the key are dropped, while those after it and around the value stay. Lines
    // without "=" or with an empty key are skipped, but an empty value is kept.
    struct Case {
        const char* name;
        std::string bytes;
        Dict expected;
    } cases[] = {
        {"CR LF lines", "Gamma=2.2\r\nName= Office\r\nRemark\r\n", Dict{{"Gamma", "2.2"}, {"Name", " Office"}}},
        {"LF lines keep every character", "Gamma=2.2\nName= Office\nRemark\n",
         Dict{{"Gamma", "2.2"}, {"Name", " Office"}}},
        {"CR lines", "Gamma=2.2\rName= Office\r", Dict{{"Gamma", "2.2"}, {"Name", " Office"}}},
        {"no final line ending", "A=1\r\nB=2", Dict{{"A", "1"}, {"B", "2"}}},
        {"odd lines", "\n\r\n=x\n   \n  K = v=w \nA=\n", Dict{{"K ", " v=w "}, {"A", ""}}},
        {"later key wins", "A=1\nA=2\n", Dict{{"A", "2"}}},
        {"UTF-8", "N=caf\xc3\xa9\n", Dict{{"N", "caf\xc3\xa9"}}},
        {"code page 850", "N=caf\x82\n", Dict{{"N", "caf\xc3\xa9"}}},
        {"empty file", "", Dict{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(root / "p.cps", c.bytes);
        // Text that is not valid UTF-8 is read as code page 850: a lone byte 0x82 cannot occur in
        // UTF-8, and in that code page it is e acute.
        auto profile = prefs().profileDictionaryWithContentsOfFile((root / "p.cps").string());
        // The result is dereferenced next, so the test must stop here if there is none. Even an
        // empty file has to give an empty dictionary, not none.
        ASSERT_TRUE(profile);
        EXPECT_EQ(*profile, c.expected);
    }
    // Having no path or an empty one is answered with none, unlike a path that leads nowhere,
    // which throws.
    EXPECT_EQ(prefs().profileDictionaryWithContentsOfFile(std::nullopt), std::nullopt);
    EXPECT_EQ(prefs().profileDictionaryWithContentsOfFile(std::string()), std::nullopt);
    try {
        prefs().profileDictionaryWithContentsOfFile((root / "missing.cps").string());
        // Reached only if the call returned normally.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "File not found");
        EXPECT_EQ(e.reason(), (root / "missing.cps").string() + " not found");
    }
    SystemLog::Capture log;
    // A folder does exist, so there is no "File not found" exception. Reading it fails, which is
    // logged and answered with none.
    EXPECT_EQ(prefs().profileDictionaryWithContentsOfFile(root.string()), std::nullopt);
    EXPECT_EQ(log.text().rfind("##### fail to read \"" + root.string() + "\" (encoding=4, error=", 0), 0u);
}

TEST_F(AppPreferenceTest, SavesFavorites) {
    auto path = prefs().saveFavoriteOnFavoriteDirectoryCommentContent(std::string("Proof"), std::string("c"),
                                                                      Dict{{"A", "x"}});
    // Stops the test on failure, since the path is dereferenced from here on.
    ASSERT_EQ(path, (favoriteFolder() / "Proof.pfj").string());
    EXPECT_EQ(readBytes(*path), "2\n9\n0\nComment=c\nA=x\t\t");
    // Replacing keeps the name; a favourite that cannot be written answers none and
    // leaves the old file.
    EXPECT_EQ(prefs().saveFavoriteOnFavoriteDirectoryCommentContent(std::string("Proof"), std::nullopt,
                                                                    Dict{{"A", "y"}}),
              path);
    EXPECT_EQ(readBytes(*path), "2\n9\n0\nComment=\nA=y\t\t");
    // The comment takes up a single line of the file, so a line feed inside it cannot be stored.
    // The save is refused before the earlier file with "A=y" is touched.
    EXPECT_EQ(prefs().saveFavoriteOnFavoriteDirectoryCommentContent(std::string("Proof"), std::string("a\nb"),
                                                                    Dict{{"A", "z"}}),
              std::nullopt);
    EXPECT_EQ(readBytes(*path), "2\n9\n0\nComment=\nA=y\t\t");

    // The name becomes part of a file path, so names that are empty, mean a folder or contain a
    // slash or NUL are refused. The NUL case passes its length of 3 because a string built from
    // the bare literal would end at "a".
    struct Case {
        const char* name;
        std::optional<std::string> favorite;
        std::optional<Dict> content;
    } refused[] = {
        {"no name", std::nullopt, Dict{{"A", "x"}}},
        {"no content", std::string("N"), std::nullopt},
        {"empty name", std::string(""), Dict{{"A", "x"}}},
        {"dot", std::string("."), Dict{{"A", "x"}}},
        {"dot dot", std::string(".."), Dict{{"A", "x"}}},
        {"slash", std::string("../../escape"), Dict{{"A", "x"}}},
        {"NUL", std::string("a\0b", 3), Dict{{"A", "x"}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(prefs().saveFavoriteOnFavoriteDirectoryCommentContent(c.favorite, std::nullopt, c.content),
                  std::nullopt);
    }
    // Proof is still the one favourite listed, so none of the refused saves left a file there.
    EXPECT_EQ(sorted(prefs().arrayForFavoritePath()), std::vector<std::string>{*path});
    // From ORVANE/P/S/favorite, "../../escape" climbs past "favorite" and "S", so an unchecked
    // name would have written into ORVANE/P.
    EXPECT_FALSE(fs::exists(config / "ORVANE/P/escape.pfj"));
}

TEST_F(AppPreferenceTest, FavoritePopup) {
    ui::PopUpButton popup;
    // An item left from earlier use must vanish, because building starts from an empty menu.
    popup.addItemWithTitle("stale");
    prefs().buildFavoritePopup(popup);
    // Without favourites the separator is left out too, and the default entry is selected.
    EXPECT_EQ(dump(popup), "*Default settings|");
    auto image = popup.itemAtIndex(0)->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{16, 16}));

    writeBytes(favoriteFolder() / "A.pfj", "2\n9\n0\nComment=\nA=x\t\t");
    prefs().buildFavoritePopup(popup);
    std::string a = (favoriteFolder() / "A.pfj").string();
    EXPECT_EQ(dump(popup), "*Default settings|, -, A|" + a);
    // The list begins after the default entry at 0 and the separator at 1, so the offset has to be
    // 2 for this item to carry the path of A.pfj.
    EXPECT_EQ(popup.itemAtIndex(kFavoriteListOffset)->representedObject().stringValue(), a);
    EXPECT_EQ(popup.itemAtIndex(kFavoriteListOffset)->image()->size(), (ui::Size{16, 16}));
}

TEST_F(AppPreferenceTest, ProfilePopup) {
    ui::PopUpButton popup;
    prefs().buildProfilePopupSelectTitle(popup, std::nullopt);
    EXPECT_EQ(dump(popup), "*None|");
    // Building the pop-up leaves both spot colour folders in place, even though no profile was
    // found.
    EXPECT_TRUE(fs::is_directory(machine / "ORVANE/P/S/SpotColor"));
    EXPECT_TRUE(fs::is_directory(machine / "ORVANE/P/S/SpotColorDataUser"));

    std::string office = (profileFolder() / "Office.cps").string();
    writeBytes(office, "A=1\r\n");
    // The extension is compared with case, so this file does not appear in any of the menus below.
    writeBytes(profileFolder() / "Other.CPS", "A=1\r\n");
    prefs().buildProfilePopupSelectTitle(popup, std::string("Office"));
    EXPECT_EQ(dump(popup), "None|, -, *Office|" + office);
    // A title that matches nothing leaves the menu without a selection. It does not fall back to
    // "None", which is selected when no title is passed at all.
    prefs().buildProfilePopupSelectTitle(popup, std::string("Nothing"));
    EXPECT_EQ(dump(popup), "None|, -, Office|" + office);
    prefs().buildProfilePopupSelectTitle(popup, std::nullopt);
    EXPECT_EQ(dump(popup), "*None|, -, Office|" + office);
}

TEST_F(AppPreferenceTest, JapanesePreferredIsComputedOnce) {
    struct Case {
        const char* language;
        bool japanese;
    } cases[] = {{"ja", true}, {"Japanese", true}, {"en", false}, {"zh-Hans", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The answer is remembered for the whole process, so it has to be dropped before each
        // language is tried.
        detail::forgetJapanesePreferred();
        // "ja" in second place must not count: with "en" first the answer is false.
        Language::setPreferredLanguages({c.language, "ja"});
        EXPECT_EQ(prefs().isJapanesePreferred(), c.japanese);
        // The languages now say the opposite, yet the answer must stay, which shows that it was
        // remembered and not worked out again.
        Language::setPreferredLanguages({c.japanese ? "en" : "ja"});
        EXPECT_EQ(prefs().isJapanesePreferred(), c.japanese);
    }
    // Keeps the last remembered answer from reaching tests that run later in the same process.
    detail::forgetJapanesePreferred();
}

TEST_F(AppPreferenceTest, ClassicIcon) {
    // Finding no icon is not remembered, since the same call succeeds once the file is there.
    EXPECT_EQ(prefs().clasicIcon(), nullptr);
    // Four letters are not a real icon, but an image object with the right path is still expected,
    // so the content does not matter here.
    writeBytes(bundlePath / "Contents/Resources/Classic.icns", "icns");
    auto icon = prefs().clasicIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->path(), (bundlePath / "Contents/Resources/Classic.icns").string());
}
