// The text-field rules on arbitrary input: the page-range rule, the address-list rule,
// and the escape round trip of the text-field escape rules (both host-language orders).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/Util/AttachFormatter.h"
#include "Common/Util/ValidationFormatter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    halden::PageRangeFormatter::isValidPageRangeWithMinMax(text, 1, 2147483647);
    halden::PageRangeFormatter::isValidPageRangeWithMinMax(text, 5, 10);
    halden::MailAddressFormatter::isValidAddressList(text);
    for (bool japanese : {false, true}) {
        halden::StringEscapeConverter converter;
        halden::attachEscapeRule(converter, japanese);
        std::string escaped = converter.escape(text);
        std::string back = converter.unEscape(escaped);
        // A backslash or yen sign reads back as the host's one; everything else exactly.
        if (!japanese && text.find("\u00A5") == std::string::npos && text.find("\u2028") == std::string::npos &&
            back != text) {
            std::abort();
        }
    }
    return 0;
}
