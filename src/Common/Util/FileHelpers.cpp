#include "Common/Util/FileHelpers.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "platform/PropertyList.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;

namespace halden {
namespace {

constexpr std::size_t kFinderInfoSize = 32;
constexpr unsigned kInvisibleFlag = 1u << 14;
using FinderInfo = std::array<unsigned char, kFinderInfoSize>;

// The item's Finder information; all zero when it has none (or a malformed one).
FinderInfo readFinderInfo(const std::string& path) {
    FinderInfo info{};
    FinderInfo read{};
    ssize_t n = ::getxattr(path.c_str(), kFinderInfoAttribute, read.data(), read.size());
    // Only a full 32-byte read is accepted. Reading into a separate array keeps a shorter value
    // from leaving partial bytes in the result.
    if (n == static_cast<ssize_t>(kFinderInfoSize)) info = read;
    return info;
}

// A four-character code as it goes into the Finder information; nullopt for a string of
// another form (an empty string is the code 0).
std::optional<std::array<unsigned char, 4>> fourCharCode(const std::string& code) {
    std::array<unsigned char, 4> bytes{};
    if (code.empty()) return bytes;
    if (code.size() != 4) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        auto c = static_cast<unsigned char>(code[i]);
        if (c < 0x20 || c > 0x7e) return std::nullopt;
        bytes[i] = c;
    }
    return bytes;
}

std::string classicName(std::string name) {
    for (char& c : name) {
        // The colon separates the parts of a classic path, so one inside a name is swapped for a
        // slash to keep the parts distinct.
        if (c == ':') c = '/';
    }
    return name;
}

}  // namespace

std::string toClassicPath(const std::string& path) {
    if (path.empty()) return "";
    std::error_code ec;
    // Links are resolved first, so that the device comparison below follows the real location of
    // the item. An item that does not exist ends here with an empty answer.
    fs::path item = fs::canonical(path, ec);
    struct stat st {};
    if (ec || ::stat(item.c_str(), &st) != 0) return "";
    const bool isFolder = S_ISDIR(st.st_mode);

    // Walk up to the topmost folder on the same device: the volume's mount point.
    fs::path volume = item;
    while (volume.has_relative_path()) {
        fs::path parent = volume.parent_path();
        struct stat up {};
        if (::stat(parent.c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
        volume = parent;
    }

    // For a folder /Volumes/Data/a:b on a volume mounted at /Volumes/Data, the result is
    // "Data:a/b:". When the walk reaches the root there is no folder name to use, so the setting
    // supplies one.
    std::string out = volume.has_relative_path() ? classicName(volume.filename().string())
                                                 : Settings::getString("files.startupVolumeName", "Root");
    for (const auto& part : item.lexically_relative(volume)) {
        // The relative path is "." when the item is the volume itself, which then gives just
        // "Data:".
        if (part == ".") continue;
        out += ":" + classicName(part.string());
    }
    if (isFolder) out += ":";
    return out;
}

HiddenNames::HiddenNames(const std::string& folder) {
    // One name per line; a line may end in CR LF.
    std::ifstream in(fs::path(folder) / ".hidden");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names_.insert(line);
    }
}

bool hasInvisibleFlag(const std::string& path) {
    const FinderInfo info = readFinderInfo(path);
    // The flags are stored with the high byte first: bytes 0x40 and 0x00 give 0x4000, which is bit
    // 14, the invisible flag.
    const unsigned flags = (static_cast<unsigned>(info[8]) << 8) | info[9];
    return (flags & kInvisibleFlag) != 0;
}

bool isFileInVisible(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    // lstat looks at the link itself, so a link with a missing target can still be judged by its
    // name.
    if (::lstat(path.c_str(), &st) != 0) return false;
    fs::path p = fs::path(path).lexically_normal();
    // A trailing slash leaves no file name, so "a/.b/" is stepped back to "a/.b" before the name
    // is tested.
    if (!p.has_filename()) p = p.parent_path();
    const std::string name = p.filename().string();
    // The length test keeps "." from counting as a dot file, and ".." is excluded by name.
    if (name.size() > 1 && name[0] == '.' && name != "..") return true;
    if (!name.empty() && HiddenNames(p.has_parent_path() ? p.parent_path().string() : ".").contains(name)) return true;
    return hasInvisibleFlag(path);
}

bool changeFileTypeAndCreator(const std::string& path, const std::string& type, const std::string& creator) {
    auto typeCode = fourCharCode(type);
    auto creatorCode = fourCharCode(creator);
    if (path.empty() || !typeCode || !creatorCode) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    // The existing information is read first and only its first eight bytes are replaced, type
    // then creator, so the invisible flag and the remaining bytes survive the write.
    FinderInfo info = readFinderInfo(path);
    std::copy(typeCode->begin(), typeCode->end(), info.begin());
    std::copy(creatorCode->begin(), creatorCode->end(), info.begin() + 4);
    return ::setxattr(path.c_str(), kFinderInfoAttribute, info.data(), info.size(), 0) == 0;
}

std::optional<Dict> DictionaryNamed(const std::string& name, const std::shared_ptr<Bundle>& bundle) {
    if (name.empty() || !bundle) return std::nullopt;
    auto file = bundle->pathForResource(name, "plist");
    if (!file) return std::nullopt;
    // Read as the description files are: the same resource is asked for several times a
    // panel (the application information at every folder look-up).
    std::shared_ptr<const Value> value = PropertyList::readFileShared(*file);
    if (const Dict* dict = value ? value->dict() : nullptr) return *dict;
    return std::nullopt;
}

}  // namespace halden
