/*
 * Decides which favourite names and comments are acceptable and how the rows of the list are
 * ordered. The texts it compares against, the two fixed row names and the set of refused
 * characters, are looked up as localised strings on each call. The checks answer with a message to
 * show, or nullopt to accept. The ordering groups rows by kind first and looks at path or name
 * only within a group.
 */
#include "favorites/FavoriteItem.h"

#include <algorithm>

#include "Common/Util/StringHelpers.h"
#include "platform/Format.h"
#include "platform/PrincipalBundle.h"
#include "platform/TextEncoding.h"

namespace halden {

namespace {

std::string localized(const std::string& key) { return BSLocalizedString(key).value_or(key); }

bool isBlankOrTab(char32_t c) { return c == U' ' || c == U'\t'; }

// Whether text holds one of the characters of set (both UTF-8).
bool holdsCharacterOf(const std::string& text, const std::string& set) {
    auto refused = Encoding::codePoints(set);
    for (char32_t c : Encoding::codePoints(text)) {
        if (std::find(refused.begin(), refused.end(), c) != refused.end()) return true;
    }
    return false;
}

// 0 the current-settings row, 1 the default row, 2 a favourite.
int rank(const FavoriteItem& item) {
    // A path settles the matter before the name is looked at, so a favourite file that happens to
    // carry a fixed row's name still sorts among the favourites.
    if (item.path()) return 2;
    auto name = item.name();
    if (name && *name == FavoriteItem::currentSettingName()) return 0;
    if (FavoriteItem::isEqualToDefaultFavoriteName(name)) return 1;
    return 2;
}

}  // namespace

std::string FavoriteItem::currentSettingName() {
    return stringWithFormat("<%@>", {Value(localized("CurrentSetting"))});
}

bool FavoriteItem::isEqualToDefaultFavoriteName(const std::optional<std::string>& name) {
    return name && *name == localized("DefaultFavorite");
}

std::optional<std::string> FavoriteItem::checkName(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    const std::string invalid = localized("Invalid favorite name");
    if (name->empty() || lengthByBytes(*name) > maxNameLength()) return invalid;
    if (holdsCharacterOf(*name, localized("characterSet_InvalidCharsForFavorite"))) return invalid;
    auto characters = Encoding::codePoints(*name);
    // all_of also answers true for an empty sequence, but empty names have been refused above.
    if (std::all_of(characters.begin(), characters.end(), isBlankOrTab)) return invalid;
    if (isEqualToDefaultFavoriteName(name)) return localized("Invalid favorite name2");
    return std::nullopt;
}

std::optional<std::string> FavoriteItem::checkComment(const std::optional<std::string>& comment) {
    if (comment && lengthByBytes(*comment) > maxCommentLength()) return localized("Invalid favorite comment");
    return std::nullopt;
}

bool FavoriteItem::compare(const FavoriteItem& other) const {
    int mine = rank(*this), theirs = rank(other);
    if (mine != theirs) return mine < theirs;
    auto a = path(), b = other.path();
    if (a && b) return *a < *b;
    // Reached when at least one of the two rows has no path; a missing name counts as "".
    return name().value_or("") < other.name().value_or("");
}

}  // namespace halden
