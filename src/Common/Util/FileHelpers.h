// File and resource helpers exported to the option panes under their own names. On Linux
// the Finder information of an item lives in the extended attribute
// "user.halden.finderinfo": the 32-byte classic layout, big-endian: type code (bytes 0-3),
// creator code (4-7), Finder flags (8-9, bit 14 = invisible), the rest kept as found.
// Every function answers its neutral result for absent arguments or missing items.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/Bundle.h"
#include "platform/Value.h"

namespace halden {

// The extended attribute that holds an item's Finder information.
inline constexpr const char* kFinderInfoAttribute = "user.halden.finderinfo";

// The item's colon-separated volume path: the names from its volume down to the item
// joined by ":", with a trailing ":" when the item is a folder; "" when nothing exists at
// path. Symbolic links are resolved first. The volume is the mount point the item lives
// on, named by its last path component; the root file system is named by the setting
// "files.startupVolumeName" (default "Root"). A ":" inside a name is written as "/".
std::string toClassicPath(const std::string& path);

// True when the item exists and is hidden: its name begins with ".", or the ".hidden"
// file of its folder lists it (one name per line, the file managers' convention), or its
// Finder flags carry the invisible bit. False when it does not exist.
bool isFileInVisible(const std::string& path);

// The names a folder's ".hidden" file lists, read once for a whole listing.
class HiddenNames {
public:
    explicit HiddenNames(const std::string& folder);
    bool contains(const std::string& name) const { return names_.contains(name); }

private:
    std::unordered_set<std::string> names_;
};

// True when the item's Finder flags carry the invisible bit.
bool hasInvisibleFlag(const std::string& path);

// Sets the item's type and creator codes (each empty, for none, or exactly four ASCII
// characters) in its Finder information, keeping the flags and the rest. Answers whether
// the attribute was written: false for a missing item, a code of another form, or a file
// system without user extended attributes.
bool changeFileTypeAndCreator(const std::string& path, const std::string& type, const std::string& creator);

// The dictionary of bundle's resource name.plist; nullopt when either argument is absent,
// the resource is missing or it holds no dictionary.
std::optional<Dict> DictionaryNamed(const std::string& name, const std::shared_ptr<Bundle>& bundle);

}  // namespace halden
