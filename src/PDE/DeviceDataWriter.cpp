/*
 * Compresses a list, cuts it into base64 attribute lines and puts those into the text of a PPD.
 * putList checks the name and size, has encodePieces make the payloads, then walks the text line
 * by line, dropping what isPieceLine recognises together with its continuation lines and inserting
 * the new block once. The line helpers return views into the caller's text, so that text must
 * outlive their results.
 */
#include "PDE/DeviceDataWriter.h"

#include <cups/cups.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace halden::DeviceData {
namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The main keyword of a PPD line ("*Keyword ...: value"), or empty for other lines.
std::string_view mainKeyword(std::string_view line) {
    if (line.size() < 2 || line[0] != '*' || line[1] == '%') return {};
    std::size_t end = line.find_first_of(" \t:/\r", 1);
    return line.substr(1, (end == std::string_view::npos ? line.size() : end) - 1);
}

// Whether a line holds an attribute the reader could take for a piece of list `name`:
// libcups matches attribute names without regard to case, so "name" plus four or more
// hexadecimal digits in either case counts.
bool isPieceLine(std::string_view line, std::string_view name) {
    std::string_view keyword = mainKeyword(line);
    if (keyword.size() < name.size() + 4) return false;
    if (!equalsIgnoringCase(keyword.substr(0, name.size()), name)) return false;
    for (char c : keyword.substr(name.size()))
        if (!isHexDigit(c)) return false;
    std::size_t colon = line.find(':');
    // The colon must follow the keyword directly: "*Dept0000:" has an eight-character keyword and
    // its colon at index 9, whereas "*Dept0000 A:" has an option keyword in between and is no
    // piece.
    return colon != std::string_view::npos && colon == keyword.size() + 1;
}

// The text split into lines, each with its line ending.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        // The line feed stays with its line; a last line without one runs to the end of the text.
        std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// An odd number of quotes after the colon means that the value goes on over the following lines.
bool opensQuotedValue(std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    std::size_t quotes = 0;
    for (char c : line.substr(colon)) quotes += c == '"';
    return quotes % 2 == 1;
}

}  // namespace

bool isValidListName(std::string_view name) {
    if (name.empty() || name.size() > kMaxListNameLength) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

std::vector<std::string> encodePieces(std::string_view listBytes, std::size_t pieceBytes) {
    // A piece size of 0 would keep the loop below from advancing, and one above kMaxPieceBytes
    // would not fit the encoded buffer.
    pieceBytes = std::clamp<std::size_t>(pieceBytes, 1, kMaxPieceBytes);
    uLongf compressedSize = compressBound(static_cast<uLong>(listBytes.size()));
    std::string compressed(compressedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
                  reinterpret_cast<const Bytef*>(listBytes.data()), static_cast<uLong>(listBytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    // compress2 has replaced the worst-case size with the real one, so the unused tail goes.
    compressed.resize(compressedSize);

    std::vector<std::string> pieces;
    // Base64 turns each started group of 3 bytes into 4 characters: 158 bytes make 53 groups,
    // hence 212 characters, plus one for the terminator.
    char encoded[4 * ((kMaxPieceBytes + 2) / 3) + 1];
    for (std::size_t at = 0; at < compressed.size(); at += pieceBytes) {
        int length = static_cast<int>(std::min(pieceBytes, compressed.size() - at));
        httpEncode64_2(encoded, sizeof encoded, compressed.data() + at, length);
        pieces.emplace_back(encoded);
    }
    return pieces;
}

std::optional<std::string> putList(std::string_view ppdText, std::string_view name, std::string_view listBytes,
                                   std::string* error, std::size_t pieceBytes) {
    auto refuse = [error](std::string message) -> std::optional<std::string> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!isValidListName(name))
        return refuse("invalid list name \"" + std::string(name) + "\" (1 to " + std::to_string(kMaxListNameLength) +
                      " letters, digits, '-', '_' or '.')");
    if (listBytes.size() > kMaxBufferSize)
        return refuse("the list is larger than " + std::to_string(kMaxBufferSize) + " bytes");
    std::vector<std::string> pieces = encodePieces(listBytes, pieceBytes);
    // Even an empty list compresses to a zlib header and checksum, so no pieces means that the
    // compression failed.
    if (pieces.empty()) return refuse("the list could not be compressed");
    // Pieces count from 0, so the last one carries the highest number, size - 1.
    if (attributeName(name, static_cast<unsigned>(pieces.size() - 1)).size() > kMaxAttributeNameLength)
        return refuse("the list needs more pieces than the attribute names can number");

    const std::vector<std::string_view> lines = splitLines(ppdText);
    const std::string eol = !lines.empty() && lines[0].ends_with("\r\n") ? "\r\n" : "\n";
    std::string block;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        block += "*" + attributeName(name, static_cast<unsigned>(i)) + ": \"" + pieces[i] + "\"" + eol;

    // Copy the text without the earlier list's lines (a value may run over several
    // lines up to its closing quote and an optional *End), placing the block at the
    // first of them.
    std::string out;
    out.reserve(ppdText.size() + block.size());
    bool placed = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!isPieceLine(lines[i], name)) {
            out += lines[i];
            continue;
        }
        if (!placed) {
            out += block;
            placed = true;
        }
        // With the opening line at index 5, the closing quote at 7 and *End at 8, i moves to 6, 7
        // and then 8, and the for loop goes on at 9.
        if (opensQuotedValue(lines[i])) {
            while (i + 1 < lines.size() && lines[i + 1].find('"') == std::string_view::npos) ++i;
            if (i + 1 < lines.size()) ++i;
            if (i + 1 < lines.size() && lines[i + 1].starts_with("*End")) ++i;
        }
    }
    if (!placed) {
        // A text whose last line is unterminated gets a line ending first, or the block would run
        // into that line.
        if (!out.empty() && out.back() != '\n') out += eol;
        out += block;
    }
    return out;
}

}  // namespace halden::DeviceData
