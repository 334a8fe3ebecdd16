#include "platform/TextEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <array>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/Language.h"

namespace halden::Encoding {
namespace {

struct Row {
    TextEncoding encoding;
    const char* icu;
    const char* name;
};

// ICU converters for each encoding. The Windows code pages are ICU's Windows tables, not
// the strict standards: 932 maps the NEC row 13 and IBM extensions and U+FF5E, 936 has
// the euro sign at 0x80, 1252 fills 0x80-0x9F.
constexpr Row kRows[] = {
    {TextEncoding::ASCII, "US-ASCII", "ASCII"},
    {TextEncoding::UTF8, "UTF-8", "UTF-8"},
    {TextEncoding::MacRoman, "macintosh", "MacRoman"},
    {TextEncoding::MacJapanese, "Shift_JIS", "MacJapanese"},
    {TextEncoding::MacChineseSimp, "GB2312", "MacChineseSimp"},
    {TextEncoding::CP850, "ibm-850_P100-1995", "CP850"},
    {TextEncoding::CP932, "ibm-943_P15A-2003", "CP932"},
    {TextEncoding::CP936, "windows-936-2000", "CP936"},
    {TextEncoding::CP949, "windows-949-2000", "CP949"},
    {TextEncoding::CP950, "windows-950-2000", "CP950"},
    {TextEncoding::CP1252, "ibm-5348_P100-1997", "CP1252"},
    {TextEncoding::EUCJP, "ibm-33722_P12A_P12A-2009_U2", "EUC-JP"},
};

const Row& row(TextEncoding e) {
    for (auto& r : kRows) {
        if (r.encoding == e) return r;
    }
    return kRows[0];
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open(TextEncoding e, bool strict) {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(row(e).icu, &status));
    if (U_FAILURE(status)) return nullptr;
    if (strict) {
        status = U_ZERO_ERROR;
        ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    return c;
}

constexpr std::size_t kEncodingCount = std::size(kRows);

// Opening a converter costs far more than a short conversion: each thread keeps one
// strict and one lenient converter per encoding, reset before every use.
UConverter* converter(TextEncoding e, bool strict) {
    thread_local std::array<Converter, kEncodingCount * 2> cache;
    const std::size_t slot = static_cast<std::size_t>(e) * 2 + (strict ? 1 : 0);
    if (slot >= cache.size()) return nullptr;
    if (!cache[slot]) cache[slot] = open(e, strict);
    if (cache[slot]) ucnv_reset(cache[slot].get());
    return cache[slot].get();
}

bool isAscii(std::string_view bytes) {
    for (unsigned char ch : bytes) {
        if (ch >= 0x80) return false;
    }
    return true;
}

// The bytes below 0x80 that the encoding reads as the same character and writes back as
// the same byte (the IBM tables swap a few control characters), so that text of such
// bytes alone converts to itself without a converter. Asked of ICU once per encoding.
using AsciiSet = std::array<bool, 0x100>;  // false from 0x80 on

AsciiSet keptAscii(TextEncoding e) {
    Converter c = open(e, true);
    AsciiSet kept{};
    for (int i = 0; c && i < 0x80; ++i) {
        const char byte = static_cast<char>(i);
        UChar ch = 0;
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = ucnv_toUChars(c.get(), &ch, 1, &byte, 1, &status);
        if (U_FAILURE(status) || n != 1 || ch != i) continue;
        char back[8];
        status = U_ZERO_ERROR;
        n = ucnv_fromUChars(c.get(), back, sizeof back, &ch, 1, &status);
        kept[static_cast<std::size_t>(i)] = U_SUCCESS(status) && n == 1 && back[0] == byte;
    }
    return kept;
}

bool keepsAsIs(std::string_view bytes, TextEncoding e) {
    static const std::array<AsciiSet, kEncodingCount> kept = [] {
        std::array<AsciiSet, kEncodingCount> out{};
        for (const Row& r : kRows) out[static_cast<std::size_t>(r.encoding)] = keptAscii(r.encoding);
        return out;
    }();
    const auto index = static_cast<std::size_t>(e);
    if (index >= kept.size()) return false;
    const AsciiSet& set = kept[index];
    for (unsigned char ch : bytes) {
        if (!set[ch]) return false;
    }
    return true;
}

std::optional<std::u16string> toUtf16(std::string_view utf8) {
    if (!isValidUtf8(utf8)) return std::nullopt;
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &len, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(len));
    return out;
}

std::string toUtf8(const UChar* s, int32_t len) {
    std::string out(static_cast<std::size_t>(len) * 3 + 1, '\0');
    int32_t outLen = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLen, s, len, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(outLen) : 0);
    return out;
}

std::optional<std::string> fromUnicode(std::string_view utf8, TextEncoding e, bool strict) {
    if (keepsAsIs(utf8, e)) return std::string(utf8);
    auto u16 = toUtf16(utf8);
    if (!u16) return std::nullopt;
    UConverter* c = converter(e, strict);
    if (!c) return std::nullopt;
    std::string out(u16->size() * 4 + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()),
                                reinterpret_cast<const UChar*>(u16->data()), static_cast<int32_t>(u16->size()),
                                &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

const char* icuName(TextEncoding encoding) { return row(encoding).icu; }
const char* name(TextEncoding encoding) { return row(encoding).name; }

bool isValidUtf8(std::string_view bytes) {
    int32_t i = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    auto len = static_cast<int32_t>(bytes.size());
    while (i < len) {
        UChar32 c;
        U8_NEXT(s, i, len, c);
        if (c < 0) return false;
    }
    return true;
}

std::u32string codePoints(std::string_view utf8) {
    std::u32string out;
    int32_t i = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    auto len = static_cast<int32_t>(utf8.size());
    while (i < len) {
        UChar32 c;
        U8_NEXT(s, i, len, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    auto u16 = toUtf16(utf8);
    return u16 ? u16->size() : 0;
}

bool decodesToItself(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::UTF8) return isValidUtf8(bytes);
    if (encoding == TextEncoding::ASCII) return isAscii(bytes);
    return keepsAsIs(bytes, encoding);
}

std::optional<std::string> decode(std::string_view bytes, TextEncoding encoding) {
    if (decodesToItself(bytes, encoding)) return std::string(bytes);
    if (encoding == TextEncoding::UTF8 || encoding == TextEncoding::ASCII) return std::nullopt;
    UConverter* c = converter(encoding, true);
    if (!c) return std::nullopt;
    std::vector<UChar> out(bytes.size() * 2 + 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    return toUtf8(out.data(), n);
}

std::optional<std::string> encode(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::UTF8) {
        if (!isValidUtf8(utf8)) return std::nullopt;
        return std::string(utf8);
    }
    return fromUnicode(utf8, encoding, true);
}

std::string encodeLossy(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::UTF8) return std::string(utf8);
    if (!isValidUtf8(utf8)) return std::string(utf8.size(), '?');
    return fromUnicode(utf8, encoding, false).value_or("");
}

TextEncoding localEncodingForLanguage(const std::string& code) {
    if (code == "ja") return TextEncoding::CP932;
    if (code == "zh-Hans") return TextEncoding::CP936;
    if (code == "zh-Hant") return TextEncoding::CP950;
    if (code == "ko") return TextEncoding::CP949;
    return TextEncoding::CP850;
}

TextEncoding localEncoding() { return localEncodingForLanguage(Language::preferredLanguage()); }

}  // namespace halden::Encoding
