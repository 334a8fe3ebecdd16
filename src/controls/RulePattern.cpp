/*
 * Decides whether a control's value fits a parsed rule pattern. Threshold patterns compare the
 * value as a decimal through decimalValue; the rest compare text.
 */
#include "controls/RulePattern.h"

#include <cctype>
#include <cstdlib>

namespace halden {

double RulePattern::decimalValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t j = i;
    auto digits = [&] {
        std::size_t from = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        return j > from;
    };
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    bool whole = digits();
    bool fraction = false;
    if (j < text.size() && text[j] == '.') {
        ++j;
        fraction = digits();
    }
    // Without a digit there is no number, so "-" and "." give 0.
    if (!whole && !fraction) return 0;
    std::size_t end = j;
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        ++j;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // An exponent counts only with digits: "1e" reads as 1, "1e2" as 100.
        if (digits()) end = j;
    }
    // Only the scanned part reaches strtod, which would otherwise also accept hexadecimal, "inf"
    // and "nan"; "0x10" gives 0.
    return std::strtod(text.substr(i, end - i).c_str(), nullptr);
}

long RulePattern::match(const std::optional<std::string>& value) const {
    if (!value) return kConflictMatchNone;
    // Without this, "__ALL__" would read as 0 and match a pattern such as less than 5.
    if (isThreshold() && *value == kRulePatternAll) return kConflictMatchNone;
    switch (form) {
        case Form::Less:
            return decimalValue(*value) < number ? kConflictMatchLess : kConflictMatchNone;
        case Form::Greater:
            return decimalValue(*value) > number ? kConflictMatchGreater : kConflictMatchNone;
        default:
            return text == *value ? kConflictMatchEqual : kConflictMatchNone;
    }
}

}  // namespace halden
