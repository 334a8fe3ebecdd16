// The platform's calls into ICU: decimal numbers formatted and rounded (Decimal),
// number-format patterns (NumberFormat), whole-string matching (Regex), text encodings and
// UTF-8 (Encoding), caseless replacement (replaceOccurrencesOfString) and character
// classes (the text-field formatters). They live in a shared object of their own,
// libhalden_icu.so beside the core (built from src/platform/icu/), that the core opens
// the first time one of them is needed: most runs of a host never need ICU, and loading
// its libraries costs every process start-up.
//
// Both sides include this file; the library answers its table from the C entry point
//   extern "C" const halden::IcuLibrary* HaldenIcuLibrary(void);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TextEncoding.h"

namespace halden {

struct IcuLibrary {
    // How formatDecimal rounds: to Decimal::kMaxDigits significant digits or to places
    // decimals (both half away from zero), or to the integer part (towards zero).
    enum class Rounding { Significant, Places, Integer };

    int interfaceVersion;
    // decimal (ICU's decimal-number syntax, such as "125E-1") as plain text: "." as the
    // point, no grouping, no exponent, no sign on a zero; nullopt when ICU refuses it.
    std::optional<std::string> (*formatDecimal)(Rounding rounding, int places, std::string_view decimal);
    // decimal times factor, unrounded, as formatDecimal prints.
    std::optional<std::string> (*multiplyDecimal)(std::string_view decimal, std::string_view factor);
    // decimal with the number-format pattern in the root locale (NumberFormat::format).
    std::optional<std::string> (*formatWithPattern)(std::string_view decimal, const std::string& pattern);
    // Regex::matchesWhole and Regex::isValidPattern.
    bool (*matchesWhole)(std::string_view pattern, std::string_view text);
    bool (*isValidPattern)(std::string_view pattern);
    // The functions of the same names in Encoding (platform/TextEncoding.h), for the
    // encoding with that ICU converter name; its converters are kept in the slot of the
    // encoding (below kIcuEncodingSlots).
    std::optional<std::string> (*decode)(std::string_view bytes, TextEncoding encoding, const char* converter);
    bool (*decodesToItself)(std::string_view bytes, TextEncoding encoding, const char* converter);
    std::optional<std::string> (*encode)(std::string_view utf8, TextEncoding encoding, const char* converter);
    std::string (*encodeLossy)(std::string_view utf8, TextEncoding encoding, const char* converter);
    std::size_t (*utf16Length)(std::string_view utf8);
    // text with every occurrence of target, compared without case (ICU's default case
    // folding, by UTF-16 units), replaced by replacement; target is not empty.
    std::string (*replaceIgnoringCase)(const std::string& text, const std::string& target,
                                       const std::string& replacement);
    // Whether the code point is a control or format character (general category Cc or Cf).
    bool (*isControlOrFormat)(char32_t c);
};

inline constexpr int kIcuLibraryInterfaceVersion = 2;
inline constexpr std::size_t kIcuEncodingSlots = 16;
inline constexpr const char* kIcuLibraryEntrySymbol = "HaldenIcuLibrary";

// The library's table, opened once. When it does not load (the reason goes to the system
// log once), every entry answers as for input ICU refuses: nullopt, false, nothing.
const IcuLibrary& icuLibrary();

}  // namespace halden
