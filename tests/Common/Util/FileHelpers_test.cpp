/*
 * Runs the path, visibility, type-code and property-list helpers against real files in a scratch
 * folder that is filled anew for each test. The visibility and type tests meet in one 32-byte
 * attribute, kFinderInfoAttribute: one helper reads a flag from it, the other rewrites the codes
 * at its start. The tests therefore write it raw and check that changing the codes leaves the
 * other bytes alone. Where the file system keeps no user attributes, those parts are skipped after
 * the checks that can do without them.
 */
#include <gtest/gtest.h>

#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Common/Util/FileHelpers.h"
#include "platform/Settings.h"
#include "support/ScratchDir.h"

using namespace halden;
namespace fs = std::filesystem;

namespace {

// A scratch folder with a file, a subfolder and a ".hidden" list.
class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "sub");
        std::ofstream(root_ / "plain.pfj") << "x";
        std::ofstream(root_ / "listed.pfj") << "x";
        std::ofstream(root_ / ".dot.pfj") << "x";
        std::ofstream(root_ / ".hidden") << "listed.pfj\n";
    }
    std::string at(const char* name) const { return (root_ / name).string(); }
    // Skips the test where the file system keeps no user extended attributes.
    bool xattrsSupported() {
        // Finds out by writing a probe attribute to plain.pfj. Flags 0 mean create or replace, so
        // repeated calls work; the file has to exist already.
        return ::setxattr(at("plain.pfj").c_str(), "user.halden.probe", "1", 1, 0) == 0;
    }
    test::ScratchDir scratch_{"halden-files"};
    // Must stay declared after scratch_, since members are initialised in order of declaration and
    // this one reads its path.
    fs::path root_ = scratch_.path();
};

}  // namespace

TEST_F(FileHelpersTest, ClassicPathWalksFromTheVolume) {
    const std::string file = toClassicPath(at("plain.pfj"));
    const std::string folder = toClassicPath(at("sub"));
    const std::string tail = ":" + root_.filename().string();
    EXPECT_TRUE(file.ends_with(tail + ":plain.pfj")) << file;
    // A folder ends with a colon and a file does not, which is how the two are told apart in the
    // result.
    EXPECT_TRUE(folder.ends_with(tail + ":sub:")) << folder;
    EXPECT_EQ(folder.find('/'), std::string::npos);
    EXPECT_EQ(toClassicPath(at("missing")), "");
    EXPECT_EQ(toClassicPath(""), "");

    // A colon in a name cannot stand in a colon path; it is written as "/".
    std::ofstream(root_ / "a:b") << "x";
    EXPECT_TRUE(toClassicPath(at("a:b")).ends_with(tail + ":a/b"));

    // The root has no name of its own, so the configured volume name stands for it.
    Settings::Scoped name("files.startupVolumeName", Value("Startup"));
    EXPECT_EQ(toClassicPath("/"), "Startup:");
}

TEST_F(FileHelpersTest, InvisibleByNameByListAndByFlag) {
    EXPECT_FALSE(isFileInVisible(at("plain.pfj")));
    EXPECT_TRUE(isFileInVisible(at(".dot.pfj")));
    EXPECT_TRUE(isFileInVisible(at("listed.pfj")));
    // A file that does not exist counts as visible, not as hidden.
    EXPECT_FALSE(isFileInVisible(at("missing.pfj")));
    EXPECT_FALSE(isFileInVisible(""));
    if (!xattrsSupported()) GTEST_SKIP() << "no user extended attributes here";
    unsigned char info[32] = {};
    info[8] = 0x40;  // Finder flags 0x4000: invisible
    ASSERT_EQ(::setxattr(at("plain.pfj").c_str(), kFinderInfoAttribute, info, sizeof info, 0), 0);
    EXPECT_TRUE(isFileInVisible(at("plain.pfj")));
}

TEST_F(FileHelpersTest, TypeAndCreatorKeepTheFlags) {
    EXPECT_FALSE(changeFileTypeAndCreator(at("missing"), "TEXT", "ttxt"));
    // Codes longer than four characters are refused. The next call has the right length, "t\ntx"
    // being four characters, but holds a control character.
    EXPECT_FALSE(changeFileTypeAndCreator(at("plain.pfj"), "TOOLONG", "ttxt"));
    EXPECT_FALSE(changeFileTypeAndCreator(at("plain.pfj"), "TEXT", "t\ntx"));
    if (!xattrsSupported()) GTEST_SKIP() << "no user extended attributes here";
    unsigned char info[32] = {};
    info[8] = 0x40;
    // Marks the last byte, so that a write of the codes alone, or one that clears the rest, would
    // show up below.
    info[31] = 0x7f;
    ASSERT_EQ(::setxattr(at("plain.pfj").c_str(), kFinderInfoAttribute, info, sizeof info, 0), 0);

    ASSERT_TRUE(changeFileTypeAndCreator(at("plain.pfj"), "TEXT", "ttxt"));
    unsigned char after[32] = {};
    ASSERT_EQ(::getxattr(at("plain.pfj").c_str(), kFinderInfoAttribute, after, sizeof after), 32);
    // The type fills bytes 0 to 3 and the creator bytes 4 to 7; the flags begin right after them
    // at byte 8.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(after), 8), "TEXTttxt");
    EXPECT_EQ(after[8], 0x40);
    EXPECT_EQ(after[31], 0x7f);
    EXPECT_TRUE(isFileInVisible(at("plain.pfj")));
}

TEST_F(FileHelpersTest, DictionaryNamedReadsAPlistResource) {
    fs::create_directories(root_ / "B.bundle/Contents/Resources");
    std::ofstream(root_ / "B.bundle/Contents/Resources/miscellaneous.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>a</key><string>1</string></dict></plist>)";
    // Well-formed, but its root is an array, so there is no dictionary to answer. broken.plist
    // below fails earlier, as its XML is cut off.
    std::ofstream(root_ / "B.bundle/Contents/Resources/list.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array/></plist>)";
    std::ofstream(root_ / "B.bundle/Contents/Resources/broken.plist") << "<plist><dict><key>";
    auto bundle = Bundle::open(at("B.bundle"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(DictionaryNamed("miscellaneous", bundle), (Dict{{"a", "1"}}));
    EXPECT_EQ(DictionaryNamed("list", bundle), std::nullopt);
    EXPECT_EQ(DictionaryNamed("broken", bundle), std::nullopt);
    EXPECT_EQ(DictionaryNamed("missing", bundle), std::nullopt);
    EXPECT_EQ(DictionaryNamed("", bundle), std::nullopt);
    EXPECT_EQ(DictionaryNamed("miscellaneous", nullptr), std::nullopt);
}
