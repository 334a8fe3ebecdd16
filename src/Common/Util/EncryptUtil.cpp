/*
 * Turns ASCII text into chained hex pairs and back. encryptString and decryptString check their
 * input, size the buffers and call the byte-level routines, which walk the text and the cyclic key
 * in step. Each pair depends on the one before it, so decoding must run from the start with the
 * same key. scramblerKey supplies a key from the settings, but the other functions take theirs as
 * a parameter.
 */
#include "Common/Util/EncryptUtil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/Settings.h"
#include "platform/SystemLog.h"

namespace halden {
namespace {

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c == 0 || c > 127) return false;
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// A run of one or two characters read as a hexadecimal number; other characters read as 0.
unsigned hexNumber(const char* digits, std::size_t count) {
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value * 16 + static_cast<unsigned>(hexValue(digits[i]));
    return value;
}

}  // namespace

std::optional<std::string> scramblerKey() {
    std::string key = Settings::getString("scrambler-key");
    if (key.size() != kScramblerKeyLength || !isAscii(key)) {
        SystemLog::log("###scrambler key is not configured");
        return std::nullopt;
    }
    return key;
}

void Encryption(const char* key, const char* text, char* output) {
    std::size_t keyLength = std::strlen(key);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    unsigned prev = static_cast<unsigned>(std::rand() % 255);
    char* out = output;
    out += std::sprintf(out, "%1.2x", prev);
    std::size_t index = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        // The previous value is added modulo 255 before the key is applied. With prev 200,
        // character 65 and key byte 65, the sum 265 becomes 10, and 10 ^ 65 gives 75, written as
        // "4b".
        unsigned v = static_cast<unsigned char>(key[index]) ^ ((prev + *c) % 255);
        out += std::sprintf(out, "%1.2x", v);
        prev = v;
        if (++index == keyLength) index = 0;
    }
    *out = '\0';
}

void Decryption(const char* key, const char* scrambled, char* output) {
    std::size_t keyLength = std::strlen(key);
    std::size_t length = std::strlen(scrambled);
    char* out = output;
    if (length == 0) {
        *out = '\0';
        return;
    }
    unsigned prev = hexNumber(scrambled, length >= 2 ? 2 : 1);
    std::size_t index = 0;
    for (std::size_t i = 2; i < length; i += 2) {
        // An odd length leaves a single digit at the end, which is read alone instead of reading
        // past the text.
        unsigned num = hexNumber(scrambled + i, length - i >= 2 ? 2 : 1);
        unsigned t = static_cast<unsigned char>(key[index]) ^ num;
        *out++ = static_cast<char>(prev < t ? t - prev : t + 255 - prev);
        prev = num;
        if (++index == keyLength) index = 0;
    }
    *out = '\0';
}

std::optional<std::string> encryptString(std::string_view key, std::string_view text) {
    if (key.empty() || !isAscii(key)) return std::nullopt;
    std::string k(key);
    std::string t = isAscii(text) ? std::string(text) : std::string();
    // Two digits for the start, two per character and the terminator need 2n + 3 bytes, so this
    // leaves one spare.
    std::vector<char> buffer(2 * t.size() + 4);
    Encryption(k.c_str(), t.c_str(), buffer.data());
    return std::string(buffer.data());
}

std::optional<std::string> decryptString(std::string_view key, std::string_view scrambled) {
    if (key.empty() || !isAscii(key) || !isAscii(scrambled)) return std::nullopt;
    std::string k(key);
    std::string s(scrambled);
    std::vector<char> buffer(s.size() + 1);
    Decryption(k.c_str(), s.c_str(), buffer.data());
    std::string plain(buffer.data());
    // Garbage that unscrambles to bytes outside ASCII is no text of this system.
    for (unsigned char c : plain)
        if (c > 127) return std::nullopt;
    return plain;
}

}  // namespace halden
