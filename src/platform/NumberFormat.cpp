#include "platform/NumberFormat.h"

#include "platform/IcuFormatting.h"

namespace halden::NumberFormat {

std::optional<std::string> format(const Decimal& number, const std::string& pattern) {
    return icuFormatting().formatWithPattern(number.text(), pattern);
}

}  // namespace halden::NumberFormat
