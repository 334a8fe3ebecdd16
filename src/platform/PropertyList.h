// Property lists: XML and binary reading, XML writing, through libplist.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace halden::PropertyList {

// Containers nested deeper than this are refused: the whole parse answers none.
inline constexpr int kMaxDepth = 512;

// Parses XML or binary property-list bytes. Answers none when the bytes are no
// property list (or nest deeper than kMaxDepth); never throws.
Value parse(std::string_view bytes);
// Reads and parses a file; none when it is missing or does not parse.
Value readFile(const std::string& path);
// The XML form of a value (none, and containers nested past kMaxDepth, give nullopt).
std::optional<std::string> toXml(const Value& value);
// Writes the XML form to path; answers success.
bool writeFile(const std::string& path, const Value& value);

}  // namespace halden::PropertyList
