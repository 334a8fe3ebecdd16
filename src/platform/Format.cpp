/*
 * Expands a percent format against a list of values in one pass from left to right: plain
 * characters are copied, and a directive gives way to its argument, as text or as an integer by
 * its conversion letter.
 */
#include "platform/Format.h"

#include <cctype>

namespace halden {
namespace {

std::string asText(const Value& v) {
    if (v.isString()) return *v.string();
    if (v.isBoolean()) return *v.boolean() ? "1" : "0";
    return v.stringValue();
}

std::string asInteger(const Value& v) { return std::to_string(v.intValue()); }

}  // namespace

std::string stringWithFormat(std::string_view format, const std::vector<Value>& args) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A percent sign at the very end is copied.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        std::size_t j = i + 1;
        if (format[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        // Optional position "n$".
        std::size_t position = 0;
        std::size_t k = j;
        while (k < format.size() && std::isdigit(static_cast<unsigned char>(format[k]))) {
            position = position * 10 + static_cast<std::size_t>(format[k] - '0');
            ++k;
        }
        // Digits count as a position only with a '$' behind them; otherwise j stays on the first
        // digit, so "%5d" copies "%5" as unknown and then "d" as plain text.
        if (k < format.size() && format[k] == '$' && position > 0) j = k + 1;
        else position = 0;
        // Length modifiers, then the conversion.
        while (j < format.size() && (format[j] == 'l' || format[j] == 'z' || format[j] == 'q')) ++j;
        if (j >= format.size()) {
            out.append(format.substr(i));
            break;
        }
        char conv = format[j];
        if (conv != '@' && conv != 'd' && conv != 'i' && conv != 'u' && conv != 's') {
            out.append(format.substr(i, j - i + 1));
            i = j;
            continue;
        }
        // A numbered directive leaves next alone: "%2$@ %@" takes the second argument, then the
        // first.
        std::size_t index = position > 0 ? position - 1 : next++;
        if (index < args.size()) out += (conv == '@' || conv == 's') ? asText(args[index]) : asInteger(args[index]);
        i = j;
    }
    return out;
}

}  // namespace halden
