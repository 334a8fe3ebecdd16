// Feeds arbitrary bytes to the profile reader as a file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "favorites/AppPreference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fd = ::memfd_create("profile", 0);
    if (fd < 0) return 0;
    if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    auto profile = halden::AppPreference::sharedInstance().profileDictionaryWithContentsOfFile(
        "/proc/self/fd/" + std::to_string(fd));
    ::close(fd);
    if (!profile) __builtin_trap();  // every byte sequence decodes as code page 850
    for (const auto& [key, value] : *profile)
        if (key.empty() || key.find_first_of("=\r\n") != std::string::npos ||
            value.string()->find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
    return 0;
}
