// Bundles: folders "Name.plugin" / "Name.bundle" with Contents/Info.plist,
// Contents/Resources/ (string tables as XML property lists in xx.lproj/),
// Contents/PlugIns/ and Contents/Linux/<CFBundleExecutable> (a shared object).
//
// This file holds three tied pieces:
//   Bundle         - one opened bundle: description, resources, string tables, loading;
//   Object         - the base of every class that is created by name at run time;
//   ClassRegistry  - the process-wide table of such classes, filled by loaded bundles.
// The C entry point a bundle's shared object exports is described at BundleEntry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace halden {

// Base of the classes that are looked up by name (principal classes of bundles).
class Object {
public:
    virtual ~Object() = default;
};

class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;
    // Registers (or replaces) a class.
    static void registerClass(const std::string& name, Factory factory);
    // Creates an instance of the named class; null when the name is unknown.
    static std::shared_ptr<Object> create(const std::string& name);
    static bool isRegistered(const std::string& name);
};

// Version of the bundle entry interface; a bundle built for another version is refused.
inline constexpr int kBundleInterfaceVersion = 1;

// What a bundle's shared object answers from its one C entry point
//   extern "C" const halden::BundleEntry* HaldenBundleEntry(void);
// initialize (may be null) runs once after loading; false refuses the load.
struct BundleEntry {
    int interfaceVersion;
    const char* principalClassName;
    std::shared_ptr<Object> (*create)();
    bool (*initialize)();
};
inline constexpr const char* kBundleEntrySymbol = "HaldenBundleEntry";

class Bundle {
public:
    enum class LoadResult { Loaded, NoExecutable, NotLoadable, NoEntryPoint, WrongVersion, Refused };

    // Opens the bundle folder at path; null when it is no folder. A folder without
    // Info.plist is a bundle with an empty description.
    static std::shared_ptr<Bundle> open(const std::string& path);
    // A bundle opened before (by open) with that CFBundleIdentifier, or null.
    static std::shared_ptr<Bundle> withIdentifier(const std::string& identifier);
    // The host application's own bundle (set by the host; null until then).
    static std::shared_ptr<Bundle> mainBundle();
    static void setMainBundle(std::shared_ptr<Bundle> bundle);

    const std::string& path() const { return path_; }
    const Dict& infoDictionary() const { return info_; }
    const Value& objectForInfoDictionaryKey(const std::string& key) const { return info_[key]; }
    std::string bundleIdentifier() const;
    std::string resourcePath() const;
    std::string plugInsPath() const;
    std::string executablePath() const;

    // The path of resource name.type: first in Resources/ (and subdirectory), then in the
    // .lproj folders of the preferred languages, then the development region's. An empty
    // type means name is the whole file name. nullopt when not found. Within a
    // ResourceLookupBatch the first answer for a file is kept for the rest of the batch.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                               const std::string& subdirectory = "") const;
    // All resources with that type (extension) in Resources/ or its subdirectory, sorted.
    std::vector<std::string> pathsForResourcesOfType(const std::string& type,
                                                     const std::string& subdirectory = "") const;

    // The localised string for key from the table (file <table>.strings, an XML property
    // list dictionary, in the preferred language's .lproj); the key itself when missing.
    std::string localizedString(const std::string& key, const std::string& table = "Localizable") const;
    // The whole table in the preferred language (empty when missing); cached.
    const Dict& stringTable(const std::string& table) const;

    // Loads the executable and registers its principal class. Loading twice answers the
    // first result.
    LoadResult load();
    bool isLoaded() const { return loaded_; }
    const std::string& loadError() const { return loadError_; }
    // The principal class name (after load, from the entry point; before, NSPrincipalClass).
    std::string principalClassName() const;
    // A new instance of the principal class, loading first; null on any failure.
    std::shared_ptr<Object> createPrincipalObject();

    // Forgets cached string tables (tests that switch languages) and kept resource paths.
    void clearCaches();

    explicit Bundle(std::string path);

private:
    std::vector<std::string> languageFolders() const;

    std::string path_;
    Dict info_;
    mutable std::map<std::string, std::pair<std::string, Dict>> tables_;  // table -> (language, strings)
    // A resource's answer within a batch: found directly in Resources/ (whatever the
    // languages), or looked for in the language folders listed.
    static constexpr std::size_t kMaxKeptResourcePaths = 1024;
    struct ResourcePath {
        unsigned batch = 0;
        bool direct = false;
        std::vector<std::string> folders;
        std::optional<std::string> path;
    };
    mutable std::map<std::string, ResourcePath, std::less<>> resourcePaths_;  // subdirectory NUL file -> answer
    bool loaded_ = false;
    std::optional<LoadResult> loadResult_;
    std::string loadError_;
    std::string principalClass_;
    void* handle_ = nullptr;
};

const char* describe(Bundle::LoadResult result);

// A stretch of work during which no bundle's resource files come or go (building a
// panel's views): while one lives on a thread, the thread's resource look-ups are kept,
// each file being looked for once. Batches nest; the outermost one ends the keeping.
class ResourceLookupBatch {
public:
    ResourceLookupBatch();
    ~ResourceLookupBatch();
    ResourceLookupBatch(const ResourceLookupBatch&) = delete;
    ResourceLookupBatch& operator=(const ResourceLookupBatch&) = delete;

    // The batch the calling thread is in; 0 outside any.
    static unsigned current();
};

}  // namespace halden
