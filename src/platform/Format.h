// Formats with the platform's directives: "%@" takes the next argument as text, "%d",
// "%i", "%ld", "%u", "%lu" and "%zu" take it as an integer, "%s" as text, "%n$@" / "%n$d"
// name argument n (1-based), "%%" is a percent sign. Localised message texts are such
// formats. A directive without an argument gives nothing; an unknown one is copied.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"

namespace halden {

std::string stringWithFormat(std::string_view format, const std::vector<Value>& args);

}  // namespace halden
