// Helpers shared by the files of PrintOptionConverter (not part of its interface).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace halden::detail {

// The text of an option value: strings as they are, booleans "True" or "False", numbers
// their decimal text, anything else "".
inline std::string optionText(const Value& value) {
    if (auto* s = value.string()) return *s;
    if (auto b = value.boolean()) return *b ? "True" : "False";
    return value.stringValue();
}

// True when key exists (with a value other than none).
inline bool hasOption(const Dict& dict, const std::string& key) {
    const Value* v = dict.find(key);
    return v && !v->isNone();
}

// True when key exists and its text is not empty.
inline bool hasOptionText(const Dict& dict, const std::string& key) {
    const Value* v = dict.find(key);
    return v && !v->isNone() && !optionText(*v).empty();
}

inline std::string optionText(const Dict& dict, const std::string& key) { return optionText(dict.get(key)); }

// A paper size of the table, its sides in cep.
struct PaperSize {
    std::string_view name;
    int typeNum;
    long width;   // cep
    long height;  // cep
};
// The entry of the paper size table with that name; null when there is none.
const PaperSize* findPaperSize(std::string_view name);

// printf into a string of any length.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A finite x as "%.*f" prints it with that precision (0 to 17).
std::string fixedText(double x, int precision);

}  // namespace halden::detail
