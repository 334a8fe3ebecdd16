// AppPreference: the process-wide preference services of the plug-in and its option panes:
// the application information (resource "miscellaneous.plist" of the plug-in bundle, keyed
// by the bundle's CFBundleName), the preference folders, the favourite and profile
// listings and pop-ups, profile files, and three fixed answers.
//
// Folders on Linux: base / "ORVANE" / product folder / sub folder / kind, where the base
// is $XDG_CONFIG_HOME (default ~/.config) for "favorite" and the setting
// "machine-preferences-folder" (default /etc/xdg) for "profile", "SpotColor" and
// "SpotColorDataUser".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TextEncoding.h"
#include "platform/Value.h"

namespace halden {

class Bundle;
namespace ui {
class Image;
class PopUpButton;
}  // namespace ui

// The folder kinds (last path components of the preference folders).
inline constexpr const char* kFavoriteFolderKind = "favorite";
inline constexpr const char* kProfileFolderKind = "profile";
inline constexpr const char* kSpotColorFolderKind = "SpotColor";
inline constexpr const char* kSpotColorDataUserFolderKind = "SpotColorDataUser";

// Index of the first favourite in the favourites pop-up (default entry, separator, ...).
inline constexpr int kFavoriteListOffset = 2;

class AppPreference {
public:
    static AppPreference& sharedInstance();

    // 9: the device type written to and required of favourite files.
    int destinationIotType() const { return 9; }
    // The encoding of the print server's files: UTF-8.
    TextEncoding stringEncodingForServer() const { return TextEncoding::UTF8; }
    // True when the first preferred language is "Japanese" or "ja"; computed once per
    // process.
    bool isJapanesePreferred() const;

    // Values of the application information for appName (none: the plug-in bundle's
    // CFBundleName). nullopt when the information or the key is missing (the missing
    // information logs "##### fail to retrieve infomations dictionary").
    std::optional<std::string> convertTableFileNameWithAppName(const std::optional<std::string>& appName = std::nullopt) const;
    std::optional<std::string> panesTreeFileNameWithAppName(const std::optional<std::string>& appName = std::nullopt) const;
    std::optional<std::string> ppdFileNameWithAppName(const std::optional<std::string>& appName = std::nullopt) const;

    // The one folder of each kind, created (mode 0775) when createIfNeed is set and
    // nothing exists there. Empty when the base folder cannot be found.
    std::vector<std::string> favoriteFolderPathArray(bool createIfNeed) const;
    std::vector<std::string> profileFolderPathArray(bool createIfNeed) const;
    std::vector<std::string> spotColorFolderPathArray(bool createIfNeed) const;
    std::vector<std::string> spotColorDataUserFolderPathArray(bool createIfNeed) const;

    // The first path of the matching array, or the user's home folder when it is empty.
    std::string firstProfileFolder(bool createIfNeed) const;
    std::string firstSpotColorFolder(bool createIfNeed) const;
    std::string firstSpotColorDataUserFolder(bool createIfNeed) const;

    // Full paths of every visible ".pfj" file of the favourite folders (created when
    // needed), in listing order.
    std::vector<std::string> arrayForFavoritePath() const;

    // Writes the favourite name.pfj into the first favourite folder, replacing one of that
    // name. Answers its path, or nullopt when name or content is missing, the name is no
    // plain file name ("", ".", "..", or holding "/" or NUL), or the write failed (the
    // file on disk is then unchanged); *error (when given) then says why.
    std::optional<std::string> saveFavoriteOnFavoriteDirectoryCommentContent(
        const std::optional<std::string>& name, const std::optional<std::string>& comment,
        const std::optional<Dict>& content, std::string* error = nullptr) const;

    // The key = value lines of a profile file (UTF-8, else code page 850). nullopt for a
    // missing or empty path and for a file that decodes in neither (logged). Throws
    // Exception("File not found", "<path> not found") when no file is at the path.
    std::optional<Dict> profileDictionaryWithContentsOfFile(const std::optional<std::string>& path) const;

    // Fills the pop-up with the default entry ("DefaultFavorite", represented object "")
    // and, after a separator, every favourite (title its name, represented object its
    // path), and selects the first item.
    void buildFavoritePopup(ui::PopUpButton& popup) const;
    // Fills the pop-up with "none" (represented object "") and, after a separator, every
    // readable profile (title the file name without extension, represented object its
    // path); selects the item titled selectTitle (none selected when no item has it), or
    // the first item when no title is given. Creates the three machine-wide folders.
    void buildProfilePopupSelectTitle(ui::PopUpButton& popup, const std::optional<std::string>& selectTitle) const;

    // The plug-in bundle's resource "Classic.icns"; null when missing.
    std::shared_ptr<ui::Image> clasicIcon() const;

    // The plug-in bundle the information comes from: the registered principal bundle.
    static std::shared_ptr<Bundle> plugInBundle();

private:
    AppPreference() = default;
};

namespace detail {
// Forgets the cached answer of isJapanesePreferred (tests that switch languages).
void forgetJapanesePreferred();
}  // namespace detail

}  // namespace halden
