// Internals of PpdFile shared by its source files: keyword checks, string decoding and
// option lookup. Not for use outside src/options.
#pragma once

#include <cups/ppd.h>

#include <cstring>
#include <optional>
#include <string>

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

// Decodes the zero-terminated PPD string s, read at most maxLength bytes, in encoding;
// nullopt when s is null or holds bytes that are invalid in the encoding. ASCII and UTF-8
// are checked in place, without a round trip through a converter.
std::optional<std::string> decodePpdString(const char* s, std::size_t maxLength, TextEncoding encoding);

template <std::size_t N>
std::optional<std::string> decodePpdField(const char (&field)[N], TextEncoding encoding) {
    return decodePpdString(field, N, encoding);
}

// A choice of option as the queries answer it: for a boolean option a boolean Value that
// is true exactly for "True", otherwise the decoded keyword (none when undecodable).
Value choiceValue(const ppd_option_t& option, const char* choice, std::size_t maxLength, TextEncoding encoding);

// The option with this main keyword, or null (also for a keyword that cannot be looked up).
ppd_option_t* findOption(ppd_file_t* ppd, const std::string& mainKeyword);

}  // namespace halden::detail
