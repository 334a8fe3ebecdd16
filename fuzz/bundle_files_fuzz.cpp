// A bundle's description and string table from any bytes: the input is written into a
// scratch bundle as Contents/Info.plist and, after a line "@@@" ("\n@@@\n"), as the
// table Contents/Resources/Base.lproj/Localizable.strings; the bundle is then opened and
// asked what the panel asks of one (identifier, executable, principal class, resources,
// every string of the table). The executable is never loaded.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/Bundle.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratchBundle() {
    static const fs::path bundle = [] {
        fs::path b = fs::temp_directory_path() / ("halden-fuzz-bundle-" + std::to_string(::getpid())) / "Fuzz.bundle";
        fs::create_directories(b / "Contents" / "Resources" / "Base.lproj");
        return b;
    }();
    return bundle;
}

void write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto files = halden::fuzz::pieces(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    const std::string_view info = files[0];
    const std::string_view strings = files.size() > 1 ? files[1] : std::string_view();
    const fs::path& root = scratchBundle();
    write(root / "Contents" / "Info.plist", info);
    write(root / "Contents" / "Resources" / "Base.lproj" / "Localizable.strings", strings);

    auto bundle = halden::Bundle::open(root.string());
    if (!bundle) return 0;
    const std::string id = bundle->bundleIdentifier();
    if (!id.empty() && halden::Bundle::withIdentifier(id) != bundle) __builtin_trap();
    (void)bundle->executablePath();
    (void)bundle->principalClassName();
    (void)bundle->objectForInfoDictionaryKey("CFBundleName").stringOr("");
    (void)bundle->pathForResource("Localizable", "strings");
    (void)bundle->pathsForResourcesOfType("strings", "Base.lproj");
    for (const auto& [key, value] : bundle->stringTable("Localizable")) (void)bundle->localizedString(key);
    (void)bundle->localizedString("#共通");
    (void)bundle->localizedString("", "");
    return 0;
}
