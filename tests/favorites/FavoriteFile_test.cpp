// Favourite files: the exact bytes written, the reader's headers, limits and encodings,
// the refusal of favourites that would not read back, and writes that fail half way.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "favorites/FavoriteFile.h"
#include "favorites/PreferenceFixture.h"
#include "support/ScratchDir.h"

using namespace halden;
using namespace halden::testing;

namespace {

// These tests write favourites or raw bytes into a scratch folder and compare whole files, the
// values read back and the names left in the folder. Reading is checked through describe, which
// turns an object into one line, with kUnread standing for a file that was refused. Writing is
// checked for exact bytes and for leaving the old file and the folder as they were when it fails.
// The preferred languages decide the encoding of what is written and are process-wide, so a test
// sets them before writing and TearDown clears them.
class FavoriteFileTest : public ::testing::Test {
protected:
    // Must stay above root, because members are initialised in the order of their declaration and
    // root takes its path from here.
    test::ScratchDir scratch{"halden-favorite"};
    fs::path root = scratch.path();
    void TearDown() override { Language::setPreferredLanguages({}); }
    fs::path file(const std::string& name = "F.pfj") const { return root / name; }
    // Names in the folder other than the ones given (leftover temporary files).
    std::vector<std::string> entries() const {
        // Returns all names in the folder, those with a leading dot included, sorted because the
        // iterator has no fixed order. A result of just F.pfj therefore also shows that no
        // temporary file was left.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A file with comment "c" and one pair gives "v2 t9 e0 c='c' {A='x' }". A missing comment prints
// as none without quotes, so it can be told from an empty one, which prints as ''.
std::string describe(const FavoriteFile& f) {
    std::string out = "v" + std::to_string(f.version()) + " t" + std::to_string(f.iotType()) + " e" +
                      std::to_string(f.encoding()) + " c=" + (f.comment() ? "'" + *f.comment() + "'" : "none") +
                      " {";
    // Absent options and an empty dictionary both print as "{}".
    if (f.options())
        for (const auto& [k, v] : *f.options()) out += k + "='" + v.stringValue() + "' ";
    return out + "}";
}

// The state after a refused file: nothing read before the error is kept, so a valid header does
// not show through.
const std::string kUnread = "v-1 t0 e-1 c=none {}";

}  // namespace

TEST_F(FavoriteFileTest, WritesTheDocumentedBytesAndReadsThemBack) {
    Language::setPreferredLanguages({"ja"});
    FavoriteFile f;
    // The number 1 is written as text and therefore comes back as the string "1".
    f.setOptions(Dict{{"CL_RGBMD", 1}, {"SP_TFDPI", "600"}});
    f.setComment(std::string("Proof copies"));
    ASSERT_TRUE(f.writeToFile(file().string()));
    EXPECT_EQ(readBytes(file()), "2\n9\n0\nComment=Proof copies\nCL_RGBMD=1\t\tSP_TFDPI=600\t\t");
    EXPECT_EQ(describe(FavoriteFile(file().string())), "v2 t9 e0 c='Proof copies' {CL_RGBMD='1' SP_TFDPI='600' }");
    EXPECT_EQ(entries(), std::vector<std::string>{"F.pfj"});
}

TEST_F(FavoriteFileTest, LocalEncodingDecidesCodeAndBytes) {
    // The third line is the language code that tells the reader how to decode. Japanese writes
    // code page 932 under code 0, and simplified Chinese writes code page 936 under code 4.
    // English and Korean also write code 0, so their text has to mean the same when read as 932.
    struct Case {
        const char* language;
        const char* comment;
        std::string expected;  // whole file
    } cases[] = {
        {"en", "", "2\n9\n0\nComment=\nA=x\t\t"},
        {"ja", "\xe2\x91\xa0\xef\xbd\x9e", "2\n9\n0\nComment=\x87\x40\x81\x60\nA=x\t\t"},  // circled 1, full-width tilde
        {"zh-Hans", "\xe2\x82\xac\xe4\xb8\xad", "2\n9\n4\nComment=\x80\xd6\xd0\nA=x\t\t"},  // euro sign, "middle"
        {"ko", "plain", "2\n9\n0\nComment=plain\nA=x\t\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Language::setPreferredLanguages({c.language});
        FavoriteFile f;
        f.setOptions(Dict{{"A", "x"}});
        // The English case sets no comment at all. The line "Comment=" is written all the same, so
        // reading gives an empty comment, not none.
        if (*c.comment) f.setComment(std::string(c.comment));
        ASSERT_TRUE(f.writeToFile(file().string()));
        EXPECT_EQ(readBytes(file()), c.expected);
        FavoriteFile back(file().string());
        EXPECT_EQ(back.comment(), std::optional<std::string>(c.comment));
    }
}

TEST_F(FavoriteFileTest, ReadsHeadersPairsAndEncodings) {
    // A key is cut after 129 bytes, one more than may be written. In the longer case the reader
    // takes 129 letters as the key and leaves "x=v" as the value, although the "=" comes after the
    // "x".
    const std::string key128(128, 'k'), key129(129, 'k');
    // Versions 0 and 1 have two header lines, so the encoding stays -1. Version 2 adds the
    // language code as a third. A value counts once a tab ends it: "A=x" at the end of the file
    // gives an empty value, and in "A=x\tB=y\t" the single tab closes A, but B is lost.
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"version 1 has no language line", "1\n9\nA=x\t\t", "v1 t9 e-1 c=none {A='x' }"},
        {"version 0", "0\n9\nA=x\t\t", "v0 t9 e-1 c=none {A='x' }"},
        {"no comment line", "2\n9\n0\nA=x\t\tB=y\t\t", "v2 t9 e0 c=none {A='x' B='y' }"},
        {"comment up to end of file", "2\n9\n0\nComment=abc", kUnread},
        {"carriage returns", "2\r\n9\r\n0\r\nComment=\r\nA=x\t\t", kUnread},
        {"version 3", "3\n9\n0\nA=x\t\t", kUnread},
        {"version 12", "12\n9\n0\nA=x\t\t", kUnread},
        {"device type 09", "2\n09\n0\nA=x\t\t", "v2 t9 e0 c=none {A='x' }"},
        {"device type 8", "2\n8\n0\nA=x\t\t", kUnread},
        {"device type 009", "2\n009\n0\nA=x\t\t", kUnread},
        {"ends after the device type", "2\n9\n", kUnread},
        {"language code of two digits", "2\n9\n00\nA=x\t\t", kUnread},
        {"language code letter", "2\n9\nx\nA=x\t\t", kUnread},
        {"comment but no pair", "2\n9\n0\nComment=c\n", kUnread},
        {"empty file", "", kUnread},
        {"last pair without tabs", "2\n9\n0\nComment=\nA=x", "v2 t9 e0 c='' {A='' }"},
        {"one tab after the last pair", "2\n9\n0\nComment=\nA=x\tB=y\t", "v2 t9 e0 c='' {A='x' }"},
        {"repeated key", "2\n9\n0\nComment=\nA=x\t\tA=y\t\t", "v2 t9 e0 c='' {A='y' }"},
        {"number comes back as text", "2\n9\n0\nComment=\nN=42\t\t", "v2 t9 e0 c='' {N='42' }"},
        {"key of 128 bytes", "2\n9\n0\nComment=\n" + key128 + "=v\t\t", "v2 t9 e0 c='' {" + key128 + "='v' }"},
        {"key of 129 bytes is cut", "2\n9\n0\nComment=\n" + key129 + "x=v\t\t",
         "v2 t9 e0 c='' {" + key129 + "='x=v' }"},
        {"Shift JIS extension (code 0)", "2\n9\n0\nComment=\x87\x40\nA=x\t\t", "v2 t9 e0 c='\xe2\x91\xa0' {A='x' }"},
        {"EUC-JP (code 2)", "2\n9\n2\nComment=\xa4\xa2\nA=x\t\t", "v2 t9 e2 c='\xe3\x81\x82' {A='x' }"},
        {"code page 1252 (code 3)", "2\n9\n3\nComment=\x80\x9f\nA=x\t\t", "v2 t9 e3 c='\xe2\x82\xac\xc5\xb8' {A='x' }"},
        {"code page 936 (code 4)", "2\n9\n4\nComment=\x80\nA=x\t\t", "v2 t9 e4 c='\xe2\x82\xac' {A='x' }"},
        {"code 7 reads as Shift JIS", "2\n9\n7\nComment=\x82\xa0\nA=x\t\t", "v2 t9 e7 c='\xe3\x81\x82' {A='x' }"},
        {"comment that does not decode", "2\n9\n0\nComment=\x82\nA=x\t\t", "v2 t9 e0 c='' {A='x' }"},
        {"key that does not decode ends the pairs", "2\n9\n0\nComment=\nA=x\t\t\x82=y\t\tB=z\t\t",
         "v2 t9 e0 c='' {A='x' }"},
        {"only a key that does not decode", "2\n9\n0\nComment=\n\x82=y\t\t", kUnread},
        {"value that does not decode", "2\n9\n0\nComment=\nA=\x82\t\tB=z\t\t", "v2 t9 e0 c='' {A='' B='z' }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file(), c.bytes);
        // Bytes that do not decode are treated by place: a comment or value becomes empty and
        // reading goes on, while a key ends the pairs. If no pair was read by then, the whole file
        // counts as unread.
        EXPECT_EQ(describe(FavoriteFile(file().string())), c.expected);
    }
    // No path, a missing file and a folder end in the same unread state, without an exception.
    EXPECT_EQ(describe(FavoriteFile(std::optional<std::string>())), kUnread);
    EXPECT_EQ(describe(FavoriteFile((root / "missing.pfj").string())), kUnread);
    EXPECT_EQ(describe(FavoriteFile(root.string())), kUnread);
}

TEST_F(FavoriteFileTest, RefusesFavoritesThatWouldNotReadBack) {
    // A valid older favourite lies in place before each attempt, so a refusal that came too late
    // would show as changed bytes.
    const std::string good = "2\n9\n0\nComment=old\nA=x\t\t";
    // The over-long cases exceed the limits by one byte: 129, 513 and 256. For English, e acute
    // becomes the single byte 0x82 in code page 850. The file carries code 0, so the reader would
    // take that byte for the first half of a two-byte character, and the favourite is refused.
    struct Case {
        const char* name;
        const char* language;
        std::string comment;
        Dict options;
    } cases[] = {
        {"key with =", "en", "", Dict{{"A=B", "x"}}},
        {"value with tab", "en", "", Dict{{"A", "x\ty"}}},
        {"value with line feed", "en", "", Dict{{"A", "x\ny"}}},
        {"comment with line feed", "en", "a\nb", Dict{{"A", "x"}}},
        {"empty key", "en", "", Dict{{"", "x"}}},
        {"key over 128 bytes", "en", "", Dict{{std::string(129, 'k'), "x"}}},
        {"value over 512 bytes", "en", "", Dict{{"A", std::string(513, 'v')}}},
        {"comment over 255 bytes", "en", std::string(256, 'c'), Dict{{"A", "x"}}},
        {"not in the local encoding", "ja", "\xc3\xa9", Dict{{"A", "x"}}},              // e acute in code page 932
        {"local bytes read back otherwise", "en", "\xc3\xa9", Dict{{"A", "x"}}},        // code page 850 read as 932
        {"no options", "en", "", Dict{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Language::setPreferredLanguages({c.language});
        writeBytes(file(), good);
        FavoriteFile f;
        f.setComment(c.comment);
        f.setOptions(c.options);
        EXPECT_FALSE(f.writeToFile(file().string()));
        EXPECT_EQ(readBytes(file()), good);
        EXPECT_EQ(entries(), std::vector<std::string>{"F.pfj"});
    }
    // The limits themselves are fine.
    Language::setPreferredLanguages({"en"});
    FavoriteFile f;
    f.setComment(std::string(255, 'c'));
    f.setOptions(Dict{{std::string(128, 'k'), std::string(512, 'v')}});
    ASSERT_TRUE(f.writeToFile(file().string()));
    FavoriteFile back(file().string());
    EXPECT_EQ(back.comment(), std::string(255, 'c'));
    EXPECT_EQ(back.options(), f.options());
    // Options that were never set are refused just like the empty dictionary above.
    EXPECT_FALSE(FavoriteFile().writeToFile(file().string()));  // no options at all
    // This favourite was written a moment ago, so the empty path alone is the reason for the
    // refusal.
    EXPECT_FALSE(f.writeToFile(""));
}

TEST_F(FavoriteFileTest, WriteFailingHalfWayKeepsTheOldFile) {
    const std::string good = "2\n9\n0\nComment=old\nA=x\t\t";
    writeBytes(file(), good);
    FavoriteFile big;
    // Both values stay below the limit of 512 bytes, so the favourite is accepted for writing, and
    // with over 1000 bytes it runs into the file size limit.
    big.setOptions(Dict{{"A", std::string(500, 'v')}, {"B", std::string(500, 'w')}});

    // Files may grow to 100 bytes only: the write stops part way with EFBIG.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The signal is ignored first because by default it ends the process. Once ignored, the write
    // returns an error instead.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Lowers the soft limit alone. Lowering the hard limit as well could not be undone without
    // privileges.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string why;
    // The result is stored and checked later, since the limit holds for the whole process and
    // would also hit a test report being written to a file.
    bool written = big.writeToFile(file().string(), &why);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    // The reason handed back is the system's text for the error of the failed write, not a general
    // message.
    EXPECT_EQ(why, std::strerror(EFBIG));
    EXPECT_EQ(readBytes(file()), good);
    EXPECT_EQ(entries(), std::vector<std::string>{"F.pfj"});
    // Writing does not create missing folders.
    EXPECT_FALSE(big.writeToFile((root / "no-folder" / "F.pfj").string(), &why));
    EXPECT_EQ(why, std::strerror(ENOENT));
    if (::geteuid() != 0) {  // the superuser writes into read-only folders all the same
        // The folder can still be read and entered, but no new file can be made in it. Its
        // permissions are restored before the reason is checked, so that the scratch folder can be
        // removed.
        fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(big.writeToFile((root / "G.pfj").string(), &why));
        fs::permissions(root, fs::perms::owner_all);
        EXPECT_EQ(why, std::strerror(EACCES));
    }
}

TEST_F(FavoriteFileTest, NewFavoritesArePrivateAndRewritesKeepTheMode) {
    FavoriteFile f;
    f.setOptions(Dict{{"A", "x"}});
    // Follows links and converts to unsigned, so that the mode compares with an octal number.
    const auto mode = [](const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()); };
    ASSERT_TRUE(f.writeToFile(file().string()));
    // A new favourite is readable and writable for its owner alone.
    EXPECT_EQ(mode(file()), 0600u);
    // Adds group reading to 0600, which makes 0640. A rewrite that puts a new file in place has to
    // carry this over, or the mode would fall back to 0600.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    f.setOptions(Dict{{"A", "y"}});
    ASSERT_TRUE(f.writeToFile(file().string()));
    EXPECT_EQ(mode(file()), 0640u);
    EXPECT_EQ(FavoriteFile(file().string()).options(), (Dict{{"A", "y"}}));
}

TEST_F(FavoriteFileTest, WritesRemoveTemporaryFilesOfKilledWrites) {
    // The child ends at once and is reaped, which gives the number of a process that no longer
    // exists.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // The one name that must disappear: it belongs to a favourite, and its process is gone.
    const std::string dead = ".F.pfj." + std::to_string(gone) + ".77.tmp";
    const std::string mine = ".F.pfj." + std::to_string(::getpid()) + ".77.tmp";
    const std::string running = ".G.pfj.1.5.tmp";  // process 1 runs as long as the system
    // Another file's killed write, as another program may leave it in a folder exported to.
    const std::string other = ".notes.txt." + std::to_string(gone) + ".3.tmp";
    // The last two names do not fit the pattern: ".x.tmp" has no process number and "F.pfj.12.tmp"
    // no leading dot. They must survive whatever processes are running.
    for (const std::string& name : {dead, mine, running, other, std::string(".x.tmp"), std::string("F.pfj.12.tmp")})
        writeBytes(root / name, "partial");

    FavoriteFile f;
    f.setOptions(Dict{{"A", "x"}});
    ASSERT_TRUE(f.writeToFile(file().string()));
    // Everything planted except the dead file, plus the favourite just written. The file for
    // notes.txt stays although its process is gone too, because its target is not a favourite.
    std::vector<std::string> kept{mine, running, other, ".x.tmp", "F.pfj", "F.pfj.12.tmp"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(), kept);
}

// These helpers work on the text of a path alone, so no scratch folder is needed.
TEST(FavoriteFileNames, PathHelpers) {
    EXPECT_EQ(FavoriteFile::pathWithNameFolder(std::string("Proof"), std::string("/tmp/f")), "/tmp/f/Proof.pfj");
    // A slash at the end of the folder is not doubled.
    EXPECT_EQ(FavoriteFile::pathWithNameFolder(std::string("Proof"), std::string("/tmp/f/")), "/tmp/f/Proof.pfj");
    EXPECT_EQ(FavoriteFile::pathWithNameFolder(std::nullopt, std::string("/tmp/f")), std::nullopt);
    EXPECT_EQ(FavoriteFile::pathWithNameFolder(std::string("Proof"), std::nullopt), std::nullopt);
    EXPECT_EQ(FavoriteFile::nameWithPath(std::string("/tmp/f/Proof.pfj")), "Proof");
    // Only the last extension is removed, so dots inside a name survive.
    EXPECT_EQ(FavoriteFile::nameWithPath(std::string("/tmp/f/Proof.v2.pfj")), "Proof.v2");
    EXPECT_EQ(FavoriteFile::nameWithPath(std::nullopt), std::nullopt);
    EXPECT_EQ(FavoriteFile::stringByAppendingExtension(std::string("Proof")), "Proof.pfj");
    EXPECT_EQ(FavoriteFile::nameAppendingClassic("Proof"), "Proof (Classic)");
    EXPECT_TRUE(FavoriteFile::hasExtension(std::string("a/Proof.pfj")));
    // The comparison respects case, in line with the listing of favourites, which passes over such
    // files.
    EXPECT_FALSE(FavoriteFile::hasExtension(std::string("Proof.PFJ")));
    // Without a dot the text is a name and not an extension.
    EXPECT_FALSE(FavoriteFile::hasExtension(std::string("pfj")));
    EXPECT_FALSE(FavoriteFile::hasExtension(std::nullopt));
    EXPECT_EQ(FavoriteNameAppendingClassic(std::string("A")), "A (Classic)");
    EXPECT_EQ(FavoriteNameAppendingClassic(std::nullopt), std::nullopt);
    EXPECT_EQ(FavoriteNameWithPath(std::string("/x/A.pfj")), "A");
}

TEST_F(FavoriteFileTest, ExportedReaders) {
    writeBytes(file("ok.pfj"), "2\n9\n0\nComment=hello\nA=x\t\t");
    // This file has a readable comment but no pair, so it counts as unread.
    writeBytes(file("bad.pfj"), "2\n9\n0\nComment=hello\n");
    EXPECT_EQ(FavoriteCommentWithContentsOfFile(file("ok.pfj").string()), "hello");
    EXPECT_EQ(FavoriteDictionaryWithContentsOfFile(file("ok.pfj").string()), (Dict{{"A", "x"}}));
    // An unread file, a missing one and no path at all get the same answer. The comment "hello" of
    // the bad file is not handed out either.
    for (const auto& path : {std::optional<std::string>(file("bad.pfj").string()),
                             std::optional<std::string>(file("missing.pfj").string()), std::optional<std::string>()}) {
        EXPECT_EQ(FavoriteCommentWithContentsOfFile(path), std::nullopt);
        EXPECT_EQ(FavoriteDictionaryWithContentsOfFile(path), std::nullopt);
    }
}
