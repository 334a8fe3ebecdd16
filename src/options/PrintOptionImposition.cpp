// Units, the paper size table, imposition (N-up and booklet), fitting, graphics
// treatment, magnification and crease order of PrintOptionConverter.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "options/PrintOptionConverter.h"
#include "options/PrintOptionConverter_p.h"
#include "platform/Decimal.h"

namespace halden {

namespace detail {

std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

}  // namespace detail

namespace {

using detail::hasOption;
using detail::hasOptionText;
using detail::optionText;

// ---- Paper sizes ----------------------------------------------------------------------

struct PaperSize {
    std::string_view name;
    int typeNum;
    long width;   // cep
    long height;  // cep
};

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

const PaperSize* findPaperSize(std::string_view name) {
    for (auto& size : kPaperSizes) {
        if (size.name == name) return &size;
    }
    return nullptr;
}

// The paper sizes whose finished sheet lies in landscape.
constexpr std::array<std::string_view, 20> kLandscapeSheets = {
    "A4LEF",     "B5LEF",         "80x100LEF", "85x110LEF", "A2LEF",    "B3LEF",        "A4Booklet",
    "B5Booklet", "A5Booklet",     "85x110Booklet", "A5LEF", "260x180",  "A6Booklet",    "B6Booklet",
    "16KaiLEF",  "260x190",       "Kikuban16LEF", "Kikuban8LEF", "Shirokuban16LEF", "Envkaku3LEF"};

// ---- N-up layouts -----------------------------------------------------------------------

// Pages across "_" pages down "_" sheet direction for each page count, and the page cell
// as a fraction of the sheet's long side L or short side S: {side, divisor}.
struct NupLayout {
    std::string_view numOfPages;
    std::string_view portrait;
    std::string_view landscape;
    char heightSide;
    int heightDivisor;
    char widthSide;
    int widthDivisor;
};

constexpr std::array<NupLayout, 5> kNupLayouts = {{
    {"2up", "2_1_Landscape", "1_2_Portrait", 'S', 1, 'L', 2},
    {"4up", "2_2_Portrait", "2_2_Landscape", 'L', 2, 'S', 2},
    {"8up", "4_2_Landscape", "2_4_Portrait", 'S', 2, 'L', 4},
    {"16up", "4_4_Portrait", "4_4_Landscape", 'L', 4, 'S', 4},
    {"32up", "8_4_Landscape", "4_8_Portrait", 'S', 4, 'L', 8},
}};

constexpr std::string_view kRightBindingLayout = "SaddleStiching2x1(RightBinding).json";
constexpr std::string_view kLeftBindingLayout = "SaddleStiching2x1(LeftBinding).json";

// The sheet's long and short side in cep: the custom size as it stands, or the named
// size from the table (0 for a name outside it).
struct Sheet {
    std::int64_t longSide = 0;
    std::int64_t shortSide = 0;
};

Sheet sheetOf(const Dict& dict) {
    std::string name = optionText(dict, "ChgPrintPaperSizeType");
    std::int64_t height = 0, width = 0;
    if (name == "Custom") {
        height = dict.get("ChgPrintPaperSizeLength").intValue();
        width = dict.get("ChgPrintPaperSizeWidth").intValue();
    } else if (auto* size = findPaperSize(name)) {
        height = size->height;
        width = size->width;
    }
    return {std::max(height, width), std::min(height, width)};
}

// A sheet whose size is known: a named size of the table or a custom size of two sides.
bool isKnown(const Sheet& sheet) { return sheet.shortSide > 0; }

std::string sideText(const Sheet& sheet, char side, int divisor) {
    return std::to_string((side == 'L' ? sheet.longSide : sheet.shortSide) / divisor);
}

std::vector<std::string> splitLayout(std::string_view layout) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = layout.find('_', start)) != std::string_view::npos; start = at + 1) {
        parts.emplace_back(layout.substr(start, at - start));
    }
    parts.emplace_back(layout.substr(start));
    return parts;
}

void removeAll(Dict& dict, std::initializer_list<const char*> keys) {
    for (auto* key : keys) dict.remove(key);
}

// An imposition without a known sheet size leaves its finished size out: a custom
// finished size of 0 x 0 is no size the print server can lay pages out on.
void removeFinishedSize(Dict& dict) {
    removeAll(dict, {"FinishFixedForm", "FinishedSizeName", "FinishedSizeHeight", "FinishedSizeWidth"});
}

// ---- Number printing --------------------------------------------------------------------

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
        char printed[64];
        std::snprintf(printed, sizeof printed, "%f", x);
        return roundedPrintedDecimal(printed, places);
    }
    auto decimal = Decimal::parse(detail::formatted("%f", x));
    return (decimal ? *decimal : Decimal::fromInteger(0)).roundedText(places);
}

// A single-precision number rounded half away from zero to an int ("%d"); values that
// are no finite number give 0, values beyond the range of int are held at its ends.
int roundedToInt(float x) {
    if (!std::isfinite(x)) return 0;
    float r = std::round(x);
    if (r >= 2147483647.0f) return 2147483647;
    if (r <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(r);
}

}  // namespace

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
    auto* size = findPaperSize(paperSizeName);
    if (!size) return std::nullopt;
    return Dict{{"width", std::to_string(size->width)},
                {"height", std::to_string(size->height)},
                {"typeNum", std::to_string(size->typeNum)}};
}

std::string PrintOptionConverter::getImpositionFinishedSheetDirection(const std::string& paperSizeName) {
    bool landscape = std::find(kLandscapeSheets.begin(), kLandscapeSheets.end(), paperSizeName) != kLandscapeSheets.end();
    return landscape ? "Landscape" : "Portrait";
}

// ---- Imposition -----------------------------------------------------------------------------

void PrintOptionConverter::convertToInternalImpositionKeyword(Dict& dict) {
    if (dict.empty()) return;

    // The mode: the print server's two entries become one choice of the pane.
    std::string mode = "Off";
    if (hasOption(dict, "ImpositionMode") && hasOption(dict, "ImpositionCustomMode")) {
        std::string impositionMode = optionText(dict, "ImpositionMode");
        std::string customMode = optionText(dict, "ImpositionCustomMode");
        if (impositionMode == "Template") {
            mode = "Template";
        } else if (impositionMode == "Job" && (customMode == "Nup" || customMode == "Booklet")) {
            mode = customMode;
        }
        dict.set("ImpositionMode_ImpositionCustomMode", mode);
        dict.remove("ImpositionMode");
        dict.remove("ImpositionCustomMode");
    }

    // The pane entries of the mode; the other mode's entries get their defaults.
    if (mode == "Nup") {
        std::string layout = optionText(dict, "LayoutRepeatX") + "_" + optionText(dict, "LayoutRepeatY") + "_" +
                             optionText(dict, "SheetDirection");
        std::string_view numOfPages = "2up";
        for (auto& row : kNupLayouts) {
            if (row.portrait == layout || row.landscape == layout) {
                numOfPages = row.numOfPages;
                break;
            }
        }
        dict.set("ImpositionNup_NumOfPages", numOfPages);
        dict.set("ImpositionBooklet_LayoutBaseFile", "Left");
        dict.set("ImpositionBooklet_CreepTotalOffset", "0.00");
    } else if (mode == "Booklet") {
        bool right = optionText(dict, "LayoutBaseFile") == kRightBindingLayout;
        dict.set("ImpositionBooklet_LayoutBaseFile", right ? "Right" : "Left");
        dict.set("ImpositionBooklet_CreepTotalOffset", convertCepToMm(Value(dict.get("BackMargin").intValue())));
        dict.set("ImpositionNup_NumOfPages", "2up");
    } else {
        dict.set("ImpositionNup_NumOfPages", "2up");
        dict.set("ImpositionBooklet_LayoutBaseFile", "Left");
        dict.set("ImpositionBooklet_CreepTotalOffset", "0.00");
    }

    removeAll(dict, {"LayoutRepeatX", "LayoutRepeatY", "LayoutBaseFile", "CreepSetting", "BackMargin",
                     "CreepTotalOffset", "CreepInitialOffsetX", "FinishSheetDirection", "FinishFixedForm",
                     "FinishedSizeName", "FinishedSizeHeight", "FinishedSizeWidth", "SheetDirection", "FixedForm",
                     "SheetSizeName", "SheetSizeHeight", "SheetSizeWidth"});
}

void PrintOptionConverter::convertToCanonicalImpositionKeyword(Dict& dict) {
    // The pane's mode becomes the print server's two entries.
    std::optional<std::string> mode;
    if (hasOption(dict, "ImpositionMode_ImpositionCustomMode")) {
        mode = optionText(dict, "ImpositionMode_ImpositionCustomMode");
        static constexpr std::array<std::array<std::string_view, 3>, 4> kModes = {{
            {"Off", "Off", "Advanced"},
            {"Template", "Template", "Advanced"},
            {"Nup", "Job", "Nup"},
            {"Booklet", "Job", "Booklet"},
        }};
        for (auto& row : kModes) {
            if (row[0] == *mode) {
                dict.set("ImpositionMode", row[1]);
                dict.set("ImpositionCustomMode", row[2]);
            }
        }
        dict.remove("ImpositionMode_ImpositionCustomMode");
    }
    std::string m = mode.value_or("");

    // Fitting from the pane of the mode.
    if (m == "Nup" && hasOption(dict, "ImpositionNup_Fitting")) {
        dict.set("Fitting", dict.get("ImpositionNup_Fitting"));
    } else if (m == "Booklet" && hasOption(dict, "ImpositionBooklet_Fitting")) {
        dict.set("Fitting", dict.get("ImpositionBooklet_Fitting"));
    } else {
        dict.set("Fitting", "False");
    }
    dict.remove("ImpositionNup_Fitting");
    dict.remove("ImpositionBooklet_Fitting");

    if (m == "Nup") {
        // N-up: the layout and the page cell follow the page count, the document's
        // direction and the sheet.
        std::string orientation = optionText(dict, "DocumentOrientation");
        std::string direction = (orientation == "Portrait" || orientation == "Landscape")
                                    ? orientation
                                    : getImpositionFinishedSheetDirection(optionText(dict, "ChgPrintPaperSizeType"));
        Sheet sheet = sheetOf(dict);
        std::string numOfPages = optionText(dict, "ImpositionNup_NumOfPages");
        for (auto& row : kNupLayouts) {
            if (row.numOfPages != numOfPages) continue;
            auto parts = splitLayout(direction == "Landscape" ? row.landscape : row.portrait);
            dict.set("LayoutRepeatX", parts[0]);
            dict.set("LayoutRepeatY", parts[1]);
            dict.set("SheetDirection", parts[2]);
            if (isKnown(sheet)) {
                dict.set("FinishedSizeHeight", sideText(sheet, row.heightSide, row.heightDivisor));
                dict.set("FinishedSizeWidth", sideText(sheet, row.widthSide, row.widthDivisor));
            }
            break;
        }
        dict.set("FinishSheetDirection", direction);
        if (isKnown(sheet)) {
            dict.set("FinishFixedForm", "Custom");
            dict.set("FinishedSizeName", "");
        } else {
            removeFinishedSize(dict);
        }
        dict.set("LayoutBaseFile", "NUp-1side.json");
        dict.set("ImpositionAutoDuplex", "False");
        convertImpositionSheetSize(dict);
        restoreDefaultSettigImpositionImpositionMode(dict, "Nup");
    } else if (m == "Booklet") {
        // Booklet: saddle stitching on the binding side, creep as back margin, the page
        // cell half the sheet.
        bool right = optionText(dict, "ImpositionBooklet_LayoutBaseFile") == "Right";
        dict.set("LayoutBaseFile", right ? kRightBindingLayout : kLeftBindingLayout);
        if (hasOptionText(dict, "ImpositionBooklet_CreepTotalOffset")) {
            dict.set("CreepSetting", "False");
            dict.set("BackMargin", convertMmToCep(dict.get("ImpositionBooklet_CreepTotalOffset")));
            dict.set("CreepTotalOffset", "0");
            dict.set("CreepInitialOffsetX", "0");
            dict.remove("ImpositionBooklet_CreepTotalOffset");
        }
        Sheet sheet = sheetOf(dict);
        std::string orientation = optionText(dict, "DocumentOrientation");
        if (orientation == "Portrait") dict.set("RotationAngle", "Rotate0");
        if (orientation == "Landscape") dict.set("RotationAngle", "Rotate90");
        dict.set("FinishSheetDirection", "Portrait");
        if (isKnown(sheet)) {
            dict.set("FinishFixedForm", "Custom");
            dict.set("FinishedSizeName", "");
            dict.set("FinishedSizeHeight", std::to_string(sheet.shortSide));
            dict.set("FinishedSizeWidth", std::to_string(sheet.longSide / 2));
        } else {
            removeFinishedSize(dict);
        }
        dict.set("SheetDirection", "Landscape");
        convertImpositionSheetSize(dict);
        restoreDefaultSettigImpositionImpositionMode(dict, "Booklet");
    } else {
        // No imposition: one page per sheet.
        dict.set("LayoutRepeatX", "1");
        dict.set("LayoutRepeatY", "1");
        dict.set("LayoutBaseFile", "Normal-1side.json");
        dict.set("SheetDirection", "Landscape");
        dict.set("CreepTotalOffset", "0");
        dict.set("BackMargin", "0");
    }

    removeAll(dict, {"ImpositionNup_NumOfPages", "ImpositionBooklet_LayoutBaseFile", "ImpositionBooklet_CreepTotalOffset"});
}

void PrintOptionConverter::convertImpositionSheetSize(Dict& dict) {
    if (!hasOption(dict, "ChgPrintPaperSizeType")) return;
    std::string name = optionText(dict, "ChgPrintPaperSizeType");
    if (name == "NoChange") return;
    dict.set("FixedForm", name);
    dict.set("SheetSizeName", "");
    bool custom = name == "Custom";
    dict.set("SheetSizeHeight", custom ? Value(optionText(dict, "ChgPrintPaperSizeLength")) : Value(""));
    dict.set("SheetSizeWidth", custom ? Value(optionText(dict, "ChgPrintPaperSizeWidth")) : Value(""));
}

void PrintOptionConverter::restoreDefaultSettigImpositionImpositionMode(Dict& dict, const std::string& impositionMode) {
    if (impositionMode == "Nup") {
        dict.set("FascicleMode", "None");
        dict.set("NumberOfFascicle", "16");
        dict.set("RotationAngle", "Rotate0");
    } else if (impositionMode == "Booklet") {
        dict.set("ImpositionAutoDuplex", "True");
        dict.set("NupLayout", "Z");
        dict.set("LayoutRepeatX", "1");
        dict.set("LayoutRepeatY", "1");
    }
}

// ---- Fitting, graphics treatment, magnification -------------------------------------------

void PrintOptionConverter::setupScaleToFitValue(Dict& dict) {
    if (!hasOption(dict, "ImpositionMode_ImpositionCustomMode") || !hasOption(dict, "Fitting")) return;
    std::string mode = optionText(dict, "ImpositionMode_ImpositionCustomMode");
    if (mode == "Nup") dict.set("ImpositionNup_Fitting", dict.get("Fitting"));
    if (mode == "Booklet") dict.set("ImpositionBooklet_Fitting", dict.get("Fitting"));
}

void PrintOptionConverter::saveScaleToFitValue(Dict& dict) {
    std::string mode = optionText(dict, "ImpositionMode_ImpositionCustomMode");
    if (mode == "Nup" && hasOption(dict, "ImpositionNup_Fitting")) {
        dict.set("Fitting", dict.get("ImpositionNup_Fitting"));
    } else if (mode == "Booklet" && hasOption(dict, "ImpositionBooklet_Fitting")) {
        dict.set("Fitting", dict.get("ImpositionBooklet_Fitting"));
    } else {
        dict.set("Fitting", "False");
    }
}

void PrintOptionConverter::convertToInternalGraphicsTreatmentEx(Dict& dict) {
    if (!hasOption(dict, "GraphicsTreatmentBase") || !hasOption(dict, "GraphicsTreatmentMode")) return;
    if (optionText(dict, "GraphicsTreatmentBase") == "System") {
        dict.set("GraphicsTreatmentEx", "System");
    } else {
        dict.set("GraphicsTreatmentEx", optionText(dict, "GraphicsTreatmentMode") == "Text" ? "JobText" : "JobImage");
    }
}

void PrintOptionConverter::convertToCanonicalGraphicsTreatmentEx(Dict& dict) {
    if (!hasOption(dict, "GraphicsTreatmentEx")) return;
    std::string ex = optionText(dict, "GraphicsTreatmentEx");
    bool job = ex == "JobImage" || ex == "JobText";
    dict.set("GraphicsTreatmentBase", job ? "Job" : "System");
    dict.set("GraphicsTreatmentMode", ex == "JobText" ? "Text" : "Image");
}

void PrintOptionConverter::convertToInternalMagnification(Dict& dict) {
    if (!hasOptionText(dict, "Magnification")) return;
    float percent = static_cast<float>(static_cast<double>(dict.get("Magnification").intValue()) / 10);
    dict.set("Magnification", detail::formatted("%.1f", static_cast<double>(percent)));
}

void PrintOptionConverter::convertToCanonicalMagnification(Dict& dict) {
    if (!hasOptionText(dict, "Magnification")) return;
    float percent = static_cast<float>(dict.get("Magnification").doubleValue());
    dict.set("Magnification", std::to_string(roundedToInt(percent * 10.0f)));
}

// ---- Crease order ---------------------------------------------------------------------------

void PrintOptionConverter::swapKeywordValueKey1Key2(Dict& dict, const std::string& key1, const std::string& key2) {
    const Value* a = dict.find(key1);
    const Value* b = dict.find(key2);
    if (!a || !b || a->isNone() || b->isNone()) return;
    Value first = *a;
    dict.set(key1, *b);
    dict.set(key2, std::move(first));
}

void PrintOptionConverter::swapCreaseKeyword(Dict& dict) {
    if (!hasOptionText(dict, "CreaseNum")) return;

    // Reverse the order of the first N creases.
    static constexpr std::array<std::array<std::pair<int, int>, 2>, 6> kExchanges = {{
        {},                          // 0
        {},                          // 1
        {{{1, 2}}},                  // 2
        {{{1, 3}}},                  // 3
        {{{1, 4}, {2, 3}}},          // 4
        {{{1, 5}, {2, 4}}},          // 5
    }};
    std::int64_t count = dict.get("CreaseNum").intValue();
    if (count >= 0 && count < static_cast<std::int64_t>(kExchanges.size())) {
        for (auto [i, j] : kExchanges[static_cast<std::size_t>(count)]) {
            if (i == 0) continue;
            for (const char* name : {"CreasePosition", "CreaseDirection", "CreasePressureLevel"}) {
                swapKeywordValueKey1Key2(dict, name + std::to_string(i), name + std::to_string(j));
            }
        }
    }

    // Count every position from the opposite edge. Positions beyond the paper length
    // come out negative rather than wrapped, so the step stays its own inverse.
    if (!hasOptionText(dict, "ChgPrintPaperSizeLength")) return;
    std::int64_t length = dict.get("ChgPrintPaperSizeLength").intValue();
    for (int i = 1; i <= 5; ++i) {
        std::string key = "CreasePosition" + std::to_string(i);
        if (!hasOptionText(dict, key)) continue;
        std::int64_t mirrored;
        if (__builtin_sub_overflow(length, dict.get(key).intValue(), &mirrored)) continue;
        dict.set(key, std::to_string(mirrored));
    }
}

}  // namespace halden
