// The stand-in password encoder: AES-256-GCM through OpenSSL, ASCII output (Base64 of
// nonce || cipher text || tag). A fresh random nonce per encoding, so encoding the same
// text twice gives two texts that both decode to it.
//
// libcrypto is opened when a text is first encoded or decoded, not when the encoder is
// loaded: a panel loads the encoder at start-up and most runs never need a cipher.
#include "encryption.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/LibraryBinder.h"
#include "platform/Settings.h"

namespace {

enum Status : int32_t { kOk = 0, kNoKey = 1, kBadInput = 2, kTooSmall = 3, kNotAuthentic = 4, kCipher = 5 };

constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kKeySize = 32;
// Bound to every encoding, so a text from another producer never authenticates.
constexpr unsigned char kAssociated[] = "halden-encoder-1";

// The entry points of libcrypto the encoder calls, bound once on first use; null when the
// library or one of them is missing.
struct Crypto {
    decltype(&::RAND_bytes) randBytes = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) contextNew = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) contextFree = nullptr;
    decltype(&::EVP_CIPHER_CTX_ctrl) contextControl = nullptr;
    decltype(&::EVP_aes_256_gcm) aes256gcm = nullptr;
    decltype(&::EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&::EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&::EVP_EncryptFinal_ex) encryptFinal = nullptr;
    decltype(&::EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&::EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&::EVP_DecryptFinal_ex) decryptFinal = nullptr;
    decltype(&::EVP_EncodeBlock) encodeBlock = nullptr;
    decltype(&::EVP_DecodeBlock) decodeBlock = nullptr;
};

const Crypto* crypto() {
    static const std::optional<Crypto> api = []() -> std::optional<Crypto> {
        halden::LibraryBinder library(HALDEN_CRYPTO_LIBRARY);
        Crypto c;
        library.bind(c.randBytes, "RAND_bytes");
        library.bind(c.contextNew, "EVP_CIPHER_CTX_new");
        library.bind(c.contextFree, "EVP_CIPHER_CTX_free");
        library.bind(c.contextControl, "EVP_CIPHER_CTX_ctrl");
        library.bind(c.aes256gcm, "EVP_aes_256_gcm");
        library.bind(c.encryptInit, "EVP_EncryptInit_ex");
        library.bind(c.encryptUpdate, "EVP_EncryptUpdate");
        library.bind(c.encryptFinal, "EVP_EncryptFinal_ex");
        library.bind(c.decryptInit, "EVP_DecryptInit_ex");
        library.bind(c.decryptUpdate, "EVP_DecryptUpdate");
        library.bind(c.decryptFinal, "EVP_DecryptFinal_ex");
        library.bind(c.encodeBlock, "EVP_EncodeBlock");
        library.bind(c.decodeBlock, "EVP_DecodeBlock");
        if (!library.complete()) return std::nullopt;
        return c;
    }();
    return api ? &*api : nullptr;
}

// Wipes secret bytes in a way the compiler may not leave out.
void cleanse(void* bytes, std::size_t size) { ::explicit_bzero(bytes, size); }

// The key, wiped when it goes.
struct Key {
    std::array<unsigned char, kKeySize> bytes{};
    ~Key() { cleanse(bytes.data(), bytes.size()); }
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The installation key: 64 hex digits in the setting "encoder-key".
bool loadKey(Key& key) {
    std::string text = halden::Settings::getString("encoder-key");
    bool ok = text.size() == 2 * kKeySize;
    for (std::size_t i = 0; ok && i < kKeySize; ++i) {
        int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) ok = false;
        else key.bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    cleanse(text.data(), text.size());
    return ok;
}

uint64_t encodedLength(uint64_t plainLength) { return 4 * ((kNonceSize + plainLength + kTagSize + 2) / 3); }

// The decoded byte length of a Base64 text, or nullopt when its shape is wrong.
std::optional<uint64_t> rawLength(const char* text, uint64_t length) {
    if (length == 0 || length % 4 != 0) return std::nullopt;
    uint64_t padding = (text[length - 1] == '=') + (length >= 2 && text[length - 2] == '=');
    uint64_t raw = length / 4 * 3 - padding;
    if (raw < kNonceSize + kTagSize) return std::nullopt;
    return raw;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&::EVP_CIPHER_CTX_free)>;

}  // namespace

extern "C" int32_t encryption_encode_guess_count(const char* text, uint64_t length, uint64_t* count) {
    if (!count || (!text && length)) return kBadInput;
    *count = encodedLength(length);
    return kOk;
}

extern "C" int32_t encryption_encode(const char* text, uint64_t length, char* output, uint64_t* count) {
    if (!count || !output || (!text && length)) return kBadInput;
    if (*count < encodedLength(length)) return kTooSmall;
    if (length > 0x7fffffff) return kBadInput;
    Key key;
    if (!loadKey(key)) return kNoKey;
    const Crypto* c = crypto();
    if (!c) return kCipher;

    std::vector<unsigned char> raw(kNonceSize + length + kTagSize);
    if (c->randBytes(raw.data(), kNonceSize) != 1) return kCipher;
    CipherContext ctx(c->contextNew(), c->contextFree);
    int n = 0;
    bool ok = ctx && c->encryptInit(ctx.get(), c->aes256gcm(), nullptr, key.bytes.data(), raw.data()) == 1 &&
              c->encryptUpdate(ctx.get(), nullptr, &n, kAssociated, sizeof kAssociated - 1) == 1 &&
              c->encryptUpdate(ctx.get(), raw.data() + kNonceSize, &n,
                               reinterpret_cast<const unsigned char*>(text), static_cast<int>(length)) == 1 &&
              c->encryptFinal(ctx.get(), raw.data() + kNonceSize + n, &n) == 1 &&
              c->contextControl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, raw.data() + kNonceSize + length) == 1;
    if (!ok) {
        cleanse(raw.data(), raw.size());
        return kCipher;
    }
    // EVP_EncodeBlock adds a terminator the caller did not ask room for: encode aside.
    std::vector<unsigned char> base64(encodedLength(length) + 1);
    int written = c->encodeBlock(base64.data(), raw.data(), static_cast<int>(raw.size()));
    std::memcpy(output, base64.data(), static_cast<std::size_t>(written));
    *count = static_cast<uint64_t>(written);
    return kOk;
}

extern "C" int32_t encryption_decode_guess_count(const char* encoded, uint64_t length, uint64_t* count) {
    if (!count || !encoded) return kBadInput;
    auto raw = rawLength(encoded, length);
    if (!raw) return kBadInput;
    *count = *raw - kNonceSize - kTagSize;
    return kOk;
}

extern "C" int32_t encryption_decode(const char* encoded, uint64_t length, char* output, uint64_t* count) {
    if (!count || !output || !encoded) return kBadInput;
    auto rawSize = rawLength(encoded, length);
    if (!rawSize || length > 0x7fffffff) return kBadInput;
    uint64_t plainLength = *rawSize - kNonceSize - kTagSize;
    if (*count < plainLength) return kTooSmall;
    Key key;
    if (!loadKey(key)) return kNoKey;
    const Crypto* c = crypto();
    if (!c) return kCipher;

    std::vector<unsigned char> raw(length / 4 * 3 + 1);
    if (c->decodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(encoded), static_cast<int>(length)) < 0)
        return kBadInput;
    const unsigned char* nonce = raw.data();
    const unsigned char* cipher = raw.data() + kNonceSize;
    unsigned char* tag = raw.data() + kNonceSize + plainLength;
    std::vector<unsigned char> plain(plainLength + 16);
    CipherContext ctx(c->contextNew(), c->contextFree);
    int n = 0, tail = 0;
    bool ok = ctx && c->decryptInit(ctx.get(), c->aes256gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
              c->decryptUpdate(ctx.get(), nullptr, &n, kAssociated, sizeof kAssociated - 1) == 1 &&
              c->decryptUpdate(ctx.get(), plain.data(), &n, cipher, static_cast<int>(plainLength)) == 1 &&
              c->contextControl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1;
    if (!ok) return kCipher;
    if (c->decryptFinal(ctx.get(), plain.data() + n, &tail) != 1) {
        cleanse(plain.data(), plain.size());
        return kNotAuthentic;
    }
    std::memcpy(output, plain.data(), plainLength);
    cleanse(plain.data(), plain.size());
    *count = plainLength;
    return kOk;
}
