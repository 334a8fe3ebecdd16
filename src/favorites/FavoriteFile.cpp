#include "favorites/FavoriteFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/FileSystem.h"

namespace halden {
namespace {

constexpr std::int32_t kWrittenVersion = 2;
constexpr std::int32_t kDestinationIotType = 9;  // AppPreference::destinationIotType
constexpr const char* kExtension = "pfj";
constexpr const char* kCommentKey = "Comment";

// Token limits of the reader: a token holds at most limit + 1 bytes.
constexpr std::size_t kHeaderLimit = 32;
constexpr std::size_t kCommentLimit = 255;
constexpr std::size_t kKeyLimit = 128;
constexpr std::size_t kValueLimit = 512;

// The bytes of a favourite file and the reader's place in them.
struct Cursor {
    std::string_view rest;

    // Reads bytes up to delimiter (consumed, not kept), the end of the bytes (isEof set)
    // or more than maxLength bytes (the next byte stays unread). Answers the bytes
    // decoded in encoding, in place when they decode to themselves and else in scratch;
    // nullopt when none was collected or they do not decode.
    std::optional<std::string_view> token(char delimiter, std::size_t maxLength, TextEncoding encoding, bool& isEof,
                                          std::string& scratch) {
        isEof = false;
        if (delimiter == 0) return std::nullopt;
        const std::size_t window = std::min(rest.size(), maxLength + 1);
        std::string_view bytes = rest.substr(0, window);
        if (std::size_t at = bytes.find(delimiter); at != std::string_view::npos) {
            bytes = bytes.substr(0, at);
            rest.remove_prefix(at + 1);
        } else {
            isEof = rest.size() <= maxLength;
            rest.remove_prefix(window);
        }
        if (bytes.empty()) return std::nullopt;
        if (Encoding::decodesToItself(bytes, encoding)) return bytes;
        auto decoded = Encoding::decode(bytes, encoding);
        if (!decoded) return std::nullopt;
        scratch = std::move(*decoded);
        return std::string_view(scratch);
    }
    std::optional<std::string> token(char delimiter, std::size_t maxLength, TextEncoding encoding, bool& isEof) {
        std::string scratch;
        auto text = token(delimiter, maxLength, encoding, isEof, scratch);
        if (!text) return std::nullopt;
        return std::string(*text);
    }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One header line of a single decimal digit; its value, or nullopt.
std::optional<std::int32_t> digitLine(Cursor& file) {
    bool eof = false;
    auto token = file.token('\n', kHeaderLimit, TextEncoding::ASCII, eof);
    if (!token || eof || token->size() != 1 || !isDigit((*token)[0])) return std::nullopt;
    return (*token)[0] - '0';
}

// The text of an option value as the file holds it: numbers by their integer value.
std::string valueText(const Value& value) {
    if (value.isBoolean()) return *value.boolean() ? "1" : "0";
    if (value.isInteger()) return std::to_string(static_cast<int>(*value.integer()));
    if (value.isReal()) return std::to_string(static_cast<int>(*value.real()));
    return value.stringValue();
}

// The text in the file's bytes, when it reads back as itself: representable in the local
// encoding, decoding to the same text in the encoding the file announces, and short enough
// for the reader's token limit.
std::optional<std::string> encodeReadable(const std::string& text, TextEncoding local, TextEncoding announced,
                                          std::size_t limit) {
    auto bytes = Encoding::encode(text, local);
    if (!bytes || bytes->size() > limit) return std::nullopt;
    auto back = Encoding::decode(*bytes, announced);
    if (!back || *back != text) return std::nullopt;
    return bytes;
}

// The whole file's bytes, or nullopt when the favourite cannot be written so that it
// reads back unchanged (see writeToFile).
std::optional<std::string> serialize(const std::optional<std::string>& comment, const Dict& options) {
    auto local = FavoriteFile::stringEncodingForLocal();
    if (!local || options.empty()) return std::nullopt;  // a favourite without pairs does not read
    std::int32_t code = *local == TextEncoding::CP936 ? 4 : 0;
    TextEncoding announced = FavoriteFile::encodingForLanguageCode(code);

    std::string out = std::to_string(kWrittenVersion) + "\n" + std::to_string(kDestinationIotType) + "\n" +
                      std::to_string(code) + "\n";
    std::string commentText = comment.value_or("");
    if (commentText.find('\n') != std::string::npos) return std::nullopt;
    auto commentBytes = commentText.empty() ? std::optional<std::string>("")
                                            : encodeReadable(commentText, *local, announced, kCommentLimit);
    if (!commentBytes) return std::nullopt;
    out += std::string(kCommentKey) + "=" + *commentBytes + "\n";

    for (const auto& [key, value] : options) {
        std::string text = valueText(value);
        if (key.empty() || key.find('=') != std::string::npos) return std::nullopt;
        if (text.find_first_of("\t\n") != std::string::npos) return std::nullopt;
        auto keyBytes = encodeReadable(key, *local, announced, kKeyLimit);
        auto valueBytes = text.empty() ? std::optional<std::string>("")
                                       : encodeReadable(text, *local, announced, kValueLimit);
        if (!keyBytes || !valueBytes) return std::nullopt;
        out += *keyBytes + "=" + *valueBytes + "\t\t";
    }
    return out;
}

}  // namespace

FavoriteFile::FavoriteFile(const std::optional<std::string>& path) {
    if (path) readFromFile(*path);
}

FavoriteFile::FavoriteFile(const std::string& path) { readFromFile(path); }

FavoriteFile FavoriteFile::favoriteFileWithContentsOfFile(const std::optional<std::string>& path) {
    return FavoriteFile(path);
}

std::string FavoriteFile::nameAppendingClassic(const std::string& name) { return name + " (Classic)"; }

std::optional<std::string> FavoriteFile::pathWithNameFolder(const std::optional<std::string>& name,
                                                            const std::optional<std::string>& folder) {
    if (!name || !folder) return std::nullopt;
    return stringByAppendingExtension(FileSystem::appendingPathComponent(*folder, *name));
}

std::optional<std::string> FavoriteFile::nameWithPath(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    return FileSystem::deletingPathExtension(FileSystem::lastPathComponent(*path));
}

std::optional<std::string> FavoriteFile::stringByAppendingExtension(const std::optional<std::string>& nameOrPath) {
    if (!nameOrPath) return std::nullopt;
    std::string s = *nameOrPath;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s + "." + kExtension;
}

bool FavoriteFile::hasExtension(const std::optional<std::string>& nameOrPath) {
    static const std::string suffix = std::string(".") + kExtension;
    return nameOrPath && nameOrPath->size() >= suffix.size() &&
           nameOrPath->compare(nameOrPath->size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::optional<TextEncoding> FavoriteFile::stringEncodingForLocal() { return Encoding::localEncoding(); }

TextEncoding FavoriteFile::encodingForLanguageCode(std::int32_t code) {
    switch (code) {
        case 2: return TextEncoding::EUCJP;
        case 3: return TextEncoding::CP1252;
        case 4: return TextEncoding::CP936;
        default: return TextEncoding::CP932;
    }
}

void FavoriteFile::setComment(const std::optional<std::string>& comment) {
    if (comment) comment_ = comment;
}

void FavoriteFile::setOptions(const std::optional<Dict>& options) {
    if (options) options_ = options;
}

void FavoriteFile::reset() { *this = FavoriteFile(); }

bool FavoriteFile::readFromFile(const std::string& path) {
    reset();
    if (path.empty()) return false;
    auto contents = FileSystem::readFile(path);  // a folder does not read
    if (!contents) return false;
    Cursor f{*contents};
    bool eof = false;

    // Header: version, device type, and from version 2 on the language code.
    auto version = digitLine(f);
    if (!version || *version > kWrittenVersion) return false;
    version_ = *version;

    auto deviceType = f.token('\n', kHeaderLimit, TextEncoding::ASCII, eof);
    if (!deviceType || eof) return reset(), false;
    std::int32_t iotType = 0;
    if (deviceType->size() <= 2 && isDigit((*deviceType)[0])) iotType = std::atoi(deviceType->c_str());
    if (iotType != kDestinationIotType) return reset(), false;
    iotType_ = iotType;

    if (version_ > 1) {
        auto code = digitLine(f);
        if (!code) return reset(), false;
        encoding_ = *code;
    }
    TextEncoding encoding = encodingForLanguageCode(encoding_);

    // The comment line is optional: without it the first pair starts where it would.
    const Cursor mark = f;
    auto first = f.token('=', kHeaderLimit, TextEncoding::ASCII, eof);
    if (!first || eof) return reset(), false;
    if (*first == kCommentKey) {
        auto comment = f.token('\n', kCommentLimit, encoding, eof);
        comment_ = comment && !eof ? *comment : std::string();
    } else {
        f = mark;
    }

    // Pairs: key "=" value TAB TAB, up to the end of the file (at most one per "=").
    Dict options;
    options.reserve(static_cast<std::size_t>(std::count(f.rest.begin(), f.rest.end(), '=')));
    std::string keyScratch, valueScratch;
    for (;;) {
        auto key = f.token('=', kKeyLimit, encoding, eof, keyScratch);
        if (!key || eof) break;
        auto value = f.token('\t', kValueLimit, encoding, eof, valueScratch);
        options.add(*key, Value(value && !eof ? *value : std::string_view()));
        if (eof) break;
        f.token('\t', 1, encoding, eof, valueScratch);
        if (eof) break;
    }
    if (options.empty()) return reset(), false;
    options_ = std::move(options);
    return true;
}

bool FavoriteFile::writeToFile(const std::string& path, std::string* error) const {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (path.empty()) return fail("no path");
    if (!options_ || options_->empty()) return fail("no options");
    auto bytes = serialize(comment_, *options_);
    if (!bytes) return fail("options or comment the favourite file cannot hold");
    // Temporary files of killed writes to this file go with the next write; other files of
    // the folder are left alone, as it may be any folder the user exports to.
    FileSystem::removeAbandonedTemporaryFiles(FileSystem::deletingLastPathComponent(path),
                                              FileSystem::lastPathComponent(path));
    if (FileSystem::writeFileAtomically(path, *bytes, nullptr, 0600)) return true;
    return fail(std::strerror(errno));
}

std::optional<std::string> FavoriteNameAppendingClassic(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    return FavoriteFile::nameAppendingClassic(*name);
}

std::optional<std::string> FavoriteNameWithPath(const std::optional<std::string>& path) {
    return FavoriteFile::nameWithPath(path);
}

std::optional<std::string> FavoriteCommentWithContentsOfFile(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    FavoriteFile file(path);
    if (!file.options()) return std::nullopt;
    return file.comment();
}

std::optional<Dict> FavoriteDictionaryWithContentsOfFile(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    return FavoriteFile(path).options();
}

}  // namespace halden
