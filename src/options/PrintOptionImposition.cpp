// Imposition (N-up and booklet), fitting, graphics treatment, magnification and crease
// order of PrintOptionConverter.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "options/PrintOptionConverter.h"
#include "options/PrintOptionConverter_p.h"

namespace halden {

namespace detail {

// The buffer holds the longest double, 309 integer digits with sign and point, at up to 89
// fraction digits. A longer result makes to_chars report an error, and formatted, which sizes its
// own string, takes over.
std::string fixedText(double x, int precision) {
    // Conversions with a precision write what printf writes in the "C" locale.
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, precision);
    if (ec != std::errc()) return formatted("%.*f", precision, x);
    return std::string(text, end);
}

// Formats in two passes: the first call only measures, the second writes into a string of exactly
// that length. A format error (negative size) or empty output gives an empty string.
std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call uses up args, so the writing call needs its own copy, taken beforehand.
    va_copy(again, args);
    int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // The extra byte is for the terminator, which lands on the string's own closing null.
    if (size > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

}  // namespace detail

namespace {

using detail::hasOption;
using detail::hasOptionText;
using detail::optionText;

// ---- N-up layouts -----------------------------------------------------------------------

// Pages across "_" pages down "_" sheet direction for each page count, and the page cell
// as a fraction of the sheet's long side L or short side S: {side, divisor}.
struct NupLayout {
    std::string_view numOfPages;
    std::string_view portrait;
    std::string_view landscape;
    // The cell is the same for both directions. With A4 (L 168378, S 119056), "2up" gives height
    // S/1 = 119056 and width L/2 = 84189.
    char heightSide;
    int heightDivisor;
    char widthSide;
    int widthDivisor;
};

// Each layout text occurs once in the table, so a text leads back to exactly one page count. Each
// text needs two underscores, because the N-up branch reads three parts from it.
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
    } else if (auto* size = detail::findPaperSize(name)) {
        height = size->height;
        width = size->width;
    }
    // Sorting the sides makes placement irrelevant: A4LEF and A4SEF both give 168378 by 119056.
    // The short side is positive only when both sides are, which is what isKnown relies on.
    return {std::max(height, width), std::min(height, width)};
}

// A sheet whose size is known: a named size of the table or a custom size of two sides.
bool isKnown(const Sheet& sheet) { return sheet.shortSide > 0; }

// The division drops any remainder: half the long side of A3 is 238111 / 2 = 119055.
std::string sideText(const Sheet& sheet, char side, int divisor) {
    return std::to_string((side == 'L' ? sheet.longSide : sheet.shortSide) / divisor);
}

// Cuts at each underscore, so "2_1_Landscape" gives "2", "1" and "Landscape". A text without an
// underscore comes back as one part.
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

// A single-precision number rounded half away from zero to an int ("%d"); values that
// are no finite number give 0, values beyond the range of int are held at its ends.
int roundedToInt(float x) {
    if (!std::isfinite(x)) return 0;
    float r = std::round(x);
    // As a float, 2147483647 becomes 2147483648, so this comparison catches the first value that
    // no longer fits. Without the two checks the cast below would be undefined for large values.
    if (r >= 2147483647.0f) return 2147483647;
    if (r <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(r);
}

}  // namespace

// ---- Imposition -----------------------------------------------------------------------------

void PrintOptionConverter::convertToInternalImpositionKeyword(Dict& dict) {
    // An empty dictionary stays empty instead of being filled with the defaults below.
    if (dict.empty()) return;

    // The mode: the print server's two entries become one choice of the pane.
    std::string mode = "Off";
    // Both entries are needed to tell the mode. If one is missing, no mode entry is written and
    // the pane entries get the defaults of "Off".
    if (hasOption(dict, "ImpositionMode") && hasOption(dict, "ImpositionCustomMode")) {
        std::string impositionMode = optionText(dict, "ImpositionMode");
        std::string customMode = optionText(dict, "ImpositionCustomMode");
        if (impositionMode == "Template") {
            // "Template" counts whatever the custom mode says, while "Job" needs "Nup" or
            // "Booklet" beside it; other pairs stay "Off".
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
        // Joins the three entries into the form the table uses: 2, 1 and Landscape become
        // "2_1_Landscape", which means "2up". A layout outside the table keeps the "2up" set
        // below.
        std::string layout = optionText(dict, "LayoutRepeatX") + "_" + optionText(dict, "LayoutRepeatY") + "_" +
                             optionText(dict, "SheetDirection");
        std::string_view numOfPages = "2up";
        for (auto& row : kNupLayouts) {
            // Either direction identifies the page count: "2_1_Landscape" and "1_2_Portrait" are
            // both "2up".
            if (row.portrait == layout || row.landscape == layout) {
                numOfPages = row.numOfPages;
                break;
            }
        }
        dict.set("ImpositionNup_NumOfPages", numOfPages);
        dict.set("ImpositionBooklet_LayoutBaseFile", "Left");
        dict.set("ImpositionBooklet_CreepTotalOffset", "0.00");
    } else if (mode == "Booklet") {
        // Only the exact right binding name gives "Right"; another or missing layout file gives
        // "Left".
        bool right = optionText(dict, "LayoutBaseFile") == kRightBindingLayout;
        dict.set("ImpositionBooklet_LayoutBaseFile", right ? "Right" : "Left");
        // Creep is shown in millimetres with two decimals: 567 cep * 25.4 / 14400 is 1.000125,
        // shown as "1.00".
        dict.set("ImpositionBooklet_CreepTotalOffset", convertCepToMm(Value(dict.get("BackMargin").intValue())));
        dict.set("ImpositionNup_NumOfPages", "2up");
    } else {
        dict.set("ImpositionNup_NumOfPages", "2up");
        dict.set("ImpositionBooklet_LayoutBaseFile", "Left");
        dict.set("ImpositionBooklet_CreepTotalOffset", "0.00");
    }

    // This has to come after the branches above, which still read the repeats, the sheet
    // direction, the layout file and the back margin. The paper size type and Fitting are kept,
    // since the sheet size and setupScaleToFitValue depend on them.
    removeAll(dict, {"LayoutRepeatX", "LayoutRepeatY", "LayoutBaseFile", "CreepSetting", "BackMargin",
                     "CreepTotalOffset", "CreepInitialOffsetX", "FinishSheetDirection", "FinishFixedForm",
                     "FinishedSizeName", "FinishedSizeHeight", "FinishedSizeWidth", "SheetDirection", "FixedForm",
                     "SheetSizeName", "SheetSizeHeight", "SheetSizeWidth"});
}

// Rebuilds the print server's entries from the pane's choice, the document orientation and the
// paper size. The pane entries serve as input throughout and are dropped once used.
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
        // A mode outside the table leaves both print server entries as they were, though the
        // pane's entry is still removed.
        for (auto& row : kModes) {
            if (row[0] == *mode) {
                dict.set("ImpositionMode", row[1]);
                dict.set("ImpositionCustomMode", row[2]);
            }
        }
        dict.remove("ImpositionMode_ImpositionCustomMode");
    }
    // The entry itself is gone by now, so the branches below work on this copy; a missing mode
    // becomes an empty text and takes the last branch.
    std::string m = mode.value_or("");

    // Fitting from the pane of the mode.
    if (m == "Nup" && hasOption(dict, "ImpositionNup_Fitting")) {
        dict.set("Fitting", dict.get("ImpositionNup_Fitting"));
    } else if (m == "Booklet" && hasOption(dict, "ImpositionBooklet_Fitting")) {
        dict.set("Fitting", dict.get("ImpositionBooklet_Fitting"));
    } else {
        // Overwrites a Fitting already present, so a value from an earlier mode does not carry
        // over.
        dict.set("Fitting", "False");
    }
    dict.remove("ImpositionNup_Fitting");
    dict.remove("ImpositionBooklet_Fitting");

    if (m == "Nup") {
        // N-up: the layout and the page cell follow the page count, the document's
        // direction and the sheet.
        std::string orientation = optionText(dict, "DocumentOrientation");
        // The document's own direction comes first. For another or missing orientation the paper
        // decides: A4LEF gives "Landscape", A4SEF "Portrait".
        std::string direction = (orientation == "Portrait" || orientation == "Landscape")
                                    ? orientation
                                    : getImpositionFinishedSheetDirection(optionText(dict, "ChgPrintPaperSizeType"));
        Sheet sheet = sheetOf(dict);
        std::string numOfPages = optionText(dict, "ImpositionNup_NumOfPages");
        for (auto& row : kNupLayouts) {
            if (row.numOfPages != numOfPages) continue;
            // A portrait document with "2up" takes "2_1_Landscape": two pages across, one down, on
            // a landscape sheet.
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
        // Uses the same condition as the cell size above, so "Custom" is not announced for an
        // unknown sheet.
        if (isKnown(sheet)) {
            dict.set("FinishFixedForm", "Custom");
            dict.set("FinishedSizeName", "");
        } else {
            removeFinishedSize(dict);
        }
        dict.set("LayoutBaseFile", "NUp-1side.json");
        dict.set("ImpositionAutoDuplex", "False");
        convertImpositionSheetSize(dict);
        // Also sets RotationAngle to "Rotate0", so an N-up job drops an earlier rotation.
        restoreDefaultSettigImpositionImpositionMode(dict, "Nup");
    } else if (m == "Booklet") {
        // Booklet: saddle stitching on the binding side, creep as back margin, the page
        // cell half the sheet.
        bool right = optionText(dict, "ImpositionBooklet_LayoutBaseFile") == "Right";
        dict.set("LayoutBaseFile", right ? kRightBindingLayout : kLeftBindingLayout);
        // Without a creep text the existing creep and margin entries stay as they are.
        if (hasOptionText(dict, "ImpositionBooklet_CreepTotalOffset")) {
            dict.set("CreepSetting", "False");
            // Reverses the conversion to millimetres: "1.00" gives 14400 / 25.4 = 566.93, rounded
            // to "567".
            dict.set("BackMargin", convertMmToCep(dict.get("ImpositionBooklet_CreepTotalOffset")));
            dict.set("CreepTotalOffset", "0");
            dict.set("CreepInitialOffsetX", "0");
            dict.remove("ImpositionBooklet_CreepTotalOffset");
        }
        Sheet sheet = sheetOf(dict);
        std::string orientation = optionText(dict, "DocumentOrientation");
        // Another orientation keeps the existing RotationAngle. The booklet defaults set further
        // down do not touch this entry, so the angle chosen here lasts.
        if (orientation == "Portrait") dict.set("RotationAngle", "Rotate0");
        if (orientation == "Landscape") dict.set("RotationAngle", "Rotate90");
        dict.set("FinishSheetDirection", "Portrait");
        if (isKnown(sheet)) {
            dict.set("FinishFixedForm", "Custom");
            dict.set("FinishedSizeName", "");
            // Half of a landscape sheet is a portrait page: A4 gives height 119056 and width
            // 168378 / 2 = 84189.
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
        // "Template", "Off", an unlisted mode and a missing mode all end up here.
        dict.set("LayoutRepeatY", "1");
        dict.set("LayoutBaseFile", "Normal-1side.json");
        dict.set("SheetDirection", "Landscape");
        dict.set("CreepTotalOffset", "0");
        dict.set("BackMargin", "0");
    }

    // Comes last because the branches above read the page count, the binding side and the creep
    // from these entries.
    removeAll(dict, {"ImpositionNup_NumOfPages", "ImpositionBooklet_LayoutBaseFile", "ImpositionBooklet_CreepTotalOffset"});
}

// Copies the chosen paper into the sheet entries. With no paper type, or with "NoChange", the
// existing sheet entries stay untouched.
void PrintOptionConverter::convertImpositionSheetSize(Dict& dict) {
    if (!hasOption(dict, "ChgPrintPaperSizeType")) return;
    std::string name = optionText(dict, "ChgPrintPaperSizeType");
    if (name == "NoChange") return;
    dict.set("FixedForm", name);
    dict.set("SheetSizeName", "");
    bool custom = name == "Custom";
    // Only a custom sheet carries its sides. A named one is identified by FixedForm, and its sides
    // are emptied so that old custom numbers do not linger beside the name.
    dict.set("SheetSizeHeight", custom ? Value(optionText(dict, "ChgPrintPaperSizeLength")) : Value(""));
    dict.set("SheetSizeWidth", custom ? Value(optionText(dict, "ChgPrintPaperSizeWidth")) : Value(""));
}

// Writes fixed values for entries that depend only on the mode, replacing what was there. Modes
// other than "Nup" and "Booklet" change nothing.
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
    // Needs the combined mode entry, so convertToInternalImpositionKeyword has to run first when
    // starting from print server entries. Fitting itself stays in place.
    if (!hasOption(dict, "ImpositionMode_ImpositionCustomMode") || !hasOption(dict, "Fitting")) return;
    std::string mode = optionText(dict, "ImpositionMode_ImpositionCustomMode");
    if (mode == "Nup") dict.set("ImpositionNup_Fitting", dict.get("Fitting"));
    if (mode == "Booklet") dict.set("ImpositionBooklet_Fitting", dict.get("Fitting"));
}

// Makes the same choice of Fitting as convertToCanonicalImpositionKeyword, but leaves the mode and
// both pane entries in the dictionary.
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
        // Any mode but "Text" counts as image; under the "System" base the mode is not looked at.
        dict.set("GraphicsTreatmentEx", optionText(dict, "GraphicsTreatmentMode") == "Text" ? "JobText" : "JobImage");
    }
}

void PrintOptionConverter::convertToCanonicalGraphicsTreatmentEx(Dict& dict) {
    if (!hasOption(dict, "GraphicsTreatmentEx")) return;
    std::string ex = optionText(dict, "GraphicsTreatmentEx");
    // Values other than the two job ones fall back to "System", and the mode is then written as
    // "Image".
    bool job = ex == "JobImage" || ex == "JobText";
    dict.set("GraphicsTreatmentBase", job ? "Job" : "System");
    dict.set("GraphicsTreatmentMode", ex == "JobText" ? "Text" : "Image");
}

void PrintOptionConverter::convertToInternalMagnification(Dict& dict) {
    if (!hasOptionText(dict, "Magnification")) return;
    // The stored number counts tenths of a percent: 1005 becomes "100.5".
    float percent = static_cast<float>(static_cast<double>(dict.get("Magnification").intValue()) / 10);
    dict.set("Magnification", detail::formatted("%.1f", static_cast<double>(percent)));
}

void PrintOptionConverter::convertToCanonicalMagnification(Dict& dict) {
    if (!hasOptionText(dict, "Magnification")) return;
    float percent = static_cast<float>(dict.get("Magnification").doubleValue());
    // Rounds because a value such as 64.7 has no exact binary form and its product may fall just
    // below 647. The result replaces the input under the same key, so a second run would multiply
    // by ten again.
    dict.set("Magnification", std::to_string(roundedToInt(percent * 10.0f)));
}

// ---- Crease order ---------------------------------------------------------------------------

void PrintOptionConverter::swapKeywordValueKey1Key2(Dict& dict, const std::string& key1, const std::string& key2) {
    const Value* a = dict.find(key1);
    const Value* b = dict.find(key2);
    // Swaps only when both values exist, so a lone value is not moved to the other key.
    if (!a || !b || a->isNone() || b->isNone()) return;
    // The pointer a refers to the entry that the next line overwrites, so its value is copied
    // first.
    Value first = *a;
    dict.set(key1, *b);
    dict.set(key2, std::move(first));
}

// Describes the creases as seen from the opposite paper edge. With length 1000, positions 100,
// 300, 800 are reversed to 800, 300, 100 and then mirrored to 200, 700, 900, so they ascend again.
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
    // Counts outside 0 to 5 skip the exchange, but the positions are still mirrored below.
    if (count >= 0 && count < static_cast<std::int64_t>(kExchanges.size())) {
        for (auto [i, j] : kExchanges[static_cast<std::size_t>(count)]) {
            // Unfilled pairs of the table are zero, and creases are numbered from 1, so zero marks
            // an unused slot.
            if (i == 0) continue;
            // Position, direction and pressure move together so that each crease keeps its own
            // settings.
            for (const char* name : {"CreasePosition", "CreaseDirection", "CreasePressureLevel"}) {
                swapKeywordValueKey1Key2(dict, name + std::to_string(i), name + std::to_string(j));
            }
        }
    }

    // Count every position from the opposite edge. Positions beyond the paper length
    // come out negative rather than wrapped, so the step stays its own inverse.
    if (!hasOptionText(dict, "ChgPrintPaperSizeLength")) return;
    std::int64_t length = dict.get("ChgPrintPaperSizeLength").intValue();
    // Goes through all five positions, whatever CreaseNum says.
    for (int i = 1; i <= 5; ++i) {
        std::string key = "CreasePosition" + std::to_string(i);
        if (!hasOptionText(dict, key)) continue;
        std::int64_t mirrored;
        // A difference that does not fit 64 bits leaves that position unchanged.
        if (__builtin_sub_overflow(length, dict.get(key).intValue(), &mirrored)) continue;
        dict.set(key, std::to_string(mirrored));
    }
}

}  // namespace halden
