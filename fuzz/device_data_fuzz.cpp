// Feeds PPD attribute values to the device data reader, then the inflated bytes to the
// property-list parse, as the panel does for every list request.
//
// Input: the first byte picks the mode.
//   bit 7 set:   the rest is the attribute values themselves, one per line;
//   otherwise    the rest is deflated here first (bit 6 clear: the rest is the list, so
//                every input reaches the property-list parse) or taken as zlib stream
//                bytes as they are (bit 6 set), then cut into pieces of
//                (byte & 0x1F) * 5 + 1 bytes (1 to 156) and base64-encoded into
//                F0000, F0001, ...; with bit 5 set, piece F0001 is left out (a gap).
#include <cups/cups.h>
#include <cups/ppd.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "PDE/DeviceDataReader.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

std::string ppdWithValues(const std::uint8_t* data, std::size_t size) {
    std::string ppd = "*PPD-Adobe: \"4.3\"\n*LanguageVersion: English\n*ModelName: \"Fuzz\"\n";
    if (size == 0) return ppd;
    const std::uint8_t mode = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    unsigned index = 0;
    auto add = [&](std::string_view value) {
        std::string clean;
        for (char c : value)
            if (c != '"' && c != '\n' && c != '\r' && c != '\0') clean += c;
        ppd += "*" + halden::DeviceData::attributeName("F", index++) + ": \"" + clean + "\"\n";
    };
    if (mode & 0x80) {
        while (!rest.empty() && index < 4096) {
            std::size_t nl = rest.find('\n');
            add(rest.substr(0, nl));
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        }
        return ppd;
    }
    std::string deflated;
    if (!(mode & 0x40)) {
        uLongf room = compressBound(rest.size());
        deflated.resize(room);
        if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &room, reinterpret_cast<const Bytef*>(rest.data()),
                      rest.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
            return ppd;
        deflated.resize(room);
        rest = deflated;
    }
    const std::size_t piece = std::min<std::size_t>((mode & 0x1F) * 5 + 1, halden::DeviceData::kMaxPieceBytes);
    const bool gap = mode & 0x20;
    char encoded[256];
    for (std::size_t at = 0; at < rest.size() && index < 4096; at += piece) {
        int length = static_cast<int>(std::min(piece, rest.size() - at));
        httpEncode64_2(encoded, sizeof encoded, rest.data() + at, length);
        if (gap && index == 1) {
            ++index;
            continue;
        }
        add(encoded);
    }
    return ppd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int fd = memfd_create("device-data-fuzz.ppd", 0);
    if (fd < 0) return 0;
    const std::string text = ppdWithValues(data, size);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd) return 0;

    std::size_t length = 0;
    halden::DeviceData::Buffer buffer(halden::ppdxReadDataNameSize(ppd, "F", &length));
    if (buffer) {
        if (buffer.get()[length] != '\0' || length > halden::DeviceData::kMaxBufferSize) __builtin_trap();
        halden::DeviceData::parse(buffer.get(), length);
    }
    ppdClose(ppd);
    return 0;
}
