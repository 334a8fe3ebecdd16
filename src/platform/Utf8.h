// UTF-8 decoding with ICU's inline decoder (a header, no call into an ICU library), shared
// by the core and its ICU library: it runs at every keystroke of a checked text field.
#pragma once

#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace halden::utf8 {

// Calls f with each code point of text, invalid bytes as U+FFFD, until f answers false.
// Answers whether every byte was valid UTF-8 (for the part read).
template <class F>
bool forEachCodePoint(std::string_view text, F f) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto len = static_cast<int32_t>(text.size());
    bool valid = true;
    for (int32_t i = 0; i < len;) {
        UChar32 c;
        U8_NEXT(s, i, len, c);
        if (c < 0) {
            valid = false;
            c = 0xFFFD;
        }
        if (!f(static_cast<char32_t>(c))) break;
    }
    return valid;
}

inline bool isValid(std::string_view bytes) {
    return forEachCodePoint(bytes, [](char32_t) { return true; });
}

inline std::u32string codePoints(std::string_view text) {
    std::u32string out;
    forEachCodePoint(text, [&out](char32_t c) {
        out.push_back(c);
        return true;
    });
    return out;
}

}  // namespace halden::utf8
