// FavoriteFile: one favourite file (".pfj"): a named preset of options in input-manager
// form. The format, byte for byte:
//
//   "2" LF  "9" LF  <language code digit> LF  "Comment=" <comment> LF
//   <key> "=" <value> TAB TAB   (once per option, the last one included; no final LF)
//
// Nothing is escaped, so keys must not hold "=", values no tab or line feed and the
// comment no line feed; such favourites are refused when writing. The comment and the
// pairs are written in the local encoding (code page 936 writes language code 4, every
// other local encoding code 0) and read in the encoding the language code names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/TextEncoding.h"
#include "platform/Value.h"

namespace halden {

inline constexpr std::int32_t kFavoriteFile_UnknownVersion = -1;
inline constexpr std::int32_t kFavoriteFile_UnknownIotType = 0;
inline constexpr std::int32_t kFavoriteFile_UnknownEncoding = -1;

class FavoriteFile {
public:
    // An empty favourite: every field unset.
    FavoriteFile() = default;
    // Reads the file at path; a file that does not read leaves every field unset.
    explicit FavoriteFile(const std::optional<std::string>& path);
    explicit FavoriteFile(const std::string& path);
    static FavoriteFile favoriteFileWithContentsOfFile(const std::optional<std::string>& path);

    // name + " (Classic)".
    static std::string nameAppendingClassic(const std::string& name);
    // folder / name + ".pfj"; nullopt when either is missing.
    static std::optional<std::string> pathWithNameFolder(const std::optional<std::string>& name,
                                                         const std::optional<std::string>& folder);
    // The last path component without its extension; nullopt for nullopt.
    static std::optional<std::string> nameWithPath(const std::optional<std::string>& path);
    // The argument with ".pfj" appended; nullopt for nullopt.
    static std::optional<std::string> stringByAppendingExtension(const std::optional<std::string>& nameOrPath);
    // True when it ends with ".pfj" (case-sensitive).
    static bool hasExtension(const std::optional<std::string>& nameOrPath);

    // The encoding favourites are written in: the local encoding of the preferred language
    // (code page 850, 932, 936, 949 or 950).
    static std::optional<TextEncoding> stringEncodingForLocal();
    // The encoding a language code reads with: 2 EUC-JP, 3 code page 1252, 4 code page
    // 936, anything else Shift JIS (code page 932).
    static TextEncoding encodingForLanguageCode(std::int32_t code);

    // Writes version 2, device type 9, the comment and the options to path, through a
    // temporary file in the same folder renamed over path, so a failure leaves any older
    // file untouched. A favourite that is rewritten keeps its file's mode; a new one is
    // created 0600 (favourites hold encoded passwords). Temporary files of killed writes
    // in the folder are removed first. Answers whether the favourite was written: false
    // for an empty path, no (or empty) options, a key holding "=", a value holding a tab
    // or line feed, a comment holding a line feed, text the local encoding cannot
    // represent, or an I/O error; *error (when given) then says why (for an I/O error the
    // system's text: "Read-only file system", "Permission denied", ...).
    bool writeToFile(const std::string& path, std::string* error = nullptr) const;

    std::int32_t version() const { return version_; }
    void setVersion(std::int32_t v) { version_ = v; }
    std::int32_t iotType() const { return iotType_; }
    void setIotType(std::int32_t t) { iotType_ = t; }
    std::int32_t encoding() const { return encoding_; }
    void setEncoding(std::int32_t e) { encoding_ = e; }
    const std::optional<std::string>& comment() const { return comment_; }
    // Keeps the current comment when given nullopt.
    void setComment(const std::optional<std::string>& comment);
    const std::optional<Dict>& options() const { return options_; }
    // Keeps the current options when given nullopt.
    void setOptions(const std::optional<Dict>& options);

private:
    bool readFromFile(const std::string& path);
    void reset();

    std::int32_t version_ = kFavoriteFile_UnknownVersion;
    std::int32_t iotType_ = kFavoriteFile_UnknownIotType;
    std::int32_t encoding_ = kFavoriteFile_UnknownEncoding;
    std::optional<std::string> comment_;
    std::optional<Dict> options_;
};

// Exported plain functions for code that loads the bundle.
std::optional<std::string> FavoriteNameAppendingClassic(const std::optional<std::string>& name);
std::optional<std::string> FavoriteNameWithPath(const std::optional<std::string>& path);
// The comment / options of the favourite at path; nullopt when it does not read.
std::optional<std::string> FavoriteCommentWithContentsOfFile(const std::optional<std::string>& path);
std::optional<Dict> FavoriteDictionaryWithContentsOfFile(const std::optional<std::string>& path);

}  // namespace halden
