// Settings: the installation's and the host's configurable values, where the desktop
// platform would have asked the system (toolkit version, host application name, time-outs,
// machine-wide folders, keys kept out of the code).
//
// A setting is looked up, first match wins, in: a value set in this process (hosts and
// tests call set()), the environment variable HALDEN_<NAME> (the name upper-cased, "." and
// "-" turned into "_"), the settings file (the property-list dictionary at $HALDEN_SETTINGS,
// default /etc/halden/settings.plist), and last the fallback the caller gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace halden::Settings {

// The setting's value, or none.
Value get(std::string_view name);
std::string getString(std::string_view name, std::string_view fallback = "");
// The setting as a number from min to max (a number value, or a string holding one number
// in decimal or exponent form). A setting that is absent answers fallback; one that is no
// number, not finite or out of range also answers fallback, after one line in the system
// log naming the setting (once per setting and value), so that no caller converts an
// unchecked value.
double getNumber(std::string_view name, double fallback, double min, double max);

// Sets a value for this process; none removes it.
void set(std::string_view name, Value value);
// Forgets every value set in this process and the cached settings file (tests).
void reset();

// Sets a value for the lifetime of the object, then puts the old one back (tests).
class Scoped {
public:
    Scoped(std::string_view name, Value value);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    std::string name_;
    Value previous_;
};

}  // namespace halden::Settings
