/*
 * Maps each encoding to an ICU converter name and hands the conversions to the ICU library object,
 * passing the encoding and the name together. Plain UTF-8 checks and code point reading go to the
 * inline decoder instead. The local encoding is chosen from the preferred language.
 */
#include "platform/TextEncoding.h"

#include <iterator>

#include "platform/IcuLibrary.h"
#include "platform/Language.h"
#include "platform/Utf8.h"

namespace halden::Encoding {
namespace {

struct Row {
    TextEncoding encoding;
    const char* icu;
    const char* name;
};

// ICU converters for each encoding (the conversions themselves are ICU's, in
// platform/IcuLibrary.h). The Windows code pages are ICU's Windows tables, not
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

// Searches by value, so the rows need not follow the order of the enumeration. An encoding without
// a row gets the first one, which is why ASCII has to stay at the top.
const Row& row(TextEncoding e) {
    for (auto& r : kRows) {
        if (r.encoding == e) return r;
    }
    return kRows[0];
}

// Adding a row beyond the number of converter slots stops the build here.
static_assert(std::size(kRows) <= kIcuEncodingSlots, "every encoding has a converter slot in the ICU library");

}  // namespace

const char* icuName(TextEncoding encoding) { return row(encoding).icu; }
const char* name(TextEncoding encoding) { return row(encoding).name; }

bool isValidUtf8(std::string_view bytes) { return halden::utf8::isValid(bytes); }

std::u32string codePoints(std::string_view utf8) { return halden::utf8::codePoints(utf8); }

std::size_t utf16Length(std::string_view utf8) { return icuLibrary().utf16Length(utf8); }

bool decodesToItself(std::string_view bytes, TextEncoding encoding) {
    return icuLibrary().decodesToItself(bytes, encoding, icuName(encoding));
}

std::optional<std::string> decode(std::string_view bytes, TextEncoding encoding) {
    return icuLibrary().decode(bytes, encoding, icuName(encoding));
}

std::optional<std::string> encode(std::string_view utf8, TextEncoding encoding) {
    return icuLibrary().encode(utf8, encoding, icuName(encoding));
}

std::string encodeLossy(std::string_view utf8, TextEncoding encoding) {
    return icuLibrary().encodeLossy(utf8, encoding, icuName(encoding));
}

// The codes are compared whole and with case, so "ja" gives CP932 but "ja-JP" or a bare "zh" falls
// through to CP850.
TextEncoding localEncodingForLanguage(const std::string& code) {
    if (code == "ja") return TextEncoding::CP932;
    if (code == "zh-Hans") return TextEncoding::CP936;
    if (code == "zh-Hant") return TextEncoding::CP950;
    if (code == "ko") return TextEncoding::CP949;
    return TextEncoding::CP850;
}

// The preferred language is asked for at each call, so the answer follows whatever Language
// reports at that moment.
TextEncoding localEncoding() { return localEncodingForLanguage(Language::preferredLanguage()); }

}  // namespace halden::Encoding
