/*
 * Stateless text and dictionary helpers. Each settles its absent, empty or wrong-sized arguments
 * first; replacement then goes to the ICU wrapper and byte counting to the platform encoder, while
 * the others work on the bytes directly.
 */
#include "Common/Util/StringHelpers.h"

#include "platform/IcuLibrary.h"
#include "platform/TextEncoding.h"

namespace halden {

std::optional<std::string> replaceOccurrencesOfString(const std::optional<std::string>& string,
                                                      const std::optional<std::string>& target,
                                                      const std::optional<std::string>& replacement) {
    if (!string) return std::nullopt;
    if (!target || !replacement || target->empty()) return *string;

    return icuLibrary().replaceIgnoringCase(*string, *target, *replacement);
}

std::size_t lengthByBytes(std::string_view string) {
    if (string.empty()) return 0;
    return Encoding::encodeLossy(string, Encoding::localEncoding()).size();
}

bool boolValueIfString(const Value& value) {
    if (const std::string* s = value.string()) {
        // Fixing the length at four lets the loop index both texts without bounds checks; the
        // strings "1" and "yes" end here as false.
        if (s->size() != 4) return false;
        static constexpr char kTrue[] = "true";
        for (std::size_t i = 0; i < 4; ++i) {
            char c = (*s)[i];
            // Folds ASCII letters by hand, so the process locale has no influence on the answer.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != kTrue[i]) return false;
        }
        return true;
    }
    return value.boolValue();
}

bool isContain(std::string_view string, std::string_view part) {
    return !part.empty() && string.find(part) != std::string_view::npos;
}

std::string toAllowedForWindows(std::string_view name, std::string_view replacement) {
    static constexpr std::string_view kNotAllowed = "\\/:;,*?\"<>|";
    std::string out;
    out.reserve(name.size());
    // The listed characters are ASCII and no byte of a multi-byte UTF-8 character has an ASCII
    // value, so going byte by byte cannot split a character. "a/b" with "_" gives "a_b".
    for (char c : name) {
        if (kNotAllowed.find(c) != std::string_view::npos) {
            out += replacement;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void SetIfObjectForKey(Dict& dictionary, const Value& value, std::string_view key) {
    if (value.isNone() || key.empty()) return;
    dictionary.set(key, value);
}

}  // namespace halden
