// Internals of PpdFile shared by its source files: keyword checks, string decoding and
// option lookup, and the per-handle cache of decoded choice keywords. Not for use outside src/options.
#pragma once

#include <cups/ppd.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/StringHash.h"
#include "platform/TextEncoding.h"
#include "platform/Value.h"

namespace halden::detail {

// The longest keyword a PPD can hold (PPD_MAX_NAME less its terminating zero).
inline constexpr std::size_t kPpdMaxKeywordLength = PPD_MAX_NAME - 1;
// What optionKeywords() answers for a choice keyword that cannot be decoded.
inline constexpr const char* kUndecodableKeyword = "xxx";

// True when keyword can be handed to libcups: not empty, at most 40 characters, plain
// ASCII without a zero byte. Anything else finds nothing.
bool isLookupKeyword(const std::string& keyword);

// The bytes of the zero-terminated PPD string s, read at most maxLength bytes.
inline std::string_view ppdBytes(const char* s, std::size_t maxLength) {
    return s ? std::string_view(s, strnlen(s, maxLength)) : std::string_view();
}

// True when bytes read in encoding are already the UTF-8 text: plain ASCII (every
// encoding of the table reads it as itself), or valid UTF-8 in a UTF-8 PPD.
bool isPlainText(std::string_view bytes, TextEncoding encoding);

// Decodes bytes that are not plain text in encoding; nullopt when they are invalid in it.
std::optional<std::string> convertText(std::string_view bytes, TextEncoding encoding);

// Decodes the zero-terminated PPD string s, read at most maxLength bytes, in encoding;
// nullopt when s is null or holds bytes that are invalid in the encoding.
inline std::optional<std::string> decodePpdString(const char* s, std::size_t maxLength, TextEncoding encoding) {
    if (!s) return std::nullopt;
    std::string_view bytes = ppdBytes(s, maxLength);
    if (isPlainText(bytes, encoding)) return std::string(bytes);
    return convertText(bytes, encoding);
}

template <std::size_t N>
std::optional<std::string> decodePpdField(const char (&field)[N], TextEncoding encoding) {
    return decodePpdString(field, N, encoding);
}

// Appends the decoded field to list and answers true; false (and nothing appended) when
// it cannot be decoded. Plain text is copied once, straight into the list.
template <std::size_t N>
bool appendPpdField(std::vector<std::string>& list, const char (&field)[N], TextEncoding encoding) {
    std::string_view bytes = ppdBytes(field, N);
    if (isPlainText(bytes, encoding)) {
        list.emplace_back(bytes);
        return true;
    }
    auto text = convertText(bytes, encoding);
    if (!text) return false;
    list.push_back(std::move(*text));
    return true;
}

// A choice of option as the queries answer it: for a boolean option a boolean Value that
// is true exactly for "True", otherwise the decoded keyword (none when undecodable).
Value choiceValue(const ppd_option_t& option, const char* choice, std::size_t maxLength, TextEncoding encoding);

// The option with this main keyword, or null (also for a keyword that cannot be looked up).
ppd_option_t* findOption(ppd_file_t* ppd, const std::string& mainKeyword);

// The decoded choice keywords of each option asked for so far. libcups never rewrites
// the choice keywords of a parsed PPD (localising rewrites texts only, which are not
// kept here), so an entry stays right for the life of the handle.
struct PpdCache {
    std::unordered_map<const ppd_option_t*, std::vector<std::string>> optionKeywords;
    // findOption's answer per main keyword as asked (null for none): libcups searches
    // its sorted option array on every call, and the panel asks for the same keywords on
    // every save. The options of a parsed PPD never change.
    StringKeyTable<ppd_option_t*> options;
};
// Keywords remembered per PPD before the index starts over (a PPD has some hundred).
inline constexpr std::size_t kMaxIndexedKeywords = 4096;

}  // namespace halden::detail
