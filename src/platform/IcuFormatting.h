// The platform's work that takes ICU's formatting and regular-expression library
// (libicui18n): decimal numbers formatted and rounded (Decimal), number-format patterns
// (NumberFormat) and whole-string matching (Regex). It lives in a shared object of its
// own, libhalden_icu.so beside the core (built from src/platform/icu/), that the core
// opens the first time one of these is needed: most runs of a host never need them, and
// loading the library costs every process start-up.
//
// Both sides include this file; the library answers its table from the C entry point
//   extern "C" const halden::IcuFormatting* HaldenIcuFormatting(void);
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halden {

struct IcuFormatting {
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
};

inline constexpr int kIcuFormattingInterfaceVersion = 1;
inline constexpr const char* kIcuFormattingEntrySymbol = "HaldenIcuFormatting";

// The library's table, opened once. When it does not load (the reason goes to the system
// log once), every entry answers as ICU does for input it refuses: nullopt, or false.
const IcuFormatting& icuFormatting();

}  // namespace halden
