/*
 * Finds and reads a bundle's resources and string tables, and brings its shared object into the
 * process. Paths are composed as text from the bundle folder, and resource look-ups try the plain
 * folder before the language folders. Three process-wide tables sit behind accessor functions:
 * class factories by name, opened bundles by identifier, and the main bundle. Loading runs once
 * per bundle and ends by putting the principal class's factory in the class table, from which
 * instances are then created by name. Path answers are kept between look-ups only while the
 * calling thread is inside a batch, whereas string tables stay cached until the language changes
 * or the caches are cleared.
 */
#include "platform/Bundle.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string_view>

#include "platform/Language.h"
#include "platform/PropertyList.h"

namespace fs = std::filesystem;

namespace halden {
namespace {

// A function-local static is built on first use, so a class can be registered from another file's
// static initialiser without depending on initialisation order.
std::map<std::string, ClassRegistry::Factory>& classes() {
    static std::map<std::string, ClassRegistry::Factory> table;
    return table;
}

// Weak pointers: the table finds a bundle but does not keep it alive. An entry whose bundle is
// gone stays in the table and locks to null.
std::map<std::string, std::weak_ptr<Bundle>>& byIdentifier() {
    static std::map<std::string, std::weak_ptr<Bundle>> table;
    return table;
}

std::shared_ptr<Bundle>& mainBundleSlot() {
    static std::shared_ptr<Bundle> b;
    return b;
}

// stat follows symbolic links, so a link to a regular file counts, while a folder or a dangling
// link does not.
bool isFile(const std::string& p) {
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// base / part as std::filesystem::path composes it, on the text alone: an absolute part
// (or an empty base) stands alone, and one separator goes between unless base ends in one.
// Resource lookups compose many candidate paths, and a path object splits each into its
// components first.
std::string joined(std::string base, std::string_view part) {
    // For example "/b/Contents" and "Resources" give "/b/Contents/Resources", but "/b" and "/x"
    // give just "/x".
    if (base.empty() || part.starts_with('/')) return std::string(part);
    if (base.back() != '/') base += '/';
    base += part;
    return base;
}

// Whether a component of the relative path file is "..".
bool leavesFolder(std::string_view file) {
    // The bound is <= so that an empty last component is visited too. For "a/.." the components
    // are "a" (start 0) and ".." (start 2), which answers true; "a/..b" passes, because only a
    // whole component equal to ".." counts.
    for (std::size_t start = 0; start <= file.size();) {
        std::size_t end = file.find('/', start);
        if (end == std::string_view::npos) end = file.size();
        if (file.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// Folder names a language's resources may live in.
std::vector<std::string> folderNamesFor(const std::string& code) {
    static const std::map<std::string, std::string> legacy = {
        {"en", "English"}, {"ja", "Japanese"}, {"fr", "French"}, {"de", "German"},
        {"it", "Italian"}, {"es", "Spanish"},  {"nl", "Dutch"},
    };
    // The code itself comes first, so "ja.lproj" is tried before "Japanese.lproj" when a bundle
    // has both.
    std::vector<std::string> names{code};
    if (auto it = legacy.find(code); it != legacy.end()) names.push_back(it->second);
    if (code == "zh-Hans") names.push_back("zh_CN");
    if (code == "zh-Hant") names.push_back("zh_TW");
    return names;
}

}  // namespace

void ClassRegistry::registerClass(const std::string& name, Factory factory) { classes()[name] = std::move(factory); }

std::shared_ptr<Object> ClassRegistry::create(const std::string& name) {
    auto it = classes().find(name);
    // A name registered with an empty factory also answers null, although isRegistered says true
    // for it; calling an empty std::function would throw.
    if (it == classes().end() || !it->second) return nullptr;
    return it->second();
}

bool ClassRegistry::isRegistered(const std::string& name) { return classes().count(name) != 0; }

Bundle::Bundle(std::string path) : path_(std::move(path)) {
    Value info = PropertyList::readFile((fs::path(path_) / "Contents" / "Info.plist").string());
    if (auto* d = info.mutableDict()) info_ = std::move(*d);
}

std::shared_ptr<Bundle> Bundle::open(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) return nullptr;
    auto bundle = std::make_shared<Bundle>(fs::absolute(path, ec).lexically_normal().string());
    std::string id = bundle->bundleIdentifier();
    // Opening another bundle with the same identifier replaces the earlier entry, so
    // withIdentifier finds the latest one. A bundle without an identifier is left out of the
    // table.
    if (!id.empty()) byIdentifier()[id] = bundle;
    return bundle;
}

std::shared_ptr<Bundle> Bundle::withIdentifier(const std::string& identifier) {
    auto it = byIdentifier().find(identifier);
    return it == byIdentifier().end() ? nullptr : it->second.lock();
}

std::shared_ptr<Bundle> Bundle::mainBundle() { return mainBundleSlot(); }
void Bundle::setMainBundle(std::shared_ptr<Bundle> bundle) { mainBundleSlot() = std::move(bundle); }

std::string Bundle::bundleIdentifier() const { return info_["CFBundleIdentifier"].stringOr(); }
std::string Bundle::resourcePath() const { return joined(joined(path_, "Contents"), "Resources"); }
std::string Bundle::plugInsPath() const { return joined(joined(path_, "Contents"), "PlugIns"); }
std::string Bundle::executablePath() const {
    std::string exe = info_["CFBundleExecutable"].stringOr();
    if (exe.empty()) return "";
    return joined(joined(joined(path_, "Contents"), "Linux"), exe);
}

// The order is the search order: preferred languages, then the development region, then Base as
// the last resort. Duplicates are dropped at their later position, so a development region that is
// also preferred keeps its earlier rank.
std::vector<std::string> Bundle::languageFolders() const {
    std::vector<std::string> folders;
    auto add = [&](const std::string& code) {
        for (auto& n : folderNamesFor(code)) {
            std::string f = n + ".lproj";
            if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
        }
    };
    for (auto& code : Language::preferredLanguages()) add(code);
    std::string dev = info_["CFBundleDevelopmentRegion"].stringOr("en");
    // Info.plist may spell the region as a language name, so the two handled names are turned into
    // codes before the locale conversion.
    add(Language::languageCodeFromLocale(dev == "English" ? "en" : dev == "Japanese" ? "ja" : dev));
    folders.push_back("Base.lproj");
    return folders;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                   const std::string& subdirectory) const {
    if (name.empty()) return std::nullopt;
    std::string file = type.empty() ? name : name + "." + type;
    if (leavesFolder(file)) return std::nullopt;  // a resource never lies outside the bundle
    const std::string res = subdirectory.empty() ? resourcePath() : joined(resourcePath(), subdirectory);
    // Within a batch each file is looked for once per language order: building a pane's
    // controls asks for the same icons again and again.
    ResourcePath* kept = nullptr;
    std::vector<std::string> folders;
    if (const unsigned batch = ResourceLookupBatch::current()) {
        std::string key = subdirectory;
        // The NUL separates the two parts unambiguously: without it, subdirectory "a" with file
        // "bc" and subdirectory "ab" with file "c" would share a key.
        key += '\0';
        key += file;
        auto cached = resourcePaths_.find(key);
        if (cached != resourcePaths_.end() && cached->second.batch == batch) {
            // A direct hit does not depend on the language, so the folder list need not be built.
            // Any other answer, including "not found", holds only while the language folders are
            // the same as when it was made.
            if (cached->second.direct) return cached->second.path;
            folders = languageFolders();
            if (cached->second.folders == folders) return cached->second.path;
        }
        // Emptying the map has to come before kept is taken, since it would leave that pointer
        // dangling. Map nodes do not move, so kept stays valid through the search below.
        if (resourcePaths_.size() >= kMaxKeptResourcePaths) resourcePaths_.clear();
        kept = &resourcePaths_[std::move(key)];
        *kept = {};
        kept->batch = batch;
    }

    std::optional<std::string> found;
    if (std::string direct = joined(res, file); isFile(direct)) {
        found = std::move(direct);
        if (kept) kept->direct = true;
    } else {
        // The list may already have been built above, when a kept answer was rejected for a
        // changed language order.
        if (folders.empty()) folders = languageFolders();
        for (const auto& folder : folders) {
            if (std::string p = joined(joined(res, folder), file); isFile(p)) {
                found = std::move(p);
                break;
            }
        }
        if (kept) kept->folders = std::move(folders);
    }
    // A miss is kept as well, so a file that does not exist is not searched for again in the same
    // batch.
    if (kept) kept->path = found;
    return found;
}

namespace {

// The batch of this thread's look-ups (0: none) and how many batch objects hold it.
thread_local unsigned currentBatch = 0;
// Both variables are per thread, so a batch on one thread does not switch on keeping for another.
thread_local int batchDepth = 0;
std::atomic<unsigned> lastBatch{0};

}  // namespace

ResourceLookupBatch::ResourceLookupBatch() {
    // An inner batch keeps the outer one's number, so answers already kept stay usable. The shared
    // counter gives successive outermost batches different numbers, which is what makes older
    // entries in resourcePaths_ stale without clearing them.
    if (batchDepth++ > 0) return;
    unsigned next = ++lastBatch;
    if (next == 0) next = ++lastBatch;  // 0 stands for no batch
    currentBatch = next;
}

ResourceLookupBatch::~ResourceLookupBatch() {
    if (--batchDepth == 0) currentBatch = 0;
}

unsigned ResourceLookupBatch::current() { return currentBatch; }

std::vector<std::string> Bundle::pathsForResourcesOfType(const std::string& type,
                                                         const std::string& subdirectory) const {
    std::vector<std::string> out;
    fs::path dir = subdirectory.empty() ? fs::path(resourcePath()) : fs::path(resourcePath()) / subdirectory;
    std::error_code ec;
    // Lists one folder without descending, and does not look in the language folders. A missing
    // folder sets ec, which ends the loop at once with an empty list.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        if (type.empty() || ext == "." + type) out.push_back(it->path().string());
    }
    // Directory iteration order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Each table is held for one language at a time. The returned reference is to the cache slot, so
// its contents change when the table is read again after a language switch, and clearCaches ends
// its life. A missing table is cached as an empty dictionary, so the file is not looked for on
// every string.
const Dict& Bundle::stringTable(const std::string& table) const {
    std::string language = Language::preferredLanguage();
    auto it = tables_.find(table);
    if (it != tables_.end() && it->second.first == language) return it->second.second;
    Dict strings;
    if (auto p = pathForResource(table, "strings")) {
        Value v = PropertyList::readFile(*p);
        if (auto* d = v.mutableDict()) strings = std::move(*d);
    }
    auto& slot = tables_[table];
    slot = {language, std::move(strings)};
    return slot.second;
}

std::string Bundle::localizedString(const std::string& key, const std::string& table) const {
    const Value& v = stringTable(table.empty() ? "Localizable" : table)[key];
    if (auto* s = v.string()) return *s;
    return key;
}

void Bundle::clearCaches() {
    tables_.clear();
    resourcePaths_.clear();
}

Bundle::LoadResult Bundle::load() {
    if (loadResult_) return *loadResult_;
    // Every exit goes through here, so a failure is remembered just as a success is, and later
    // calls do not try again.
    auto finish = [this](LoadResult r, std::string error = {}) {
        loadResult_ = r;
        loadError_ = std::move(error);
        loaded_ = r == LoadResult::Loaded;
        return r;
    };
    std::string exe = executablePath();
    if (exe.empty() || !isFile(exe)) return finish(LoadResult::NoExecutable, "no executable at \"" + exe + "\"");
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the bundle's symbols from resolving those of libraries loaded afterwards.
    handle_ = dlopen(exe.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* err = dlerror();
        return finish(LoadResult::NotLoadable, err ? err : "dlopen failed");
    }
    using EntryFn = const BundleEntry* (*)();
    auto entryFn = reinterpret_cast<EntryFn>(dlsym(handle_, kBundleEntrySymbol));
    if (!entryFn) return finish(LoadResult::NoEntryPoint, std::string("no symbol ") + kBundleEntrySymbol);
    const BundleEntry* entry = entryFn();
    // The version is checked before any other field is read, since a different version may lay the
    // structure out differently. A null entry is reported as version -1.
    if (!entry || entry->interfaceVersion != kBundleInterfaceVersion) {
        return finish(LoadResult::WrongVersion,
                      "interface version " + std::to_string(entry ? entry->interfaceVersion : -1) + ", expected " +
                          std::to_string(kBundleInterfaceVersion));
    }
    // The initialiser runs before registration, so a bundle that refuses leaves no class in the
    // registry.
    if (entry->initialize && !entry->initialize()) return finish(LoadResult::Refused, "refused by its initialiser");
    principalClass_ = entry->principalClassName ? entry->principalClassName : "";
    // The factory is a pointer into the shared object, so the object must stay mapped for as long
    // as the class is registered.
    if (!principalClass_.empty() && entry->create) ClassRegistry::registerClass(principalClass_, entry->create);
    return finish(LoadResult::Loaded);
}

std::string Bundle::principalClassName() const {
    if (!principalClass_.empty()) return principalClass_;
    return info_["NSPrincipalClass"].stringOr();
}

std::shared_ptr<Object> Bundle::createPrincipalObject() {
    if (load() != LoadResult::Loaded) return nullptr;
    return ClassRegistry::create(principalClass_);
}

const char* describe(Bundle::LoadResult result) {
    switch (result) {
    case Bundle::LoadResult::Loaded: return "loaded";
    case Bundle::LoadResult::NoExecutable: return "no executable";
    case Bundle::LoadResult::NotLoadable: return "not loadable";
    case Bundle::LoadResult::NoEntryPoint: return "no entry point";
    case Bundle::LoadResult::WrongVersion: return "wrong interface version";
    case Bundle::LoadResult::Refused: return "refused by its initialiser";
    }
    return "unknown";
}

}  // namespace halden
