/*
 * Independent, stateless conversions: parsing and shortest output go through from_chars and
 * to_chars, printf formats through snprintf, and placeholder formats through stringWithFormat.
 */
#include "controls/TeskFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/Format.h"

namespace halden::tesk {

std::string formatWithStrings(std::string_view format, const std::vector<std::string>& args) {
    return stringWithFormat(format, std::vector<Value>(args.begin(), args.end()));
}

double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    std::string_view rest = text.substr(i);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    // from_chars accepts a minus of its own, so without this test "--5" would be negated twice and
    // read as 5.
    if (rest.empty() || rest[0] == '-' || rest[0] == '+') return 0;
    double value = 0;
    // The fixed form leaves exponents unread, so "1e3" gives 1; text after the number is ignored.
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        value = HUGE_VAL;
    } else if (ec != std::errc()) {
        return 0;
    }
    (void)ptr;
    return negative ? -value : value;
}

std::string shortestText(double number) {
    // Negative zero also compares equal to 0, so it gives "0" where to_chars would write "-0".
    if (number == 0) return "0";
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, number);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

std::string formatDouble(const char* format, double number) {
    char small[64];
    int n = std::snprintf(small, sizeof small, format, number);
    if (n < 0) return "";
    // n excludes the terminator, so 63 characters still fit, while 64 need the second pass.
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, number);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

}  // namespace halden::tesk
