// A JSON value as the text dump(2) writes, without taking every byte of every text
// through the escaping: the commands print settings and lp lines of many kilobytes.
#pragma once

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace halden::cli {

namespace jsontext {

// The bytes dump() writes as they are between quotes: printable ASCII but the quote and
// the backslash.
inline constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

// Whether dump() writes the text as it is between its quotes.
inline bool needsNoEscape(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return kPlainBytes[c]; });
}

template <class Json>
void appendText(std::string& out, const std::string& text) {
    if (needsNoEscape(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += Json(text).dump();  // escapes, and refuses bad UTF-8, as dump() does
    }
}

template <class Json>
void append(std::string& out, const Json& value, unsigned indent) {
    constexpr unsigned kStep = 2;
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out.append(indent + kStep, ' ');
            appendText<Json>(out, it.key());
            out += ": ";
            append(out, it.value(), indent + kStep);
        }
        out += '\n';
        out.append(indent, ' ');
        out += '}';
    } else if (value.is_array() && !value.empty()) {
        out += "[\n";
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ",\n";
            first = false;
            out.append(indent + kStep, ' ');
            append(out, element, indent + kStep);
        }
        out += '\n';
        out.append(indent, ' ');
        out += ']';
    } else if (value.is_binary()) {
        // Written over several lines: each line after the first at this depth.
        const std::string text = value.dump(kStep);
        for (char c : text) {
            out += c;
            if (c == '\n') out.append(indent, ' ');
        }
    } else if (value.is_string()) {
        appendText<Json>(out, value.template get_ref<const typename Json::string_t&>());
    } else {
        out += value.dump();  // numbers, booleans, null, empty objects and arrays
    }
}

}  // namespace jsontext

// The same text as value.dump(2).
template <class Json>
std::string indentedJson(const Json& value) {
    std::string out;
    jsontext::append(out, value, 0);
    return out;
}

}  // namespace halden::cli
