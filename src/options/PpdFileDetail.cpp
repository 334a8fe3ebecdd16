// Keyword checks, string decoding and option lookup for PpdFile.
#include "options/PpdFile_p.h"

// libcups marks its PPD interface deprecated in favour of the destination API; the
// panel works on PPD handles the print dialog gives it, so the PPD interface is the one.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden::detail {
bool isLookupKeyword(const std::string& keyword) {
    if (keyword.empty() || keyword.size() > kPpdMaxKeywordLength) return false;
    for (char c : keyword) {
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool isPlainText(std::string_view bytes, TextEncoding encoding) {
    // The high-bit test runs over the whole length without an early exit, so that it
    // vectorises.
    unsigned char high = 0;
    for (char c : bytes) high |= static_cast<unsigned char>(c);
    if (high < 0x80) return true;
    return encoding == TextEncoding::UTF8 && Encoding::isValidUtf8(bytes);
}

std::optional<std::string> convertText(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::ASCII || encoding == TextEncoding::UTF8) return std::nullopt;
    return Encoding::decode(bytes, encoding);
}

Value choiceValue(const ppd_option_t& option, const char* choice, std::size_t maxLength, TextEncoding encoding) {
    if (!choice) return Value();
    if (option.ui == PPD_UI_BOOLEAN) return Value(std::strncmp(choice, "True", maxLength) == 0);
    std::string_view bytes = ppdBytes(choice, maxLength);
    if (isPlainText(bytes, encoding)) return Value(std::string(bytes));
    auto decoded = convertText(bytes, encoding);
    if (!decoded) return Value();
    return Value(std::move(*decoded));
}

ppd_option_t* findOption(ppd_file_t* ppd, const std::string& mainKeyword) {
    if (!ppd || !isLookupKeyword(mainKeyword)) return nullptr;
    return ppdFindOption(ppd, mainKeyword.c_str());
}

}  // namespace halden::detail
