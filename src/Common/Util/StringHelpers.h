// String and dictionary helpers exported to the option panes under their own names.
// Every function answers its neutral result (nothing, false, 0 or an unchanged copy) for
// absent or empty arguments; none reports an error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace halden {

// string with every occurrence of target replaced by replacement, matching without regard
// to case (Unicode case folding; a match spans as many UTF-16 units as the target) over
// the whole string. nullopt when string is absent; an unchanged copy when target or
// replacement is absent or target is empty.
std::optional<std::string> replaceOccurrencesOfString(const std::optional<std::string>& string,
                                                      const std::optional<std::string>& target,
                                                      const std::optional<std::string>& replacement);

// The number of bytes of string in the local encoding of the preferred language
// (code page 932, 936, 950, 949 or 850); what that encoding cannot represent is counted
// as its substitute. The byte-limited text fields and favourite names measure with it.
std::size_t lengthByBytes(std::string_view string);

// For a string: true exactly when it equals "True" ignoring case. For any other value its
// own boolean value (a non-zero number is true, none is false).
bool boolValueIfString(const Value& value);

// True when part occurs in string; an empty part occurs nowhere.
bool isContain(std::string_view string, std::string_view part);

// name with each of the characters \ / : ; , * ? " < > | replaced by replacement, in one
// left-to-right pass (so a replacement holding such a character is written as it is).
std::string toAllowedForWindows(std::string_view name, std::string_view replacement);

// Stores value under key only when value is present (not none) and key is not empty.
void SetIfObjectForKey(Dict& dictionary, const Value& value, std::string_view key);

}  // namespace halden
