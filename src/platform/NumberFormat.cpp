#include "platform/NumberFormat.h"

#include <unicode/decimfmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/fmtable.h>

#include <memory>

namespace halden::NumberFormat {

std::optional<std::string> format(const Decimal& number, const std::string& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return std::nullopt;
    // The formatter adopts the symbols.
    icu::DecimalFormat formatter(icu::UnicodeString::fromUTF8(pattern), symbols.release(), status);
    if (U_FAILURE(status)) return std::nullopt;
    const std::string& text = number.text();
    icu::Formattable value(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString out;
    formatter.format(value, out, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string utf8;
    return out.toUTF8String(utf8);
}

}  // namespace halden::NumberFormat
