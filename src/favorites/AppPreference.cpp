/*
 * Finds the application's folders and file names, lists and saves favourites, reads profiles and
 * fills the pop-ups that offer both. Names come from the application's entry in a resource
 * dictionary of the plug-in bundle, and the folder paths are built from them, so without that
 * entry there are no folders and the lists stay empty. Favourites lie under the user's
 * configuration folder, the other kinds under a machine-wide one. One listing function serves both
 * pop-ups, which keep each file's full path in its item. The only state kept between calls is the
 * cached language answer.
 */
#include "favorites/AppPreference.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "Common/Util/FileHelpers.h"
#include "platform/PrincipalBundle.h"
#include "favorites/FavoriteFile.h"
#include "platform/Bundle.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Language.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"
#include "ui/Image.h"
#include "ui/PopUpButton.h"

namespace halden {
namespace {

constexpr const char* kInformationResource = "miscellaneous";
constexpr const char* kVendorFolder = "ORVANE";
// The dot belongs to the constant because isProfileName compares it as a plain suffix.
constexpr const char* kProfileExtension = ".cps";
constexpr const char* kMachineFolderSetting = "machine-preferences-folder";
constexpr const char* kMachineFolderDefault = "/etc/xdg";
constexpr ui::Size kPopupIconSize{16, 16};

struct JapaneseCache {
    // Kept apart from the answer, since false is a valid result that must not trigger another
    // query.
    bool computed = false;
    bool japanese = false;
};
JapaneseCache& japaneseCache() {
    static JapaneseCache cache;
    return cache;
}

// The application information entry's value for key (appName none: the bundle's name).
std::optional<std::string> information(const std::optional<std::string>& appName, const std::string& key) {
    auto bundle = AppPreference::plugInBundle();
    Dict all = DictionaryNamed(kInformationResource, bundle).value_or(Dict());
    // A given name is used as it is; the bundle's CFBundleName only stands in when there is none.
    // With neither, the lookup ends in the logged failure below.
    std::optional<std::string> name = appName;
    if (!name && bundle)
        if (const std::string* bundleName = bundle->objectForInfoDictionaryKey("CFBundleName").string()) name = *bundleName;
    const Value& entry = name ? all[*name] : Value::none();
    if (!entry.isDict()) {
        SystemLog::log("##### fail to retrieve infomations dictionary");
        return std::nullopt;
    }
    // An entry that lacks the key, or holds something other than a string there, gives nullopt
    // without a log line.
    if (const std::string* value = entry[key].string()) return *value;
    return std::nullopt;
}

// Base folders on Linux: the user's configuration folder for favourites, the machine-wide
// preference folder (a setting) for everything else.
std::string baseFolderFor(const std::string& kind) {
    if (kind == kFavoriteFolderKind) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // A relative XDG_CONFIG_HOME is ignored, as the base directory specification requires
        // absolute paths, and ".config" in the home folder is used.
        if (config && *config == '/') return config;
        return FileSystem::appendingPathComponent(FileSystem::homeDirectory(), ".config");
    }
    return Settings::getString(kMachineFolderSetting, kMachineFolderDefault);
}

// Gives either no path or exactly one. For a product P, subfolder S and kind K on the default
// machine folder, the result is "/etc/xdg/ORVANE/P/S/K".
std::vector<std::string> subFolderPathArray(const std::string& kind, bool createIfNeed) {
    auto product = information(std::nullopt, "productFolderName");
    auto sub = information(std::nullopt, "subFolderName");
    // An empty name would drop a level from the path and mix this application's files with others,
    // so it counts like a missing one.
    if (!product || !sub || product->empty() || sub->empty()) return {};
    std::string path = baseFolderFor(kind);
    for (const std::string& component : {std::string(kVendorFolder), *product, *sub, kind})
        path = FileSystem::appendingPathComponent(path, component);
    // The path is returned whether or not the folder exists afterwards.
    if (createIfNeed && !FileSystem::exists(path)) FileSystem::createDirectoryRecursively(path);
    return {path};
}

bool isFavoriteName(const std::string& name) { return FavoriteFile::hasExtension(name); }
bool isProfileName(const std::string& name) {
    static const std::string suffix = kProfileExtension;
    // The length is tested first because the subtraction is unsigned and would wrap around for a
    // shorter name. The comparison respects case, so "a.CPS" is no profile.
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What one folder listing looks for and what it does on the way.
struct FolderListing {
    bool (*hasKind)(const std::string&);
    bool logFailure;             // a folder that cannot be read is logged
    bool removeAbandonedWrites;  // the temporary files of killed writes are removed
};
constexpr FolderListing kFavoriteListing{isFavoriteName, true, true};
constexpr FolderListing kProfileListing{isProfileName, false, false};

// The visible files of the wanted kind in folder (a dangling link is no file; hidden are
// names beginning with ".", names the folder's ".hidden" lists and items whose Finder
// flags say so).
std::vector<std::string> pathArrayForOneFolder(const std::string& folder, const FolderListing& listing) {
    std::string error;
    // A folder that cannot be read gives an empty list, just like an empty folder; callers cannot
    // tell the two apart.
    auto entries = FileSystem::directoryEntries(folder, &error);
    if (!entries) {
        if (listing.logFailure) SystemLog::logf("##### Fail to list \"%s\" (%s)", folder.c_str(), error.c_str());
        return {};
    }
    // Filled at the first name that gets as far as the hidden test, so a folder without candidates
    // costs no read of its hidden names.
    std::optional<HiddenNames> hidden;
    std::vector<std::string> paths;
    for (const auto& [name, kind] : *entries) {
        if (name.empty()) continue;
        if (name[0] == '.') {
            // Names with a leading dot are never listed. In the favourite folder, listing also
            // deletes those that are leftovers of interrupted writes, so even a read can change
            // that folder.
            if (listing.removeAbandonedWrites && FileSystem::isAbandonedTemporaryName(name))
                ::unlink(FileSystem::appendingPathComponent(folder, name).c_str());
            continue;
        }
        // The cheap test of the name comes first, so that stat and the hidden checks run only for
        // files of the wanted kind.
        if (!listing.hasKind(name) || kind == FileSystem::DirectoryEntry::Kind::Directory) continue;
        std::string path = FileSystem::appendingPathComponent(folder, name);
        // What the listing does not tell (a link's target, an unknown kind) takes a stat.
        struct stat st {};
        // stat follows links: a dangling link makes it fail and a link to a folder is caught by
        // S_ISDIR, while a link to a file is kept.
        if (kind != FileSystem::DirectoryEntry::Kind::File && (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)))
            continue;
        if (!hidden) hidden.emplace(folder);
        if (hidden->contains(name) || hasInvisibleFlag(path)) continue;
        paths.push_back(std::move(path));
    }
    return paths;
}

// A favourite name that stays a file name inside the favourite folder.
bool isPlainFileName(const std::string& name) {
    // A slash could lead out of the folder, "." and ".." name folders, and a zero byte would cut
    // the path short in system calls. "a/b" is refused, "a.b" accepted.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A key without a translation is shown as it is.
std::string localized(const std::string& key) { return BSLocalizedString(key).value_or(key); }

std::shared_ptr<ui::Image> fileIcon(const std::string& path) {
    auto icon = ui::Image::iconForFile(path);
    return icon ? icon->drawnAtSize(kPopupIconSize) : nullptr;
}

// One profile line without its ending: key up to the first "=", value the rest.
void addProfileLine(std::string_view line, Dict& profile) {
    // Only blanks before the key are dropped; those around "=" and at the end stay. "  a=b=c"
    // gives key "a" with value "b=c". Lines without "=" or with nothing before it are skipped.
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return;
    line.remove_prefix(start);
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return;
    profile.set(line.substr(0, equals), Value(std::string(line.substr(equals + 1))));
}

}  // namespace

namespace detail {
// Makes the next isJapanesePreferred ask for the languages again; without it a changed preference
// goes unnoticed while the process runs.
void forgetJapanesePreferred() { japaneseCache() = JapaneseCache{}; }
}  // namespace detail

AppPreference& AppPreference::sharedInstance() {
    static AppPreference instance;
    return instance;
}

std::shared_ptr<Bundle> AppPreference::plugInBundle() { return BSPrincipalBundle(); }

bool AppPreference::isJapanesePreferred() const {
    JapaneseCache& cache = japaneseCache();
    if (!cache.computed) {
        auto languages = Language::preferredLanguages();
        // Only the first preferred language counts, and it must match exactly: "ja-JP" would not.
        cache.japanese = !languages.empty() && (languages.front() == "Japanese" || languages.front() == "ja");
        cache.computed = true;
    }
    return cache.japanese;
}

std::optional<std::string> AppPreference::convertTableFileNameWithAppName(const std::optional<std::string>& appName) const {
    return information(appName, "convertTableFileName");
}

std::optional<std::string> AppPreference::panesTreeFileNameWithAppName(const std::optional<std::string>& appName) const {
    return information(appName, "panesTreeFileName");
}

std::optional<std::string> AppPreference::ppdFileNameWithAppName(const std::optional<std::string>& appName) const {
    return information(appName, "ppdFileName");
}

std::vector<std::string> AppPreference::favoriteFolderPathArray(bool createIfNeed) const {
    return subFolderPathArray(kFavoriteFolderKind, createIfNeed);
}
std::vector<std::string> AppPreference::profileFolderPathArray(bool createIfNeed) const {
    return subFolderPathArray(kProfileFolderKind, createIfNeed);
}
std::vector<std::string> AppPreference::spotColorFolderPathArray(bool createIfNeed) const {
    return subFolderPathArray(kSpotColorFolderKind, createIfNeed);
}
std::vector<std::string> AppPreference::spotColorDataUserFolderPathArray(bool createIfNeed) const {
    return subFolderPathArray(kSpotColorDataUserFolderKind, createIfNeed);
}

std::string AppPreference::firstProfileFolder(bool createIfNeed) const {
    auto paths = profileFolderPathArray(createIfNeed);
    // With no folder known the home directory is returned, so the caller gets a path in either
    // case, but not necessarily a folder of this application.
    return paths.empty() ? FileSystem::homeDirectory() : paths.front();
}
std::string AppPreference::firstSpotColorFolder(bool createIfNeed) const {
    auto paths = spotColorFolderPathArray(createIfNeed);
    return paths.empty() ? FileSystem::homeDirectory() : paths.front();
}
std::string AppPreference::firstSpotColorDataUserFolder(bool createIfNeed) const {
    auto paths = spotColorDataUserFolderPathArray(createIfNeed);
    return paths.empty() ? FileSystem::homeDirectory() : paths.front();
}

std::vector<std::string> AppPreference::arrayForFavoritePath() const {
    std::vector<std::string> paths;
    // The favourite folder is created if it is missing, so the first listing already leaves it on
    // disk.
    for (const auto& folder : favoriteFolderPathArray(true)) {
        auto one = pathArrayForOneFolder(folder, kFavoriteListing);
        paths.insert(paths.end(), one.begin(), one.end());
    }
    return paths;
}

std::optional<std::string> AppPreference::saveFavoriteOnFavoriteDirectoryCommentContent(
    const std::optional<std::string>& name, const std::optional<std::string>& comment,
    const std::optional<Dict>& content, std::string* error) const {
    // Gives the caller the reason, if one was asked for, and returns the empty result in one
    // expression.
    auto refuse = [error](const char* why) {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!name || !content) return refuse("no name or no options");
    // Checked before the folder is looked up, because that lookup creates it; a bad name thus
    // changes nothing on disk.
    if (!isPlainFileName(*name)) return refuse("the name is no file name");
    auto folders = favoriteFolderPathArray(true);
    if (folders.empty()) return refuse("there is no favourite folder");
    auto path = FavoriteFile::pathWithNameFolder(name, folders.front());
    FavoriteFile favorite;
    favorite.setOptions(content);
    favorite.setComment(comment);
    // A failed write reports its reason through the same error pointer. The path is returned only
    // once the file has been written.
    if (!path || !favorite.writeToFile(*path, error)) return std::nullopt;
    return path;
}

// Three outcomes must be told apart: nullopt for no path or unreadable content, an exception for a
// path that does not exist, and otherwise a dictionary, which may be empty.
std::optional<Dict> AppPreference::profileDictionaryWithContentsOfFile(const std::optional<std::string>& path) const {
    if (!path || path->empty()) return std::nullopt;
    if (!FileSystem::exists(*path)) throw Exception("File not found", *path + " not found");

    std::string error;
    // A folder passes the existence test above but is not read. Its error text then stays empty,
    // which is how the next block recognises it.
    auto bytes = FileSystem::isDirectory(*path) ? std::nullopt : FileSystem::readFile(*path, &error);
    if (!bytes) {
        if (error.empty()) error = "is a directory";
        SystemLog::logf("##### fail to read \"%s\" (encoding=%d, error=%s)", path->c_str(), 4, error.c_str());
        return std::nullopt;
    }
    // UTF-8 first; any byte sequence reads as code page 850.
    std::string text = Encoding::isValidUtf8(*bytes) ? *bytes
                                                     : Encoding::decode(*bytes, TextEncoding::CP850).value_or("");
    Dict profile;
    // The views point into text, which must stay unchanged until the loop has ended.
    std::string_view rest(text);
    while (!rest.empty()) {
        std::size_t end = rest.find_first_of("\r\n");
        std::string_view line = rest.substr(0, end);
        addProfileLine(line, profile);
        if (end == std::string_view::npos) break;
        // A pair "\r\n" counts as one ending: in "a\r\nb" the line ends at 1 and three characters
        // are removed, leaving "b". A lone "\r" or "\n" takes one, and compare stops at the end of
        // the text by itself.
        std::size_t ending = rest.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        rest.remove_prefix(end + ending);
    }
    return profile;
}

void AppPreference::buildFavoritePopup(ui::PopUpButton& popup) const {
    try {
        popup.removeAllItems();
        auto defaultItem = std::make_shared<ui::MenuItem>(localized("DefaultFavorite"));
        // The empty text marks the default entry; the items of files carry their path here.
        defaultItem->setRepresentedObject(Value(""));
        defaultItem->setImage(ui::Image::iconForFileType("docu")->drawnAtSize(kPopupIconSize));
        popup.addItem(defaultItem);
        for (const auto& folder : favoriteFolderPathArray(true)) {
            auto paths = pathArrayForOneFolder(folder, kFavoriteListing);
            // The separator is added only when files follow, so the default item never has a stray
            // line below it.
            if (!paths.empty() && popup.numberOfItems() > 0) popup.addSeparator();
            for (const auto& path : paths) {
                auto item = std::make_shared<ui::MenuItem>(FavoriteFile::nameWithPath(path).value_or(""));
                item->setImage(fileIcon(path));
                item->setRepresentedObject(Value(path));
                popup.addItem(item);
            }
        }
        // Adding items is finished by now, so index 0 is the default entry whatever the folders
        // held.
        popup.selectItemAtIndex(0);
    } catch (const std::exception&) {
        // The pop-up keeps the items added so far.
    }
}

void AppPreference::buildProfilePopupSelectTitle(ui::PopUpButton& popup,
                                                 const std::optional<std::string>& selectTitle) const {
    try {
        popup.removeAllItems();
        auto noneItem = std::make_shared<ui::MenuItem>(localized("none"));
        noneItem->setRepresentedObject(Value(""));
        popup.addItem(noneItem);
        auto folders = profileFolderPathArray(true);
        // This call and the next are made only to create the two spot colour folders; their
        // results are not needed.
        spotColorFolderPathArray(true);
        spotColorDataUserFolderPathArray(true);
        for (const auto& folder : folders) {
            auto paths = pathArrayForOneFolder(folder, kProfileListing);
            if (!paths.empty() && popup.numberOfItems() > 0) popup.addSeparator();
            for (const auto& path : paths) {
                // Profiles that the user may not read are left out, so they cannot be chosen and
                // then fail to load.
                if (::access(path.c_str(), R_OK) != 0) continue;
                auto item = std::make_shared<ui::MenuItem>(
                    FileSystem::deletingPathExtension(FileSystem::lastPathComponent(path)));
                // If the system has no icon for the file, fileIcon gives null and the item is
                // added all the same.
                item->setImage(fileIcon(path));
                item->setRepresentedObject(Value(path));
                popup.addItem(item);
            }
        }
        // Titles are file names without extension, so selectTitle must be "Gloss" for "Gloss.cps".
        // No title selects "none", while a title that is not in the list clears the selection, so
        // that a vanished profile is not shown as "none".
        if (!selectTitle) {
            popup.selectItemAtIndex(0);
        } else if (!popup.selectItemWithTitle(*selectTitle)) {
            popup.selectItemAtIndex(-1);
        }
    } catch (const std::exception&) {
        // The pop-up keeps the items added so far.
    }
}

std::shared_ptr<ui::Image> AppPreference::clasicIcon() const {
    auto bundle = plugInBundle();
    if (!bundle) return nullptr;
    auto path = bundle->pathForResource("Classic", "icns");
    if (!path) return nullptr;
    if (auto png = ui::Image::fromFile(*path)) return png;
    // If the file exists but gives no image, a 32 by 32 image that carries its path is returned.
    // Null therefore means that the bundle or the resource is missing.
    return std::make_shared<ui::Image>("Classic", ui::Size{32, 32}, *path);
}

}  // namespace halden
