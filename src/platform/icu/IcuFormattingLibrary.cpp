// libhalden_icu.so: the platform's calls into ICU's formatting and regular-expression
// library, answered through the table of platform/IcuFormatting.h.
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numberformatter.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <unordered_map>

#include "platform/Decimal.h"
#include "platform/IcuFormatting.h"

namespace halden {
namespace {

namespace num = icu::number;

// ---- Decimal numbers ------------------------------------------------------------------

// The base of every formatter here: plain digits, "." as the point, no grouping, no
// exponent, and no sign on a zero that only rounding made negative.
num::UnlocalizedNumberFormatter plain() {
    // Precision and locale are left open for the callers to add. With these settings "1234567"
    // stays "1234567", and "-0.4" rounded to an integer comes out as "0".
    return num::NumberFormatter::with()
        .grouping(UNUM_GROUPING_OFF)
        .sign(UNUM_SIGN_NEGATIVE)
        .notation(num::Notation::simple());
}

// Last step of every function that works on a NumberFormatter: the number goes in as text, so its
// digits never pass through a double. ICU calls do nothing once status holds a failure, so the
// single check covers both the parse and the conversion; text that is no number gives nullopt.
std::optional<std::string> format(const num::LocalizedNumberFormatter& formatter, std::string_view decimal) {
    UErrorCode status = U_ZERO_ERROR;
    num::FormattedNumber formatted =
        formatter.formatDecimal(icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    return text.toUTF8String(out);
}

// Limits the digits without padding: "1.500" comes out as "1.5". Halves round away from zero.
const num::LocalizedNumberFormatter& significantFormatter() {
    static const num::LocalizedNumberFormatter f = plain()
                                                       .precision(num::Precision::maxSignificantDigits(Decimal::kMaxDigits))
                                                       .roundingMode(UNUM_ROUND_HALFUP)
                                                       .locale(icu::Locale::getRoot());
    return f;
}

// Writes exactly the asked number of decimals: with places 2, "1.5" gives "1.50" and "2.345" gives
// "2.35". The first call builds one formatter for each count from 0 to 6.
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
    // The index is clamped to the table: -1 uses entry 0 and 9 uses entry 6.
    return cached[static_cast<std::size_t>(places < 0 ? 0 : places >= kCached ? kCached - 1 : places)];
}

// Cuts towards zero: "2.7" gives "2" and "-2.7" gives "-2".
const num::LocalizedNumberFormatter& integerFormatter() {
    static const num::LocalizedNumberFormatter f = plain()
                                                       .precision(num::Precision::integer())
                                                       .roundingMode(UNUM_ROUND_DOWN)
                                                       .locale(icu::Locale::getRoot());
    return f;
}

std::optional<std::string> formatDecimal(IcuFormatting::Rounding rounding, int places, std::string_view decimal) {
    switch (rounding) {
    case IcuFormatting::Rounding::Significant: return format(significantFormatter(), decimal);
    case IcuFormatting::Rounding::Places: return format(fixedFormatter(places), decimal);
    case IcuFormatting::Rounding::Integer: return format(integerFormatter(), decimal);
    }
    return std::nullopt;
}

// The factor is applied inside the formatter in decimal arithmetic, and unlimited precision drops
// no digit: "1.1" times "3" gives "3.3". The formatter depends on the factor, so each call builds
// its own.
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
    // Built from the text, the value keeps its decimal digits. DecimalFormat rounds halves to even
    // by default, so "0.125" under the pattern "0.00" gives "0.12", where fixedFormatter(2) gives
    // "0.13".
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
    // The matcher refers to this pattern, so it must go first; members are destroyed in reverse
    // order of declaration.
    std::unique_ptr<icu::RegexPattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;
    // The matcher reads this string in place and keeps no copy, so it has to live as long as the
    // matcher uses it.
    icu::UnicodeString subject;
};

struct Hash {
    using is_transparent = void;
    // Together with std::equal_to<> this lets the cache be searched by string_view without
    // building a std::string; both string types hash alike.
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
    if (c.pattern) {
        status = U_ZERO_ERROR;
        c.matcher.reset(c.pattern->matcher(status));
        if (U_FAILURE(status)) c.matcher.reset();
    }
    // The cache stays small: the system's patterns are a handful of fixed texts.
    if (cache.size() > 256) cache.clear();
    // Moving c leaves the pattern at its heap address, so the matcher's reference to it holds. The
    // returned reference lasts only until a later call clears the cache.
    return cache.emplace(std::string(pattern), std::move(c)).first->second;
}

bool matchesWhole(std::string_view pattern, std::string_view text) {
    Compiled& c = compiled(pattern);
    // A pattern without a matcher matches nothing.
    if (!c.matcher) return false;
    c.subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    c.matcher->reset(c.subject);
    UErrorCode status = U_ZERO_ERROR;
    // The match must span the whole text: "ab+" accepts "abbb" but not "xabbb". It can also fail
    // while running, for example when the backtracking stack overflows, and that counts as no
    // match.
    bool whole = c.matcher->matches(status);
    return U_SUCCESS(status) && whole;
}

bool isValidPattern(std::string_view pattern) { return compiled(pattern).pattern != nullptr; }

// The functions are listed by position, so their order must follow the members of IcuFormatting.
constexpr IcuFormatting kTable{kIcuFormattingInterfaceVersion, formatDecimal, multiplyDecimal, formatWithPattern,
                               matchesWhole, isValidPattern};

}  // namespace
}  // namespace halden

// C linkage and default visibility let the table be looked up by this plain name; it is static, so
// the caller must not free it.
extern "C" __attribute__((visibility("default"))) const halden::IcuFormatting* HaldenIcuFormatting() {
    return &halden::kTable;
}
