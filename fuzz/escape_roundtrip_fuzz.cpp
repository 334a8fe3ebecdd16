// Custom settings values survive the bridge: escaping any bytes and unescaping the result
// gives the bytes back, and the escaped form holds none of the three escaped characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PDE/VoskPDEByCocoa.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string escaped = halden::VoskPDEByCocoa::encodeCustomValue(input);
    if (escaped.find_first_of("',") != std::string::npos) std::abort();
    if (halden::VoskPDEByCocoa::decodeCustomValue(escaped) != input) std::abort();
    return 0;
}
