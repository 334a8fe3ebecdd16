/*
 * Finds, opens and checks the ICU shared object on the first call of icuLibrary, then hands out
 * the same table for the rest of the process. libraryPath picks the file, load opens it and
 * compares the interface version, and a null from load makes icuLibrary answer kUnavailable.
 * Callers therefore get a table either way and need no test for a failed load.
 */
#include "platform/IcuLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/SystemLog.h"

namespace halden {
namespace {

std::optional<std::string> refuseDecimal(IcuLibrary::Rounding, int, std::string_view) { return std::nullopt; }
std::optional<std::string> refuseProduct(std::string_view, std::string_view) { return std::nullopt; }
std::optional<std::string> refusePattern(std::string_view, const std::string&) { return std::nullopt; }
bool matchNothing(std::string_view, std::string_view) { return false; }
bool acceptNothing(std::string_view) { return false; }
std::optional<std::string> convertNothing(std::string_view, TextEncoding, const char*) { return std::nullopt; }
bool keepNothing(std::string_view, TextEncoding, const char*) { return false; }
std::string convertToNothing(std::string_view, TextEncoding, const char*) { return ""; }
std::size_t countNothing(std::string_view) { return 0; }
// Hands the text back unchanged, since an empty result would lose it.
std::string replaceNothing(const std::string& text, const std::string&, const std::string&) { return text; }
bool noClass(char32_t) { return false; }

// Entries are positional, in the member order of IcuLibrary; convertNothing serves both decode and
// encode. A member added at the struct's end without an entry here would be a null pointer.
constexpr IcuLibrary kUnavailable{kIcuLibraryInterfaceVersion,
                                  refuseDecimal,
                                  refuseProduct,
                                  refusePattern,
                                  matchNothing,
                                  acceptNothing,
                                  convertNothing,
                                  keepNothing,
                                  convertNothing,
                                  convertToNothing,
                                  countNothing,
                                  replaceNothing,
                                  noClass};

// The library beside the core's own file (the build tree and the installed layout both keep
// them in one folder); for a program that carries the core, in the library folder next to the
// program's folder when installed, else where the build wrote it. Its bare name, for the
// loader's search, when none of these is there.
std::string libraryPath() {
    Dl_info info{};
    std::string folder;
    // The address of icuLibrary only marks a place inside this object; calling it here would
    // re-enter the static initialisation that is running.
    if (::dladdr(reinterpret_cast<const void*>(&icuLibrary), &info) && info.dli_fname) {
        const std::string object = info.dli_fname;
        const std::size_t slash = object.rfind('/');
        // The slash stays for the names appended below: "/opt/h/lib/libcore.so" gives
        // "/opt/h/lib/".
        if (slash != std::string::npos) folder = object.substr(0, slash + 1);
    }
    const std::string candidates[] = {folder + HALDEN_ICU_LIBRARY,
                                      folder + HALDEN_LIBRARIES_FROM_PROGRAM "/" HALDEN_ICU_LIBRARY, HALDEN_ICU_BUILT};
    for (const std::string& candidate : candidates) {
        if (candidate.front() == '/' && ::access(candidate.c_str(), F_OK) == 0) return candidate;
    }
    return HALDEN_ICU_LIBRARY;
}

const IcuLibrary* load() {
    const std::string path = libraryPath();
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        SystemLog::log(path + " does not load: " + (why ? why : "unknown error"));
        return nullptr;
    }
    using Entry = const IcuLibrary* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(library, kIcuLibraryEntrySymbol));
    const IcuLibrary* table = entry ? entry() : nullptr;
    // The version is the first member, so it is checked before any function pointer is used.
    if (!table || table->interfaceVersion != kIcuLibraryInterfaceVersion) {
        SystemLog::log(path + " has no usable " + kIcuLibraryEntrySymbol);
        return nullptr;
    }
    return table;
}

}  // namespace

const IcuLibrary& icuLibrary() {
    // A null is kept too: a failed load is neither tried nor logged again.
    static const IcuLibrary* const table = load();
    return table ? *table : kUnavailable;
}

}  // namespace halden
