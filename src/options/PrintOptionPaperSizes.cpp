// Units (cep, millimetres, magnification steps) and the paper size table of
// PrintOptionConverter.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "options/PrintOptionConverter.h"
#include "options/PrintOptionConverter_p.h"
#include "platform/Decimal.h"

namespace halden {

namespace {

using detail::PaperSize;

// The paper sizes of ChgPrintPaperSizeType, by type number. "LEF" and "Booklet" are the
// landscape placements of a size, "SEF" the portrait ones; "85x110" and the like are in
// tenths of an inch.
constexpr PaperSize kPaperSizes[] = {
    {"A3", 1, 168378, 238111},
    {"A4LEF", 2, 168378, 119056},
    {"A4SEF", 3, 119056, 168378},
    {"A5", 4, 83906, 119056},
    {"B4", 5, 145701, 206363},
    {"B5LEF", 6, 145701, 103182},
    {"B5SEF", 7, 103182, 145701},
    {"B6", 8, 72567, 103182},
    {"80x100LEF", 10, 144001, 115201},
    {"80x100SEF", 11, 115201, 144001},
    {"85x110LEF", 12, 158401, 122401},
    {"85x110SEF", 13, 122401, 158401},
    {"85x130", 14, 122401, 187201},
    {"85x140", 15, 122401, 201601},
    {"110x170", 16, 158401, 244801},
    {"120x180", 17, 172801, 259201},
    {"126x177", 18, 181418, 255119},
    {"Hagaki", 19, 56693, 83906},
    {"DoublePostcardSEF", 22, 83906, 113386},
    {"A2LEF", 30, 336756, 238111},
    {"B3LEF", 38, 291969, 206363},
    {"A4Booklet", 49, 168378, 119056},
    {"B5Booklet", 50, 145701, 103182},
    {"A5Booklet", 51, 119056, 83906},
    {"85x110Booklet", 52, 158401, 122401},
    {"A5LEF", 53, 119056, 83906},
    {"130x180", 57, 187201, 259201},
    {"A6", 62, 59528, 83906},
    {"126x192", 65, 181418, 276332},
    {"260x180", 66, 374401, 259201},
    {"130x190", 67, 187201, 273601},
    {"Envchou3SEF", 68, 68032, 133229},
    {"A6Booklet", 71, 83906, 59528},
    {"B6Booklet", 72, 103182, 72567},
    {"8Kai", 76, 151371, 219969},
    {"16KaiLEF", 77, 151371, 109985},
    {"Envkaku2SEF", 78, 136063, 188221},
    {"16Kai", 79, 109985, 151371},
    {"8KaiC", 82, 153071, 221103},
    {"16KaiC", 83, 110552, 153071},
    {"16KaiLEFC", 84, 153071, 110552},
    {"Envkaku20", 88, 129827, 183686},
    {"Envkaku6", 89, 91843, 129827},
    {"260x190", 104, 374401, 273601},
    {"Kikuban16LEF", 106, 132662, 90142},
    {"Kikuban16SEF", 107, 90142, 132662},
    {"Kikuban8LEF", 108, 180284, 132662},
    {"Kikuban8SEF", 109, 132662, 180284},
    {"Kikuban4SEF", 110, 180284, 265890},
    {"Shirokuban16LEF", 111, 154205, 111686},
    {"Shirokuban16SEF", 112, 111686, 154205},
    {"Shirokuban8SEF", 113, 154205, 223371},
    {"Envkaku1SEF", 114, 153071, 216567},
    {"Envkaku3LEF", 115, 157040, 122457},
    {"Envkaku3SEF", 116, 122457, 157040},
    {"Envyou2SEF", 117, 64630, 91843},
    {"Envyou3SEF", 118, 55560, 83906},
    {"Envyou4SEF", 119, 59528, 133229},
    {"Envyouchou3LEF", 120, 133229, 68032},
    {"Envyouchou3SEF", 121, 68032, 133229},
    {"Envkaku7SEF", 129, 80504, 116221},
    {"Envkaku8SEF", 130, 67465, 111686},
    {"Envyou6SEF", 131, 55560, 107717},
    {"Envchou1SEF", 133, 80504, 188221},
    {"Envchou2SEF", 134, 67465, 157040},
};


// The paper sizes whose finished sheet lies in landscape.
constexpr std::array<std::string_view, 20> kLandscapeSheets = {
    "A4LEF",     "B5LEF",         "80x100LEF", "85x110LEF", "A2LEF",    "B3LEF",        "A4Booklet",
    "B5Booklet", "A5Booklet",     "85x110Booklet", "A5LEF", "260x180",  "A6Booklet",    "B6Booklet",
    "16KaiLEF",  "260x190",       "Kikuban16LEF", "Kikuban8LEF", "Shirokuban16LEF", "Envkaku3LEF"};

// Below this magnitude "%f" prints at most 31 + 6 digits, fewer than a Decimal keeps, so
// rounding the printed digits themselves gives what the Decimal would.
constexpr double kPrintedDigitsExactBelow = 1e31;

// The printed form of a number (as "%f" gives it: sign, integer digits, "." and six
// fraction digits) rounded half away from zero to places (0 to 5) fraction digits, with
// no sign on a result of zero.
std::string roundedPrintedDecimal(std::string_view printed, int places) {
    const bool negative = !printed.empty() && printed.front() == '-';
    if (negative) printed.remove_prefix(1);
    const std::size_t point = printed.find('.');
    std::string digits(printed.substr(0, point));
    digits.append(printed.substr(point + 1, static_cast<std::size_t>(places)));
    if (printed[point + 1 + static_cast<std::size_t>(places)] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    const std::size_t integerEnd = digits.size() - static_cast<std::size_t>(places);
    std::size_t first = 0;
    while (first + 1 < integerEnd && digits[first] == '0') ++first;
    std::string out;
    if (negative && digits.find_first_not_of('0') != std::string::npos) out.push_back('-');
    out.append(digits, first, integerEnd - first);
    if (places > 0) {
        out.push_back('.');
        out.append(digits, integerEnd, std::string::npos);
    }
    return out;
}

// x printed with "%f", read back as a decimal number and rounded half away from zero.
// A value that is no finite number counts as 0.
std::string roundedAfterPrinting(double x, int places) {
    if (!std::isfinite(x)) x = 0;
    if (places >= 0 && places < 6 && std::fabs(x) < kPrintedDigitsExactBelow) {
        return roundedPrintedDecimal(detail::fixedText(x, 6), places);
    }
    auto decimal = Decimal::parse(detail::formatted("%f", x));
    return (decimal ? *decimal : Decimal::fromInteger(0)).roundedText(places);
}

}  // namespace

namespace detail {

const PaperSize* findPaperSize(std::string_view name) {
    for (auto& size : kPaperSizes) {
        if (size.name == name) return &size;
    }
    return nullptr;
}

}  // namespace detail

// ---- Units ----------------------------------------------------------------------------------

std::string PrintOptionConverter::convertCepToMm(const Value& cep) {
    return roundedAfterPrinting(cep.doubleValue() * 25.4 / 14400, 2);
}

std::string PrintOptionConverter::convertMmToCep(const Value& mm) {
    return roundedAfterPrinting(mm.doubleValue() * 14400 / 25.4, 0);
}

std::string PrintOptionConverter::convertTeskToMag(const Value& tesk) {
    return roundedAfterPrinting(static_cast<double>(tesk.intValue()) / 10 + 100, 1);
}

std::string PrintOptionConverter::convertMagToTesk(const Value& mag) {
    auto rounded = Decimal::parse(roundedAfterPrinting((mag.doubleValue() - 100) * 10, 1));
    return rounded ? rounded->truncatedText() : "0";
}

// ---- Paper sizes ----------------------------------------------------------------------------

std::optional<Dict> PrintOptionConverter::getCepSizeFromPaperSizeType(const std::string& paperSizeName) {
    auto* size = detail::findPaperSize(paperSizeName);
    if (!size) return std::nullopt;
    return Dict{{"width", std::to_string(size->width)},
                {"height", std::to_string(size->height)},
                {"typeNum", std::to_string(size->typeNum)}};
}

std::string PrintOptionConverter::getImpositionFinishedSheetDirection(const std::string& paperSizeName) {
    bool landscape = std::find(kLandscapeSheets.begin(), kLandscapeSheets.end(), paperSizeName) != kLandscapeSheets.end();
    return landscape ? "Landscape" : "Portrait";
}

}  // namespace halden
