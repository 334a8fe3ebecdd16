// Text encodings through ICU. Every string inside the system is UTF-8; these convert at
// the edges (PPD strings, favourite files, byte measures of text fields).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halden {

enum class TextEncoding {
    ASCII,
    UTF8,
    MacRoman,        // the Mac legacy Western encoding (ICU "macintosh")
    MacJapanese,     // Shift JIS as the Mac reads it (ICU "Shift_JIS")
    MacChineseSimp,  // the Mac simplified Chinese encoding, EUC-CN based (ICU "GB2312")
    CP850,           // DOS Latin 1
    CP932,           // Windows Japanese, with its NEC and IBM extensions
    CP936,           // Windows simplified Chinese (GBK), euro sign at 0x80
    CP949,           // Windows Korean
    CP950,           // Windows traditional Chinese (Big5)
    CP1252,          // Windows Western, with its characters at 0x80-0x9F
    EUCJP,
};

namespace Encoding {

// The ICU converter name used for an encoding.
const char* icuName(TextEncoding encoding);
// A short stable name for diagnostics and JSON ("UTF-8", "MacRoman", "CP932", ...).
const char* name(TextEncoding encoding);

// Decodes bytes strictly: nullopt when any byte sequence is invalid in the encoding.
std::optional<std::string> decode(std::string_view bytes, TextEncoding encoding);
// True when decode(bytes, encoding) answers bytes themselves (they need no conversion),
// as for ASCII text in most encodings; false when that is not known without converting.
bool decodesToItself(std::string_view bytes, TextEncoding encoding);
// Encodes UTF-8 text strictly: nullopt when a character cannot be represented (or the
// text is not valid UTF-8).
std::optional<std::string> encode(std::string_view utf8, TextEncoding encoding);
// Encodes UTF-8 text, replacing what cannot be represented by the encoding's substitute.
std::string encodeLossy(std::string_view utf8, TextEncoding encoding);

bool isValidUtf8(std::string_view bytes);
// The number of UTF-16 code units of a UTF-8 text (the platform's string length).
std::size_t utf16Length(std::string_view utf8);
// The code points of a UTF-8 text; an invalid byte sequence comes as U+FFFD.
std::u32string codePoints(std::string_view utf8);

// The local encoding of the preferred language: Japanese -> CP932, simplified Chinese ->
// CP936, traditional Chinese -> CP950, Korean -> CP949, others -> CP850.
TextEncoding localEncoding();
TextEncoding localEncodingForLanguage(const std::string& languageCode);

}  // namespace Encoding
}  // namespace halden
