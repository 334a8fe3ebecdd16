/*
 * Looks up a named setting in three layers: overrides made by set(), then the environment, then a
 * property-list file read on first need. getString() and getNumber() both go through get() and
 * turn its value into the wanted type or the caller's fallback. The overrides and the file cache
 * are shared by the whole process and are not locked.
 */
#include "platform/Settings.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/PropertyList.h"
#include "platform/SystemLog.h"

namespace halden::Settings {
namespace {

Dict& overrides() {
    static Dict d;
    return d;
}

// Lives until reset(), which drops the file's values and the record of logged refusals together.
struct FileCache {
    bool loaded = false;
    Value dict;
    std::set<std::string> reported;  // "name=value" of refused numbers already logged
};
FileCache& fileCache() {
    static FileCache c;
    return c;
}

const Value& fileSettings() {
    FileCache& c = fileCache();
    if (!c.loaded) {
        const char* path = std::getenv("HALDEN_SETTINGS");
        // The settings file cannot configure its own budget: it is read with the default one.
        const PropertyList::Budget budget{PropertyList::kDefaultDescriptionBytes, PropertyList::kDescriptionBudgetSetting};
        c.dict = PropertyList::readFile(path && *path ? path : "/etc/halden/settings.plist", budget);
        // Set even when the read gave none, so a missing or refused file is not tried again until
        // reset().
        c.loaded = true;
    }
    return c.dict;
}

// For example, "propertylist.maxDescriptionBytes" becomes HALDEN_PROPERTYLIST_MAXDESCRIPTIONBYTES.
// environmentValue() repeats this mapping in its buffer, so change both together.
std::string environmentName(std::string_view name) {
    std::string env = "HALDEN_";
    for (char ch : name) {
        if (ch == '.' || ch == '-') ch = '_';
        env += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return env;
}

// A number as the refusal line shows it: shortest round form, no exponent below 1e15.
std::string numberText(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// A value as the refusal line quotes it: control characters as '?', at most 64 bytes, so
// that the line stays one line whatever the environment holds.
std::string quoted(std::string_view text) {
    constexpr std::size_t kMaxShown = 64;
    std::string out(text.substr(0, kMaxShown));
    for (char& c : out) {
        if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    }
    if (text.size() > kMaxShown) out += "...";
    return "\"" + out + "\"";
}

// getenv of environmentName(name); the usual short name is formed on the stack.
const char* environmentValue(std::string_view name) {
    constexpr std::string_view kPrefix = "HALDEN_";
    char env[128];
    // The prefix takes 7 bytes and the terminator one, so names of up to 120 characters fit the
    // buffer; longer ones take the string path.
    if (kPrefix.size() + name.size() >= sizeof env) return std::getenv(environmentName(name).c_str());
    char* out = std::copy(kPrefix.begin(), kPrefix.end(), env);
    for (char ch : name) {
        if (ch == '.' || ch == '-') ch = '_';
        *out++ = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    *out = '\0';
    return std::getenv(env);
}

}  // namespace

Value get(std::string_view name) {
    if (const Value* v = overrides().find(name)) return *v;
    // A variable that is set but empty still counts and hides the file's value. Environment values
    // arrive as strings, which is why getNumber() parses text.
    if (const char* env = environmentValue(name)) return Value(std::string(env));
    return fileSettings()[name];
}

std::string getString(std::string_view name, std::string_view fallback) {
    Value v = get(name);
    if (v.isString()) return *v.string();
    if (v.isNumber()) return v.stringValue();
    return std::string(fallback);
}

double getNumber(std::string_view name, double fallback, double min, double max) {
    Value v = get(name);
    // An absent setting is normal and gives the fallback without a log line; a present but
    // unusable one is logged below.
    if (v.isNone()) return fallback;
    std::optional<double> number;
    if (v.isNumber()) {
        number = *v.real();
    } else if (const std::string* s = v.string()) {
        std::string_view text(*s);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
        double d = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
        // The whole trimmed text must be consumed: " 12 " gives 12, while "12x" stops at the x and
        // is refused.
        if (ec == std::errc() && end == text.data() + text.size()) number = d;
    }
    // from_chars also accepts "inf" and "nan", hence the finite check. Both bounds are inclusive,
    // and the fallback itself is not checked against them.
    if (number && std::isfinite(*number) && *number >= min && *number <= max) return *number;
    const std::string shown = quoted(v.isString() ? *v.string() : v.stringValue());
    // insert() reports true just the first time, so a setting read repeatedly logs the same bad
    // value once.
    if (fileCache().reported.insert(std::string(name) + "=" + shown).second) {
        SystemLog::log("setting " + std::string(name) + ": " + shown + " is no number from " + numberText(min) +
                       " to " + numberText(max) + "; " + numberText(fallback) + " is used");
    }
    return fallback;
}

void set(std::string_view name, Value value) {
    // None means no override, so later reads fall through to the environment and the file.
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

// A none in previous_ makes set() remove the override. Scopes on the same name must end in reverse
// order of creation, or an older value comes back too late.
Scoped::~Scoped() { set(name_, previous_); }

}  // namespace halden::Settings
