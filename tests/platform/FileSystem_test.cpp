// File-system services: atomic writes, copy and move, the freedesktop Trash, path helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "favorites/PreferenceFixture.h"
#include "platform/FileSystem.h"
#include "support/ScratchDir.h"

using namespace halden;
using namespace halden::testing;

namespace {

// Points XDG_DATA_HOME into the scratch folder, so the trash filled here is data/Trash below it
// and not the user's own. The member order matters: root is taken from scratch and dataHome from
// root.
class FileSystemTest : public ::testing::Test {
protected:
    test::ScratchDir scratch{"halden-fs"};
    fs::path root = scratch.path();
    ScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").string()};
};

// The info file's lines other than the deletion date, and whether that date has its form.
std::string infoWithoutDate(const fs::path& info) {
    std::string text = readBytes(info);
    auto at = text.find("DeletionDate=");
    if (at == std::string::npos) return text;
    // 13 is the length of "DeletionDate=" and 19 that of a stamp of the form YYYY-MM-DDThh:mm:ss.
    // The size is tested first, so a short date is not indexed past its end.
    std::string date = text.substr(at + 13, 19);
    bool shaped = date.size() == 19 && date[4] == '-' && date[10] == 'T' && date[13] == ':';
    return text.substr(0, at) + (shaped ? "DeletionDate=<date>\n" : "DeletionDate=<bad>\n");
}

}  // namespace

// The trash keeps the item under files and a record of where it came from under info, with the
// same name plus .trashinfo. The recorded path is percent-encoded: the space in "My Fav.pfj"
// becomes %20, while the slashes stay.
TEST_F(FileSystemTest, MovesToTheTrashWithInfoFiles) {
    fs::path trash = root / "data/Trash";
    writeBytes(root / "My Fav.pfj", "one");
    auto first = FileSystem::moveToTrash((root / "My Fav.pfj").string());
    // Stops the test on failure, because the next line dereferences the result.
    ASSERT_EQ(first, (trash / "files/My Fav.pfj").string());
    EXPECT_EQ(readBytes(*first), "one");
    EXPECT_FALSE(fs::exists(root / "My Fav.pfj"));
    EXPECT_EQ(infoWithoutDate(trash / "info/My Fav.pfj.trashinfo"),
              "[Trash Info]\nPath=" + root.string() + "/My%20Fav.pfj\nDeletionDate=<date>\n");

    // The same name again gets a numbered name; folders go whole.
    writeBytes(root / "My Fav.pfj", "two");
    // The number goes before the extension, so the file keeps its type. The info file has to take
    // the new name too, since the two are paired by name.
    EXPECT_EQ(FileSystem::moveToTrash((root / "My Fav.pfj").string()), (trash / "files/My Fav.2.pfj").string());
    EXPECT_TRUE(fs::exists(trash / "info/My Fav.2.pfj.trashinfo"));
    writeBytes(root / "dir/inner", "x");
    EXPECT_EQ(FileSystem::moveToTrash((root / "dir").string()), (trash / "files/dir").string());
    EXPECT_EQ(readBytes(trash / "files/dir/inner"), "x");

    std::string error;
    EXPECT_EQ(FileSystem::moveToTrash((root / "missing").string(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
}

// With a plain file where the data folder belongs, no Trash folder can be made below it. The move
// must then fail with a message and leave the item in place with its contents.
TEST_F(FileSystemTest, AnItemOfTheHomeVolumeStaysWhenTheHomeTrashCannotBeMade) {
    fs::remove_all(root / "data");
    writeBytes(root / "data", "a file where the data folder should be");
    writeBytes(root / "kept.pfj", "one");
    std::string error;
    EXPECT_EQ(FileSystem::moveToTrash((root / "kept.pfj").string(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readBytes(root / "kept.pfj"), "one");
}

// The steps build on each other. Writing replaces an existing file, but copying and moving refuse
// an existing target, and a refused move leaves its source as it was.
TEST_F(FileSystemTest, AtomicWriteCopyAndMove) {
    fs::path a = root / "a", b = root / "b", c = root / "c";
    ASSERT_TRUE(FileSystem::writeFileAtomically(a.string(), "first"));
    ASSERT_TRUE(FileSystem::writeFileAtomically(a.string(), "second"));
    EXPECT_EQ(readBytes(a), "second");
    // The parent folder does not exist, and the write fails instead of creating it.
    EXPECT_FALSE(FileSystem::writeFileAtomically((root / "none/x").string(), "x"));

    EXPECT_TRUE(FileSystem::copyItem(a.string(), b.string()));
    EXPECT_EQ(readBytes(b), "second");
    std::string error;
    EXPECT_FALSE(FileSystem::copyItem(a.string(), b.string(), &error));  // target exists
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(FileSystem::moveItem(b.string(), c.string()));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(FileSystem::moveItem(a.string(), c.string()));  // target exists
    EXPECT_EQ(readBytes(a), "second");

    // Sorted because directory entries come in no fixed order. Only a and c may remain: b was
    // moved, and the atomic writes must leave no temporary file behind.
    std::vector<std::string> names = *FileSystem::contentsOfDirectory(root.string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(FileSystem::contentsOfDirectory((root / "a").string()), std::nullopt);
}

// Without bytes, tooLarge tells a file over the cap from one that could not be read. Five bytes
// under a cap of 5 come back whole, and under a cap of 4 none do, rather than a shortened text.
// /dev/zero never ends, so the reading itself has to stop, here after about 1 MiB.
TEST_F(FileSystemTest, CappedReadsStopAtTheFirstByteBeyondTheCap) {
    const std::string file = (root / "five").string();
    ASSERT_TRUE(FileSystem::writeFileAtomically(file, "12345"));
    struct Case {
        const char* name;
        std::string path;
        std::size_t cap;
        std::optional<std::string> bytes;
        bool tooLarge;
    } cases[] = {
        {"a file within the cap", file, 5, "12345", false},
        {"a file beyond the cap", file, 4, std::nullopt, true},
        {"an endless device", "/dev/zero", 1 << 20, std::nullopt, true},
        {"a missing file", (root / "missing").string(), 5, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = FileSystem::readFileUpTo(c.path, c.cap);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.tooLarge, c.tooLarge);
    }
}

// Only the last dot starts an extension, and a dot at the front of the name does not. A trailing
// slash is skipped when the last component is taken, so "/tmp/f/" gives "f", yet it stays when
// there is no extension to delete.
TEST(FileSystemPaths, Helpers) {
    struct Case {
        std::string path, last, extension, withoutExtension;
    } cases[] = {
        {"/tmp/f/Proof.pfj", "Proof.pfj", "pfj", "/tmp/f/Proof"},
        {"/tmp/f/", "f", "", "/tmp/f/"},
        {"a.b.c", "a.b.c", "c", "a.b"},
        {".hidden", ".hidden", "", ".hidden"},
        {"/", "/", "", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileSystem::lastPathComponent(c.path), c.last);
        EXPECT_EQ(FileSystem::pathExtension(c.path), c.extension);
        EXPECT_EQ(FileSystem::deletingPathExtension(c.path), c.withoutExtension);
    }
    // Joining leaves exactly one slash between the parts. An empty base adds none, so a relative
    // name stays relative.
    EXPECT_EQ(FileSystem::appendingPathComponent("/a/", "/b"), "/a/b");
    EXPECT_EQ(FileSystem::appendingPathComponent("/", "b"), "/b");
    EXPECT_EQ(FileSystem::appendingPathComponent("", "b"), "b");
}
