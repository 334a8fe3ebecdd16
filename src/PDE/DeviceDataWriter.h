// The device data channel, writing side: stores a list in a PPD in the form that
// DeviceDataReader reads (see there): one zlib stream (zlib header and checksum, default
// window) cut into pieces of kMaxPieceBytes bytes, each piece base64-encoded into the
// attribute N followed by its number in four upper-case hexadecimal digits.
//
// Pieces of exactly 158 bytes are the most a piece may hold: the reader decodes each
// piece into a 159-byte buffer with room for a terminator, so 158 data bytes (212 base64
// characters) arrive whole and the round trip is exact.
//
// The print system produces these attributes on a real installation; this side exists so
// that sample and test printers can carry lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PDE/DeviceDataReader.h"

namespace halden::DeviceData {

// Whether `name` can name a list: 1 to kMaxListNameLength characters of letters, digits,
// '-', '_' and '.'.
bool isValidListName(std::string_view name);

// The base64 pieces of `listBytes` compressed into one zlib stream, at most `pieceBytes`
// (1 to kMaxPieceBytes) data bytes a piece.
std::vector<std::string> encodePieces(std::string_view listBytes, std::size_t pieceBytes);

// Answers ppdText with the list `name` holding `listBytes`: the attribute lines of an
// earlier list of that name (any attribute the reader would take for one of its pieces)
// are removed and the new lines take the place of the first of them, or go at the end
// of the text when there was none. Lines end as the PPD's first line ends.
// Answers nullopt with *error set for an invalid name, a list larger than
// kMaxBufferSize, or more pieces than the attribute names can number.
// `pieceBytes` below kMaxPieceBytes writes smaller pieces (tests of many pieces).
std::optional<std::string> putList(std::string_view ppdText, std::string_view name, std::string_view listBytes,
                                   std::string* error, std::size_t pieceBytes = kMaxPieceBytes);

}  // namespace halden::DeviceData
