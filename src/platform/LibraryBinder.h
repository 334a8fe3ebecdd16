// LibraryBinder: a shared library opened by its soname when it is first needed (so that a
// process that never uses it starts without it and what it brings), and its functions
// bound by name into typed slots.
//
//   LibraryBinder lib("libfoo.so.1");
//   lib.bind(api.open, "foo_open");
//   lib.bind(api.close, "foo_close");
//   if (!lib.complete()) report(lib.error());
//
// or, for a table of slots with the fields loaded and error, return lib.finish(api).
//
// The library stays open for the rest of the process.
#pragma once

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace halden {

class LibraryBinder {
public:
    explicit LibraryBinder(const char* soname) : soname_(soname), library_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
        if (!library_) {
            const char* why = ::dlerror();
            error_ = std::string(soname) + " does not load: " + (why ? why : "unknown error");
        }
    }

    // Binds slot (a function pointer) to the library's function name; a name the library
    // lacks leaves slot null, and the first such name is told by error().
    template <typename Slot>
    void bind(Slot& slot, const char* name) {
        slot = library_ ? reinterpret_cast<std::remove_reference_t<Slot>>(::dlsym(library_, name)) : nullptr;
        if (!slot && error_.empty()) error_ = soname_ + " has no " + name;
    }

    // True when the library opened and every bound name was found.
    bool complete() const { return error_.empty(); }
    // Why it is not complete: "SONAME does not load: WHY" or "SONAME has no NAME".
    const std::string& error() const { return error_; }

    // The table api with loaded set when complete, else an empty table whose error says
    // why, so that no slot of a half-bound library is ever called.
    template <typename Api>
    Api finish(Api api) const {
        if (!complete()) {
            Api none;
            none.error = error_;
            return none;
        }
        api.loaded = true;
        return api;
    }

private:
    std::string soname_;
    void* library_;
    std::string error_;
};

}  // namespace halden
