#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>

#include "platform/PropertyList.h"

namespace halden::Settings {
namespace {

Dict& overrides() {
    static Dict d;
    return d;
}

struct FileCache {
    bool loaded = false;
    Value dict;
};
FileCache& fileCache() {
    static FileCache c;
    return c;
}

const Value& fileSettings() {
    FileCache& c = fileCache();
    if (!c.loaded) {
        const char* path = std::getenv("HALDEN_SETTINGS");
        c.dict = PropertyList::readFile(path && *path ? path : "/etc/halden/settings.plist");
        c.loaded = true;
    }
    return c.dict;
}

std::string environmentName(std::string_view name) {
    std::string env = "HALDEN_";
    for (char ch : name) {
        if (ch == '.' || ch == '-') ch = '_';
        env += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return env;
}

}  // namespace

Value get(std::string_view name) {
    if (const Value* v = overrides().find(name)) return *v;
    if (const char* env = std::getenv(environmentName(name).c_str())) return Value(std::string(env));
    return fileSettings()[name];
}

std::string getString(std::string_view name, std::string_view fallback) {
    Value v = get(name);
    if (v.isString()) return *v.string();
    if (v.isNumber()) return v.stringValue();
    return std::string(fallback);
}

double getNumber(std::string_view name, double fallback) {
    Value v = get(name);
    if (v.isNumber()) return *v.real();
    if (auto* s = v.string()) {
        char* end = nullptr;
        double d = std::strtod(s->c_str(), &end);
        if (end && end != s->c_str() && *end == '\0') return d;
    }
    return fallback;
}

void set(std::string_view name, Value value) {
    if (value.isNone()) overrides().remove(name);
    else overrides().set(name, std::move(value));
}

void reset() {
    overrides().clear();
    fileCache() = FileCache{};
}

Scoped::Scoped(std::string_view name, Value value) : name_(name) {
    if (const Value* v = overrides().find(name)) previous_ = *v;
    set(name, std::move(value));
}

Scoped::~Scoped() { set(name_, previous_); }

}  // namespace halden::Settings
