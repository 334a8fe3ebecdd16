// Internals shared by the files of TeskUI: lenient reads of
// description keys, and the choice-entry accessors.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace halden::tesk {

inline bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A text of a description or choice entry: a string as it is, a number as its decimal
// text (a description that writes 5 for "5"); any other type counts as absent.
inline std::optional<std::string> textOf(const Value& v) {
    if (const auto* s = v.string()) return *s;
    if (v.isInteger()) return v.stringValue();
    if (v.isReal()) return v.stringValue();
    return std::nullopt;
}

// A flag: booleans, numbers and texts as the platform reads their boolean value; any
// other type is NO.
inline bool flagOf(const Value& v) {
    if (v.isBoolean() || v.isNumber() || v.isString()) return v.boolValue();
    return false;
}

// The "choice" of a choice entry; nullopt when the entry is no dictionary or lacks one.
// Whether textOf(v) is text, without a copy of a string value.
inline bool textIs(const Value& v, std::string_view text) {
    if (const auto* s = v.string()) return *s == text;
    if (v.isInteger() || v.isReal()) return v.stringValue() == text;
    return false;
}

inline std::optional<std::string> choiceOf(const Value& entry) { return textOf(entry["choice"]); }
inline std::optional<std::string> choiceTextOf(const Value& entry) { return textOf(entry["text"]); }

// The option keyword of a print-option value: booleans are "True" and "False".
inline std::optional<std::string> optionKeywordOf(const Value& v) {
    if (auto b = v.boolean()) return *b ? "True" : "False";
    return textOf(v);
}

}  // namespace halden::tesk
