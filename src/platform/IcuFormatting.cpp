/*
 * Opens a shared object on first use, fetches a table of function pointers from its C entry point
 * and hands that table out by reference. When loading fails at some step, callers get a local
 * table whose entries refuse their input, so they can call through the result without a null
 * check.
 */
#include "platform/IcuFormatting.h"

#include <dlfcn.h>

#include <string>

#include "platform/SystemLog.h"

namespace halden {
namespace {

std::optional<std::string> refuseDecimal(IcuFormatting::Rounding, int, std::string_view) { return std::nullopt; }
std::optional<std::string> refuseProduct(std::string_view, std::string_view) { return std::nullopt; }
std::optional<std::string> refusePattern(std::string_view, const std::string&) { return std::nullopt; }
bool matchNothing(std::string_view, std::string_view) { return false; }
bool acceptNothing(std::string_view) { return false; }

constexpr IcuFormatting kUnavailable{kIcuFormattingInterfaceVersion, refuseDecimal, refuseProduct, refusePattern,
                                     matchNothing, acceptNothing};

// The library beside the core's own file: the build tree and the installed layout both
// keep them in one folder.
std::string libraryPath() {
    Dl_info info{};
    // Looking up the address of a function compiled into this binary yields the path of the file
    // that contains it.
    if (!::dladdr(reinterpret_cast<const void*>(&icuFormatting), &info) || !info.dli_fname) return HALDEN_ICU_LIBRARY;
    std::string core = info.dli_fname;
    const std::size_t slash = core.rfind('/');
    // Keeps the slash: "/opt/app/core.so" has its last slash at 8, so the first 9 characters,
    // "/opt/app/", precede the library name.
    return slash == std::string::npos ? std::string(HALDEN_ICU_LIBRARY) : core.substr(0, slash + 1) + HALDEN_ICU_LIBRARY;
}

const IcuFormatting* load() {
    const std::string path = libraryPath();
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        SystemLog::log(path + " does not load: " + (why ? why : "unknown error"));
        return nullptr;
    }
    using Entry = const IcuFormatting* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(library, kIcuFormattingEntrySymbol));
    const IcuFormatting* table = entry ? entry() : nullptr;
    // The version is compared before a function pointer is used, since a different version may lay
    // out the fields after it differently.
    if (!table || table->interfaceVersion != kIcuFormattingInterfaceVersion) {
        SystemLog::log(path + " has no usable " + kIcuFormattingEntrySymbol);
        return nullptr;
    }
    return table;
}

}  // namespace

const IcuFormatting& icuFormatting() {
    // A null result is kept too, so a failed load is neither retried nor logged again.
    static const IcuFormatting* const table = load();
    return table ? *table : kUnavailable;
}

}  // namespace halden
