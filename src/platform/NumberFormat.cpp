/*
 * Hands the decimal's text and the pattern to the ICU library and returns its answer.
 */
#include "platform/NumberFormat.h"

#include "platform/IcuLibrary.h"

namespace halden::NumberFormat {

std::optional<std::string> format(const Decimal& number, const std::string& pattern) {
    return icuLibrary().formatWithPattern(number.text(), pattern);
}

}  // namespace halden::NumberFormat
