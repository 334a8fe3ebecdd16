// FavoriteItem: one row of the Favourites dialog's list (entries "name", "comment" and
// "path", each optional), and the rules for valid favourite names and comments that both
// favourite dialogs apply.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/Value.h"

namespace halden {

class FavoriteItem {
public:
    FavoriteItem() = default;
    explicit FavoriteItem(const std::optional<std::string>& name) { setName(name); }
    static FavoriteItem favoriteItemWithName(const std::optional<std::string>& name) { return FavoriteItem(name); }

    // Limits in bytes as lengthByBytes counts them.
    static constexpr std::size_t maxNameLength() { return 27; }
    static constexpr std::size_t maxCommentLength() { return 255; }

    // Entry accessors; a setter given nullopt keeps the old value.
    std::optional<std::string> name() const { return entries_.getString("name"); }
    void setName(const std::optional<std::string>& name) { set("name", name); }
    std::optional<std::string> comment() const { return entries_.getString("comment"); }
    void setComment(const std::optional<std::string>& comment) { set("comment", comment); }
    std::optional<std::string> path() const { return entries_.getString("path"); }
    void setPath(const std::optional<std::string>& path) { set("path", path); }
    // The entry named key (a table column's identifier); none when absent.
    const Value& objectForKey(const std::string& key) const { return entries_[key]; }

    // True when name is exactly the localised text of "DefaultFavorite".
    static bool isEqualToDefaultFavoriteName(const std::optional<std::string>& name);
    // nullopt when the name is acceptable (none is), otherwise the message to show:
    // "Invalid favorite name" for an empty name, one of more than 27 bytes, one holding a
    // character of the localised "characterSet_InvalidCharsForFavorite", or one of blanks
    // and tabs only; "Invalid favorite name2" for the default-favourite name.
    static std::optional<std::string> checkName(const std::optional<std::string>& name);
    // nullopt when the comment is acceptable (none and "" are), otherwise the localised
    // "Invalid favorite comment" (more than 255 bytes).
    static std::optional<std::string> checkComment(const std::optional<std::string>& comment);

    // The name of the current-settings row: "<%@>" filled with the localised
    // "CurrentSetting".
    static std::string currentSettingName();
    // The list order: true when this row comes before other. The current-settings row
    // comes first and the default row second (rows without a path named as those);
    // favourites are ordered by path when both have one (plain byte comparison),
    // otherwise by name.
    bool compare(const FavoriteItem& other) const;

    bool operator==(const FavoriteItem& other) const { return entries_ == other.entries_; }

private:
    void set(const char* key, const std::optional<std::string>& value) {
        if (value) entries_.set(key, Value(*value));
    }
    Dict entries_;
};

}  // namespace halden
