// NumberFormat: numbers printed with a number-format pattern ("0.0", "#,##0.##", "000")
// through ICU's decimal formatter, always in one fixed locale (the root locale: "." as
// the decimal point, "," as the grouping separator), so that what is printed reads back
// the same on every machine.
#pragma once

#include <optional>
#include <string>

#include "platform/Decimal.h"

namespace halden::NumberFormat {

// The number printed with the pattern (ICU pattern syntax, rounding half to even like
// the platform's formatters); nullopt when the pattern is not a valid pattern.
std::optional<std::string> format(const Decimal& number, const std::string& pattern);

}  // namespace halden::NumberFormat
