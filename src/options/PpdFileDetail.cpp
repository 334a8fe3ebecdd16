// Keyword checks, string decoding and option lookup for PpdFile.
#include "options/PpdFile_p.h"

// libcups marks its PPD interface deprecated in favour of the destination API; the
// panel works on PPD handles the print dialog gives it, so the PPD interface is the one.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden::detail {
namespace {

bool isAscii(const char* s, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    }
    return true;
}

}  // namespace

bool isLookupKeyword(const std::string& keyword) {
    if (keyword.empty() || keyword.size() > kPpdMaxKeywordLength) return false;
    for (char c : keyword) {
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::optional<std::string> decodePpdString(const char* s, std::size_t maxLength, TextEncoding encoding) {
    if (!s) return std::nullopt;
    std::size_t length = strnlen(s, maxLength);
    // Every encoding of the table reads plain ASCII as itself, so the common case needs
    // no converter at all.
    if (isAscii(s, length)) return std::string(s, length);
    std::string_view bytes(s, length);
    switch (encoding) {
    case TextEncoding::ASCII:
        return std::nullopt;
    case TextEncoding::UTF8:
        if (!Encoding::isValidUtf8(bytes)) return std::nullopt;
        return std::string(bytes);
    default:
        return Encoding::decode(bytes, encoding);
    }
}

Value choiceValue(const ppd_option_t& option, const char* choice, std::size_t maxLength, TextEncoding encoding) {
    if (!choice) return Value();
    if (option.ui == PPD_UI_BOOLEAN) return Value(std::strncmp(choice, "True", maxLength) == 0);
    auto decoded = decodePpdString(choice, maxLength, encoding);
    if (!decoded) return Value();
    return Value(std::move(*decoded));
}

ppd_option_t* findOption(ppd_file_t* ppd, const std::string& mainKeyword) {
    if (!ppd || !isLookupKeyword(mainKeyword)) return nullptr;
    return ppdFindOption(ppd, mainKeyword.c_str());
}

}  // namespace halden::detail
