/*
 * Builds image records from files, bundle resources and file types without decoding any pixels.
 * fromBundle() resolves a path and passes it to fromFile(), which accepts the file only if
 * pngSize() finds a valid header. Icons take a separate path: iconForFile() picks a type code from
 * what stat reports and borrows name and size from the shared icon of that code.
 */
#include "ui/Image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>

#include "platform/Bundle.h"

namespace halden::ui {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian32(const unsigned char* p) {
    // Widened before shifting, because a byte promotes to a signed int and one of 0x80 or more
    // would not fit there after a shift by 24.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    // Only the last extension goes, so "/a/b.tar.png" gives "b.tar"; a leading dot is kept, so
    // ".png" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

Image::Image(std::string name, Size size, std::string path)
    : name_(std::move(name)), size_(size), path_(std::move(path)) {}

std::optional<Size> Image::pngSize(const std::string& path) {
    // Signature (8 bytes), then the first chunk: length (4), type "IHDR" (4), width (4),
    // height (4). The IHDR chunk is 13 bytes long and must come first.
    // Read with the plain calls: a stream would set up its locale and buffer for these
    // 24 bytes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    unsigned char head[24];
    std::size_t got = 0;
    // read() may deliver fewer bytes than asked, so it is repeated until the header is full. An
    // interrupted call is tried again; end of file or another error leaves got short and the file
    // is refused below.
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < sizeof head) return std::nullopt;
    for (std::size_t i = 0; i < kPngSignature.size(); ++i) {
        if (head[i] != kPngSignature[i]) return std::nullopt;
    }
    if (bigEndian32(head + 8) != 13 || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR") return std::nullopt;
    // The width starts at byte 16: 8 of signature, 4 of length and 4 of type come before it.
    std::uint32_t width = bigEndian32(head + 16);
    std::uint32_t height = bigEndian32(head + 20);
    // The format allows 1 to 2^31 - 1 in each direction.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    return Size{double(width), double(height)};
}

std::shared_ptr<Image> Image::fromFile(const std::string& path) {
    auto size = pngSize(path);
    if (!size) return nullptr;
    return std::make_shared<Image>(baseName(path), *size, path);
}

std::shared_ptr<Image> Image::fromBundle(const Bundle* bundle, const std::string& name, const std::string& type) {
    if (!bundle || name.empty()) return nullptr;
    auto path = bundle->pathForResource(name, type.empty() ? "png" : type);
    if (!path) return nullptr;
    return fromFile(*path);
}

std::shared_ptr<Image> Image::iconForFileType(const std::string& typeCode) {
    static std::map<std::string, std::shared_ptr<Image>> icons;
    // A new code inserts a null entry that the next line fills. Callers share the stored object,
    // so setSize() on it shows for every holder.
    auto& icon = icons[typeCode];
    if (!icon) icon = std::make_shared<Image>("icon:" + typeCode, Size{32, 32});
    return icon;
}

std::shared_ptr<Image> Image::iconForFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return nullptr;
    auto generic = iconForFileType(S_ISDIR(st.st_mode) ? "fldr" : "docu");
    // A new image is made here so that the path does not end up on the shared icon.
    return std::make_shared<Image>(generic->name(), generic->size(), path);
}

std::shared_ptr<Image> Image::drawnAtSize(Size size) const { return std::make_shared<Image>(name_, size, path_); }

}  // namespace halden::ui
