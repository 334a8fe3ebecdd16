/*
 * Hands both questions unchanged to the object that icuLibrary() returns and keeps no state of its
 * own.
 */
#include "platform/Regex.h"

#include "platform/IcuLibrary.h"

namespace halden::Regex {

bool matchesWhole(std::string_view pattern, std::string_view text) {
    return icuLibrary().matchesWhole(pattern, text);
}

bool isValidPattern(std::string_view pattern) { return icuLibrary().isValidPattern(pattern); }

}  // namespace halden::Regex
