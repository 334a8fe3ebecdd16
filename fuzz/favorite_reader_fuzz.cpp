// Feeds arbitrary bytes to the favourite reader as a file; a favourite that reads is
// written again and must read back to the same comment and options.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "favorites/FavoriteFile.h"

namespace {

std::string scratchFolder() {
    static const std::string folder = [] {
        std::string f = (std::filesystem::temp_directory_path() / ("halden-fuzz-fav-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fd = ::memfd_create("favorite", 0);
    if (fd < 0) return 0;
    if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    halden::FavoriteFile favorite("/proc/self/fd/" + std::to_string(fd));
    ::close(fd);
    if (!favorite.options()) return 0;

    std::string again = scratchFolder() + "/again.pfj";
    if (favorite.writeToFile(again)) {
        halden::FavoriteFile back(again);
        if (back.options() != favorite.options() || back.comment().value_or("") != favorite.comment().value_or(""))
            std::abort();
    }
    return 0;
}
