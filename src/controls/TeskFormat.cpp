#include "controls/TeskFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace halden::tesk {

std::string formatWithStrings(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        char d = format[i + 1];
        if (d == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (d == '@') {
            if (next < args.size()) out += args[next];
            ++next;
            ++i;
            continue;
        }
        // Positional form "%n$@".
        std::size_t j = i + 1;
        std::size_t n = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && n < 1000) n = n * 10 + (format[j++] - '0');
        if (j + 1 < format.size() && j > i + 1 && format[j] == '$' && format[j + 1] == '@') {
            if (n >= 1 && n <= args.size()) out += args[n - 1];
            i = j + 1;
            continue;
        }
        out += c;
    }
    return out;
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
    if (rest.empty() || rest[0] == '-' || rest[0] == '+') return 0;
    double value = 0;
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
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, number);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

}  // namespace halden::tesk
