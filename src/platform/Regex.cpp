#include "platform/Regex.h"

#include "platform/IcuFormatting.h"

namespace halden::Regex {

bool matchesWhole(std::string_view pattern, std::string_view text) {
    return icuFormatting().matchesWhole(pattern, text);
}

bool isValidPattern(std::string_view pattern) { return icuFormatting().isValidPattern(pattern); }

}  // namespace halden::Regex
