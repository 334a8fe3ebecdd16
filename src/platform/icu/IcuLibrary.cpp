// libhalden_icu.so: the platform's calls into ICU, answered through the table of
// platform/IcuLibrary.h.
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numberformatter.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Decimal.h"
#include "platform/IcuLibrary.h"
#include "platform/Utf8.h"

namespace halden {
namespace {

namespace num = icu::number;

// ---- Decimal numbers ------------------------------------------------------------------

// The base of every formatter here: plain digits, "." as the point, no grouping, no
// exponent, and no sign on a zero that only rounding made negative.
num::UnlocalizedNumberFormatter plain() {
    // Only an unlocalized base: each caller chains its own precision and the root locale onto it.
    return num::NumberFormatter::with()
        .grouping(UNUM_GROUPING_OFF)
        .sign(UNUM_SIGN_NEGATIVE)
        .notation(num::Notation::simple());
}

// Takes and returns decimal text, so no digit is lost to binary floating point. A failing status
// passes through toString untouched, which is why it is checked only once; a malformed number ends
// as nullopt.
std::optional<std::string> format(const num::LocalizedNumberFormatter& formatter, std::string_view decimal) {
    UErrorCode status = U_ZERO_ERROR;
    num::FormattedNumber formatted =
        formatter.formatDecimal(icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    return text.toUTF8String(out);
}

// Trailing zeros are not kept, so "2.50" gives "2.5"; a number with more than Decimal::kMaxDigits
// significant digits is rounded, halves away from zero.
const num::LocalizedNumberFormatter& significantFormatter() {
    static const num::LocalizedNumberFormatter f = plain()
                                                       .precision(num::Precision::maxSignificantDigits(Decimal::kMaxDigits))
                                                       .roundingMode(UNUM_ROUND_HALFUP)
                                                       .locale(icu::Locale::getRoot());
    return f;
}

// Pads as well as rounds: with places 3, "1.5" gives "1.500" and "0.0625" gives "0.063". The table
// is built once, on the first call, and only read afterwards.
const num::LocalizedNumberFormatter& fixedFormatter(int places) {
    static constexpr int kCached = 7;
    static const std::array<num::LocalizedNumberFormatter, kCached> cached = [] {
        std::array<num::LocalizedNumberFormatter, kCached> a;
        for (int i = 0; i < kCached; ++i) {
            a[i] = plain()
                       .precision(num::Precision::fixedFraction(i))
                       .roundingMode(UNUM_ROUND_HALFUP)
                       .locale(icu::Locale::getRoot());
        }
        return a;
    }();
    // Counts outside 0 to 6 use the nearest entry, so 8 formats with six decimals.
    return cached[static_cast<std::size_t>(places < 0 ? 0 : places >= kCached ? kCached - 1 : places)];
}

// Drops the fraction whatever its size: "9.99" gives "9", and "-0.7" gives "0" without a sign.
const num::LocalizedNumberFormatter& integerFormatter() {
    static const num::LocalizedNumberFormatter f = plain()
                                                       .precision(num::Precision::integer())
                                                       .roundingMode(UNUM_ROUND_DOWN)
                                                       .locale(icu::Locale::getRoot());
    return f;
}

// places is read only for Rounding::Places; the other two kinds ignore it.
std::optional<std::string> formatDecimal(IcuLibrary::Rounding rounding, int places, std::string_view decimal) {
    switch (rounding) {
    case IcuLibrary::Rounding::Significant: return format(significantFormatter(), decimal);
    case IcuLibrary::Rounding::Places: return format(fixedFormatter(places), decimal);
    case IcuLibrary::Rounding::Integer: return format(integerFormatter(), decimal);
    }
    return std::nullopt;
}

// Multiplies by scaling while formatting, with nothing rounded: "0.1" times "0.1" gives "0.01". A
// new formatter is needed each time because the scale is part of it.
std::optional<std::string> multiplyDecimal(std::string_view decimal, std::string_view factor) {
    num::LocalizedNumberFormatter product =
        plain()
            .precision(num::Precision::unlimited())
            .scale(num::Scale::byDecimal(icu::StringPiece(factor.data(), static_cast<int32_t>(factor.size()))))
            .locale(icu::Locale::getRoot());
    return format(product, decimal);
}

// ---- Number-format patterns -----------------------------------------------------------

std::optional<std::string> formatWithPattern(std::string_view decimal, const std::string& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return std::nullopt;
    // The formatter adopts the symbols.
    icu::DecimalFormat formatter(icu::UnicodeString::fromUTF8(pattern), symbols.release(), status);
    if (U_FAILURE(status)) return std::nullopt;
    // Decimal text again, not a double. No rounding mode is set, so DecimalFormat's half-even
    // default applies: "2.5" under "0" gives "2", where fixedFormatter(0) gives "3".
    icu::Formattable value(icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString out;
    formatter.format(value, out, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string utf8;
    return out.toUTF8String(utf8);
}

// ---- Whole-string matching ------------------------------------------------------------

// A compiled pattern with a matcher of its own that every check resets to its text
// (a matcher costs an allocation and setup on each creation); a pattern ICU refuses is
// kept with neither.
struct Compiled {
    // Declared before the matcher so that it is destroyed after it: the matcher works on this
    // object.
    std::unique_ptr<icu::RegexPattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;
    // Holds the text of the latest check, because reset() stores a reference and not a copy.
    icu::UnicodeString subject;
};

struct Hash {
    using is_transparent = void;
    // Equal text gives the same hash as std::string or string_view, so a lookup by view finds the
    // stored key without an allocation.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One entry per pattern text and thread: matchers keep state and are not shared.
Compiled& compiled(std::string_view pattern) {
    thread_local std::unordered_map<std::string, Compiled, Hash, std::equal_to<>> cache;
    auto it = cache.find(pattern);
    if (it != cache.end()) return it->second;
    Compiled c;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    c.pattern.reset(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))), 0,
        parseError, status));
    if (U_FAILURE(status)) c.pattern.reset();
    // If only the matcher fails, the pattern stays: isValidPattern then answers true while
    // matchesWhole answers false.
    if (c.pattern) {
        status = U_ZERO_ERROR;
        c.matcher.reset(c.pattern->matcher(status));
        if (U_FAILURE(status)) c.matcher.reset();
    }
    // The cache stays small: the system's patterns are a handful of fixed texts.
    if (cache.size() > 256) cache.clear();
    // A refused pattern is stored too and is not compiled again on the next call. Use the returned
    // reference before asking for another pattern, since a full cache is emptied.
    return cache.emplace(std::string(pattern), std::move(c)).first->second;
}

bool matchesWhole(std::string_view pattern, std::string_view text) {
    Compiled& c = compiled(pattern);
    if (!c.matcher) return false;
    // The new text goes into subject before reset() points the matcher at it. Map entries do not
    // move on a rehash, so the reference stays good.
    c.subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    c.matcher->reset(c.subject);
    UErrorCode status = U_ZERO_ERROR;
    bool whole = c.matcher->matches(status);
    // An error during matching counts as no match.
    return U_SUCCESS(status) && whole;
}

// Fills the same cache as matchesWhole, so checking a pattern first saves the later compile on
// that thread.
bool isValidPattern(std::string_view pattern) { return compiled(pattern).pattern != nullptr; }


// ---- Text encodings and UTF-8 ---------------------------------------------------------

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A strict converter stops with an error at malformed bytes or at characters the encoding lacks; a
// lenient one keeps ICU's default of putting a substitute in their place. Returns null when ICU
// cannot open the name.
Converter open(const char* name, bool strict) {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(name, &status));
    if (U_FAILURE(status)) return nullptr;
    if (strict) {
        status = U_ZERO_ERROR;
        ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    return c;
}

std::size_t slotOf(TextEncoding e) { return static_cast<std::size_t>(e); }

// Opening a converter costs far more than a short conversion: each thread keeps one
// strict and one lenient converter per encoding, reset before every use.
UConverter* converter(TextEncoding e, const char* name, bool strict) {
    thread_local std::array<Converter, kIcuEncodingSlots * 2> cache;
    // Lenient and strict converters sit side by side: encoding value 3 has slots 6 and 7.
    const std::size_t slot = slotOf(e) * 2 + (strict ? 1 : 0);
    if (slot >= cache.size()) return nullptr;
    if (!cache[slot]) cache[slot] = open(name, strict);
    // Drops state left by the last conversion, such as a shift mode or a half-read character after
    // an error.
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

// Tries each byte below 0x80 there and back through a strict converter. If none can be opened, the
// whole set stays false and no fast path applies.
AsciiSet keptAscii(const char* name) {
    Converter c = open(name, true);
    AsciiSet kept{};
    for (int i = 0; c && i < 0x80; ++i) {
        const char byte = static_cast<char>(i);
        UChar ch = 0;
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = ucnv_toUChars(c.get(), &ch, 1, &byte, 1, &status);
        // One output unit exactly fills the buffer; ICU reports the missing terminator as a
        // warning, which U_FAILURE lets pass. A lone byte of a two-byte encoding is incomplete, so
        // it is dropped here.
        if (U_FAILURE(status) || n != 1 || ch != i) continue;
        char back[8];
        status = U_ZERO_ERROR;
        n = ucnv_fromUChars(c.get(), back, sizeof back, &ch, 1, &status);
        // The buffer has room for longer answers, such as a byte order mark before the character,
        // and n == 1 turns them down.
        kept[static_cast<std::size_t>(i)] = U_SUCCESS(status) && n == 1 && back[0] == byte;
    }
    return kept;
}

// Decides whether the converter can be skipped. The sets are shared by all threads: call_once
// fills each one before it is read, and nothing changes it later. Empty text passes for every
// encoding that has a slot.
bool keepsAsIs(std::string_view bytes, TextEncoding e, const char* name) {
    static std::array<AsciiSet, kIcuEncodingSlots> kept{};
    static std::array<std::once_flag, kIcuEncodingSlots> asked;
    const std::size_t index = slotOf(e);
    if (index >= kept.size()) return false;
    std::call_once(asked[index], [&] { kept[index] = keptAscii(name); });
    const AsciiSet& set = kept[index];
    // Reading bytes as unsigned keeps the index in 0 to 255; those from 0x80 on find false.
    for (unsigned char ch : bytes) {
        if (!set[ch]) return false;
    }
    return true;
}

bool isValidUtf8(std::string_view bytes) { return halden::utf8::isValid(bytes); }

std::optional<std::u16string> toUtf16(std::string_view utf8) {
    if (!isValidUtf8(utf8)) return std::nullopt;
    // UTF-16 never needs more units than UTF-8 has bytes: one to three bytes become one unit and
    // four become two. The extra unit is for the terminator.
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
    // A unit takes at most three bytes, and a surrogate pair, two units, takes four. So 5 units
    // get 16 bytes, terminator included.
    std::string out(static_cast<std::size_t>(len) * 3 + 1, '\0');
    int32_t outLen = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLen, s, len, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(outLen) : 0);
    return out;
}

// Common path of encode and encodeLossy, by way of UTF-16. With strict, a character the encoding
// lacks gives nullopt; without it, the converter writes its substitute. Malformed UTF-8 gives
// nullopt either way.
std::optional<std::string> fromUnicode(std::string_view utf8, TextEncoding e, const char* name, bool strict) {
    if (keepsAsIs(utf8, e, name)) return std::string(utf8);
    auto u16 = toUtf16(utf8);
    if (!u16) return std::nullopt;
    UConverter* c = converter(e, name, strict);
    if (!c) return std::nullopt;
    // Four bytes per unit, plus eight for a byte order mark or shift sequences: one unit gets 12
    // bytes. If that were too little, ICU would report an overflow and the result would be
    // nullopt.
    std::string out(u16->size() * 4 + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()),
                                reinterpret_cast<const UChar*>(u16->data()), static_cast<int32_t>(u16->size()),
                                &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Counts UTF-16 units, not characters: a character of four UTF-8 bytes counts as 2. Malformed
// UTF-8 gives 0, just like empty text.
std::size_t utf16Length(std::string_view utf8) {
    auto u16 = toUtf16(utf8);
    return u16 ? u16->size() : 0;
}

// UTF-8 and ASCII are settled by looking at the bytes, without a converter; the other encodings
// use their measured set.
bool decodesToItself(std::string_view bytes, TextEncoding encoding, const char* name) {
    if (encoding == TextEncoding::UTF8) return isValidUtf8(bytes);
    if (encoding == TextEncoding::ASCII) return isAscii(bytes);
    return keepsAsIs(bytes, encoding, name);
}

std::optional<std::string> decode(std::string_view bytes, TextEncoding encoding, const char* name) {
    if (decodesToItself(bytes, encoding, name)) return std::string(bytes);
    // For these two the check above was the whole decoding, so reaching this line means the bytes
    // are malformed.
    if (encoding == TextEncoding::UTF8 || encoding == TextEncoding::ASCII) return std::nullopt;
    UConverter* c = converter(encoding, name, true);
    if (!c) return std::nullopt;
    // Two units per byte leave room for a byte that decodes to a surrogate pair or to two
    // characters.
    std::vector<UChar> out(bytes.size() * 2 + 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    return toUtf8(out.data(), n);
}

std::optional<std::string> encode(std::string_view utf8, TextEncoding encoding, const char* name) {
    if (encoding == TextEncoding::UTF8) {
        if (!isValidUtf8(utf8)) return std::nullopt;
        return std::string(utf8);
    }
    return fromUnicode(utf8, encoding, name, true);
}

// Stands in where encode would answer nullopt: UTF-8 output is the input unchanged, and other
// encodings get substitutes for characters they lack.
std::string encodeLossy(std::string_view utf8, TextEncoding encoding, const char* name) {
    if (encoding == TextEncoding::UTF8) return std::string(utf8);
    if (!isValidUtf8(utf8)) return std::string(utf8.size(), '?');
    return fromUnicode(utf8, encoding, name, false).value_or("");
}

// ---- Caseless replacement and character classes ----------------------------------------

std::string replaceIgnoringCase(const std::string& string, const std::string& target, const std::string& replacement) {
    const auto text = icu::UnicodeString::fromUTF8(string);
    const auto pattern = icu::UnicodeString::fromUTF8(target);
    const auto with = icu::UnicodeString::fromUTF8(replacement);
    const int32_t length = pattern.length();
    icu::UnicodeString out;
    int32_t pos = 0;
    while (pos < text.length()) {
        if (pos + length <= text.length() && text.caseCompare(pos, length, pattern, U_FOLD_CASE_DEFAULT) == 0) {
            out.append(with);
            pos += length;
            continue;
        }
        // A surrogate pair is copied in two steps, one unit each, and arrives whole.
        out.append(text.charAt(pos++));
    }
    std::string result;
    out.toUTF8String(result);
    return result;
}

// True for general categories Cc and Cf, such as U+000A and U+200D. A space or the line separator
// U+2028 is in neither.
bool isControlOrFormat(char32_t c) {
    int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

// Filled by position: a new function has to take the same place here as its member has in
// IcuLibrary.
constexpr IcuLibrary kTable{kIcuLibraryInterfaceVersion,
                            formatDecimal,
                            multiplyDecimal,
                            formatWithPattern,
                            matchesWhole,
                            isValidPattern,
                            decode,
                            decodesToItself,
                            encode,
                            encodeLossy,
                            utf16Length,
                            replaceIgnoringCase,
                            isControlOrFormat};

}  // namespace
}  // namespace halden

// The only symbol here made for lookup by name; everything else is reached through the table it
// returns.
extern "C" __attribute__((visibility("default"))) const halden::IcuLibrary* HaldenIcuLibrary() {
    return &halden::kTable;
}
