// Hostile secrets: encoded passwords through the password encoder (loaded as the panel
// loads it, with a configured key) and through the option conversion that decodes the
// passwords of a job, and scrambled secure-field values through the scrambler. Whatever
// is decoded must be encoded again to the same text: a plain text survives encode and
// decode, and an ASCII text survives scrambling.
//
// Input: the first byte picks the path (even: the password encoder, odd: the scrambler);
// the rest is the encoded or scrambled text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "Common/Util/EncDec.h"
#include "Common/Util/EncryptUtil.h"
#include "options/PrintOptionConverter.h"
#include "platform/Settings.h"

namespace {

constexpr const char* kScramblerKey = "Fuzz-scrambler-key-1";

void passwords(const std::string& text) {
    std::vector<char> plain(halden::kEncDecBufferSize, 'x');
    int status = halden::decode(text.c_str(), plain.data(), plain.size());
    if (std::memchr(plain.data(), '\0', plain.size()) == nullptr) __builtin_trap();  // always terminated
    if (status != 0 && plain[0] != '\0') __builtin_trap();                           // empty on failure

    halden::Dict job{{"SecPrintPassword", text}, {"RscPassword", std::string(plain.data())}, {"AuthJobPassword", ""}};
    halden::PrintOptionConverter::convertToInternalPpdKeyword(job);

    // The text as a plain password goes through encode and back.
    std::vector<char> encoded(halden::kEncDecBufferSize);
    if (halden::encode(text.c_str(), encoded.data(), encoded.size()) != 0) return;
    std::vector<char> back(halden::kEncDecBufferSize);
    if (halden::decode(encoded.data(), back.data(), back.size()) != 0 || text.c_str() != std::string(back.data()))
        __builtin_trap();
}

void scrambled(std::string_view text) {
    if (auto plain = halden::decryptString(kScramblerKey, text)) {
        auto again = halden::encryptString(kScramblerKey, *plain);
        if (!again || halden::decryptString(kScramblerKey, *again) != *plain) __builtin_trap();
    }
    // The byte-level form on the text up to its first NUL, with the buffer it asks for.
    std::string s(text.substr(0, text.find('\0')));
    std::vector<char> out(s.size() + 1);
    halden::Decryption(kScramblerKey, s.c_str(), out.data());
    (void)halden::encryptString(kScramblerKey, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        halden::fuzz::silenceSystemLog();
        halden::Settings::set("encoder-library", halden::Value(HALDEN_BINARY_DIR "/encoder/libencryption.so"));
        halden::Settings::set("encoder-key",
                              halden::Value("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
        if (halden::loadEncDec(HALDEN_BINARY_DIR "/encoder") != 0) __builtin_trap();
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) passwords(std::string(text));
    else scrambled(text);
    return 0;
}
