// The external password encoder (the stand-in library built in encoder/) through its glue,
// and the built-in scrambler.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <zlib.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <vector>
#include <ctime>
#include <filesystem>
#include <string>

#include "Common/Util/EncDec.h"
#include "Common/Util/EncryptUtil.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"
#include "support/ScratchDir.h"

using namespace halden;
namespace fs = std::filesystem;

namespace {

const std::string kEncoderFolder = HALDEN_BINARY_DIR "/encoder";
const std::string kKey(64, 'a');

class EncDecTest : public ::testing::Test {
protected:
    // Built before SetUp and destroyed after TearDown, so the key is in the settings from the
    // loading of the library until it has been unloaded.
    Settings::Scoped key{"encoder-key", Value(kKey)};
    void SetUp() override { ASSERT_EQ(loadQuietly(kEncoderFolder), 0); }
    void TearDown() override { unloadEncDec(); }

    // Swallows whatever loading prints. gtest allows one stdout capture at a time, so this must
    // not be called from inside stdoutOf.
    static int loadQuietly(const std::string& folder) {
        ::testing::internal::CaptureStdout();
        int status = loadEncDec(folder.c_str());
        ::testing::internal::GetCapturedStdout();
        return status;
    }
};

// Runs f and answers what it wrote to standard output.
template <typename F>
std::string stdoutOf(F f) {
    ::testing::internal::CaptureStdout();
    // An ASSERT that fails inside f leaves only f; the capture is still closed and the caller goes
    // on.
    f();
    return ::testing::internal::GetCapturedStdout();
}

// Accepts space (0x20) to tilde (0x7e). Control characters and bytes from 0x80 up fail; an empty
// string passes.
bool isPrintableAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

}  // namespace

TEST_F(EncDecTest, EncodesToAsciiAndDecodesBack) {
    // Covers the empty password, a control character, bytes outside ASCII, and a length whose
    // encoding still fits the standard buffer.
    const std::string passwords[] = {"", "1234", "p@ss word\t!", "\xe3\x83\x91\xe3\x82\xb9", std::string(700, 'x')};
    for (const auto& password : passwords) {
        SCOPED_TRACE(password.size());
        char encoded[kEncDecBufferSize] = {};
        char decoded[kEncDecBufferSize] = {};
        SystemLog::Capture log;
        std::string out = stdoutOf([&] {
            ASSERT_EQ(encode(password.c_str(), encoded, sizeof encoded), 0);
            ASSERT_EQ(decode(encoded, decoded, sizeof decoded), 0);
        });
        EXPECT_TRUE(isPrintableAscii(encoded));
        // For the empty password this also means that its encoding is not empty.
        EXPECT_NE(std::string(encoded), password);
        EXPECT_EQ(std::string(decoded), password);
        EXPECT_EQ(out, "");
        EXPECT_EQ(log.text(), "");
    }
    // A fresh nonce each time: two encodings differ and both decode.
    char a[kEncDecBufferSize], b[kEncDecBufferSize], back[kEncDecBufferSize];
    ASSERT_EQ(encode("secret", a, sizeof a), 0);
    ASSERT_EQ(encode("secret", b, sizeof b), 0);
    EXPECT_STRNE(a, b);
    ASSERT_EQ(decode(b, back, sizeof back), 0);
    EXPECT_STREQ(back, "secret");
}

TEST_F(EncDecTest, FailuresAreReportedWithoutTheTexts) {
    char encoded[kEncDecBufferSize] = {};
    ASSERT_EQ(encode("hunter2", encoded, sizeof encoded), 0);
    std::string tampered = encoded;
    // Swaps one character in the middle, choosing 'B' where an 'A' already stands, so the text is
    // changed whatever the encoder produced.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    std::string longPassword(1000, 'p');  // encodes to more than 1023 bytes

    struct Case {
        const char* name;
        std::function<int(char*, std::size_t)> call;
        int status;
        std::string diagnostic;
    } cases[] = {
        {"tampered", [&](char* o, std::size_t n) { return decode(tampered.c_str(), o, n); }, 4,
         "xxx encryption_decode() error=4\n"},
        {"not encoded", [](char* o, std::size_t n) { return decode("hunter2", o, n); }, 2,
         "xxx encryption_decode_guess_count() error=2\n"},
        {"encoding too long for the buffer", [&](char* o, std::size_t n) { return encode(longPassword.c_str(), o, n); },
         kEncDecBufferTooSmall, "xxx encryption_encode() result does not fit its buffer\n"},
        {"no key", [](char* o, std::size_t n) {
             // Overrides the fixture's key for this one call and puts it back on return. The
             // library was loaded under the good key, so the failure shows that the key is looked
             // up when encoding, not just when loading.
             Settings::Scoped noKey("encoder-key", Value("short"));
             return encode("hunter2", o, n);
         },
         1, "xxx encryption_encode() error=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char output[kEncDecBufferSize];
        // Fills the buffer without a terminator, so the check for "" passes only if the failing
        // call itself wrote one.
        std::memset(output, 'z', sizeof output);
        int status = 0;
        // The status comes out through the captured variable because stdoutOf returns the printed
        // text.
        EXPECT_EQ(stdoutOf([&] { status = c.call(output, sizeof output); }), c.diagnostic);
        EXPECT_EQ(status, c.status);
        EXPECT_STREQ(output, "");
    }
}

TEST_F(EncDecTest, DecodedTextLongerThanTheBufferIsRefused) {
    std::string password(1500, 'q');
    // The limit is the size passed in, not kEncDecBufferSize: 4096 bytes are enough for a password
    // whose decoded 1500 bytes overflow the standard buffer.
    std::vector<char> encoded(4096);
    ASSERT_EQ(encode(password.c_str(), encoded.data(), encoded.size()), 0);
    char decoded[kEncDecBufferSize];
    EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(decode(encoded.data(), decoded, sizeof decoded), kEncDecBufferTooSmall); }),
              "xxx encryption_decode() result does not fit its buffer\n");
    EXPECT_STREQ(decoded, "");
    // The same encoded text decodes into a larger buffer, so the refusal above was due to size
    // alone.
    std::vector<char> big(2048);
    ASSERT_EQ(decode(encoded.data(), big.data(), big.size()), 0);
    EXPECT_EQ(std::string(big.data()), password);
}

TEST(EncDecLoading, LoadFailuresAndTheirDiagnostics) {
    const test::ScratchDir folder("halden-encdec");
    const fs::path empty = folder.path();
    // A real library without the entry points: zlib's.
    Dl_info info{};
    // dladdr finds the file that zlibVersion was loaded from and answers 0 on failure. Linked
    // under the expected library name, that file opens normally and fails only when the entry
    // points are looked up.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &info), 0);
    fs::path wrong = empty / "wrong";
    fs::create_directories(wrong);
    fs::create_symlink(info.dli_fname, wrong / "libencryption.so");

    std::string out = stdoutOf([&] { EXPECT_EQ(loadEncDec(empty.c_str()), -1); });
    // Compares just the beginning, since the rest of the line is the system's own error text.
    // rfind with position 0 answers 0 only if the string starts with the prefix.
    EXPECT_EQ(out.rfind("xxx dlopen(" + (empty / "libencryption.so").string() + ") error ", 0), 0u) << out;
    // Starts with old content to show that a call without a library empties the output instead of
    // leaving it.
    char output[kEncDecBufferSize] = "stale";
    EXPECT_EQ(encode("hunter2", output, sizeof output), kEncDecNotLoaded);
    EXPECT_STREQ(output, "");

    out = stdoutOf([&] { EXPECT_EQ(loadEncDec(wrong.c_str()), -1); });
    EXPECT_EQ(out.rfind("xxx incomplete status ", 0), 0u) << out;
    EXPECT_EQ(decode("x", output, sizeof output), kEncDecNotLoaded);
    EXPECT_EQ(loadEncDec(nullptr), -1);

    {
        // This setting gives the full path of the library and wins over the folder argument: the
        // same empty folder failed above and loads here.
        Settings::Scoped library("encoder-library", Value(kEncoderFolder + "/libencryption.so"));
        EXPECT_EQ(loadEncDec(empty.c_str()), 0);
        EXPECT_EQ(loadEncDec(empty.c_str()), 0);  // already loaded
    }
    // One unload is enough after two successful loads; the next encode must already report that
    // nothing is loaded.
    unloadEncDec();
    EXPECT_EQ(encode("hunter2", output, sizeof output), kEncDecNotLoaded);
}

TEST(Scrambler, RoundTripsAndForm) {
    const std::string key = "ABCDEFGHIJKLMNOPQRST";
    std::string every;
    // Codes 1 to 127, which is all of ASCII but NUL, since NUL would end a C string.
    for (int c = 1; c < 128; ++c) every += static_cast<char>(c);
    const std::string texts[] = {"", "a", "secret", std::string(45, '~'), every};
    for (const auto& text : texts) {
        SCOPED_TRACE(text.size());
        auto scrambled = encryptString(key, text);
        ASSERT_TRUE(scrambled);
        // Two hex digits for the starting value and two for each character: "secret" gives 2 + 2 *
        // 6 = 14.
        EXPECT_EQ(scrambled->size(), 2 + 2 * text.size());
        for (char c : *scrambled) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c));
        EXPECT_EQ(decryptString(key, *scrambled), text);
    }
    // Text outside ASCII scrambles to the starting value alone.
    auto accented = encryptString(key, "caf\xc3\xa9");
    ASSERT_TRUE(accented);
    EXPECT_EQ(accented->size(), 2u);
    EXPECT_EQ(decryptString(key, *accented), "");
    // An empty key is refused in both directions, even for a scrambled text as short as "00".
    EXPECT_EQ(encryptString("", "x"), std::nullopt);
    EXPECT_EQ(decryptString("", "00"), std::nullopt);
}

TEST(Scrambler, KeyIsUsedCyclically) {
    // Only the characters combined with the key's first character (1st and 21st) change
    // when that key character changes.
    const std::string key = "ABCDEFGHIJKLMNOPQRST", other = "bBCDEFGHIJKLMNOPQRST";
    const std::string text = "abcdefghijklmnopqrstuvwxy";
    auto scrambled = encryptString(key, text);
    ASSERT_TRUE(scrambled);
    // The scrambled text has 2 + 2 * 25 = 52 characters, so 53 bytes leave ample room for the 25
    // decoded ones and a terminator.
    std::vector<char> wrong(scrambled->size() + 1);
    Decryption(other.c_str(), scrambled->c_str(), wrong.data());
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (wrong[i] != text[i]) differing.push_back(i);
    // The key has 20 characters, so its first one is used again at index 20; index 40 would be
    // next, beyond this text.
    EXPECT_EQ(differing, (std::vector<std::size_t>{0, 20}));
}

TEST(Scrambler, SameSecondSameText) {
    const std::string key = "ABCDEFGHIJKLMNOPQRST";
    // Equal output is expected only within one second of the clock. A pair that may straddle two
    // seconds proves nothing and is dropped, up to five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::time_t before = std::time(nullptr);
        auto a = encryptString(key, "secret"), b = encryptString(key, "secret");
        if (std::time(nullptr) != before) continue;  // crossed a second: try again
        EXPECT_EQ(a, b);
        return;
    }
    FAIL() << "could not stay within one second";
}

TEST(Scrambler, KeyComesFromTheSettings) {
    {
        Settings::Scoped key("scrambler-key", Value("ABCDEFGHIJKLMNOPQRST"));
        EXPECT_EQ(scramblerKey(), "ABCDEFGHIJKLMNOPQRST");
    }
    // Refused are an empty key, one of 19 characters, and one that reaches 20 characters only
    // through a two-byte letter outside ASCII.
    for (const char* bad : {"", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS\xc3\xa9"}) {
        SCOPED_TRACE(bad);
        Settings::Scoped key("scrambler-key", Value(bad));
        SystemLog::Capture log;
        EXPECT_EQ(scramblerKey(), std::nullopt);
        EXPECT_EQ(log.text(), "###scrambler key is not configured\n");
    }
}
