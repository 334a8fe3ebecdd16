// Text helpers of the declarative controls: object formats with "%@" placeholders and
// numbers read from and written to texts without the process locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halden::tesk {

// format with each "%@" replaced by the next argument and each "%n$@" by argument n
// (1-based); "%%" is a percent sign. Missing arguments are replaced by nothing. The
// platform's stringWithFormat with text arguments.
std::string formatWithStrings(std::string_view format, const std::vector<std::string>& args);

// The leading decimal number of text (an optional sign, digits, a "." and digits);
// 0 when text does not begin with one, as the platform reads a decimal string.
double leadingNumber(std::string_view text);

// The shortest text that reads back as number ("50", "0.1", "-2.5").
std::string shortestText(double number);

// printf-style formatting of one double with a format such as "%.2f".
std::string formatDouble(const char* format, double number);

}  // namespace halden::tesk
