// The canonical and internal forms of the print option dictionary: the two step lists
// of PrintOptionConverter and the tables of the options whose shape differs between
// the forms (punch, staple, page order).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "Common/Util/EncDec.h"
#include "options/PrintOptionConverter.h"
#include "options/PrintOptionConverter_p.h"
#include "platform/SystemLog.h"
#include "platform/TextEncoding.h"
#include "platform/UserInfo.h"

namespace halden {

namespace {

using detail::hasOption;
using detail::hasOptionText;
using detail::optionText;

// ---- Option tables ----------------------------------------------------------------------

// Punch positions and the hole counts each accepts; the internal value runs position
// and holes together ("LeftHoles2"), anything else is "None".
struct PunchPosition {
    std::string_view position;
    bool acceptsMulti;
};
constexpr std::array<PunchPosition, 5> kPunchPositions = {{
    {"Left", true}, {"Right", true}, {"Top", true}, {"Bottom", true}, {"MixSize", false}}};
constexpr std::array<std::string_view, 4> kPunchHoles = {"Holes2", "Holes3", "Holes4", "HolesMulti"};

bool punchAccepts(const PunchPosition& p, std::string_view holes) {
    return std::find(kPunchHoles.begin(), kPunchHoles.end(), holes) != kPunchHoles.end() &&
           (p.acceptsMulti || holes != "HolesMulti");
}

std::string joinPunch(const std::string& punch, const std::string& holes) {
    for (auto& p : kPunchPositions) {
        if (p.position == punch && punchAccepts(p, holes)) return punch + holes;
    }
    return "None";
}

std::pair<std::string, std::string> splitPunch(const std::string& joined) {
    for (auto& p : kPunchPositions) {
        if (joined.compare(0, p.position.size(), p.position) != 0) continue;
        std::string holes = joined.substr(p.position.size());
        if (punchAccepts(p, holes)) return {std::string(p.position), holes};
    }
    return {"None", "None"};
}

// Staple positions: corner and edge positions keep their mechanism in the internal
// value; centre, saddle and four-staple positions staple only.
constexpr std::array<std::string_view, 10> kCornerEdgeStaples = {
    "TopLeftCorner", "TopRightCorner", "BottomLeftCorner", "BottomRightCorner", "MixSizeCorner",
    "TopEdge",       "BottomEdge",     "LeftEdge",         "RightEdge",         "MixSizeEdge"};
constexpr std::array<std::string_view, 11> kCentreStaples = {
    "SaddleInside", "SaddleOutside", "Saddle",      "TopCenter",  "BottomCenter", "LeftCenter",
    "RightCenter",  "TopEdge4",      "BottomEdge4", "LeftEdge4", "RightEdge4"};
constexpr std::array<std::string_view, 2> kStapleMechanisms = {"UseStaple", "Stapleless"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::string joinStaple(const std::string& mode, const std::string& mechanism) {
    if (contains(kCornerEdgeStaples, mode) && contains(kStapleMechanisms, mechanism)) return mode + mechanism;
    if (contains(kCentreStaples, mode) && mechanism == "UseStaple") return mode;
    return "None";
}

std::pair<std::string, std::string> splitStaple(const std::string& joined) {
    if (joined == "None") return {"None", "UseStaple"};
    for (auto mechanism : kStapleMechanisms) {
        if (joined.size() <= mechanism.size() || joined.compare(joined.size() - mechanism.size(), mechanism.size(), mechanism) != 0) {
            continue;
        }
        std::string mode = joined.substr(0, joined.size() - mechanism.size());
        if (contains(kCornerEdgeStaples, mode)) return {mode, std::string(mechanism)};
    }
    if (contains(kCentreStaples, joined)) return {joined, "UseStaple"};
    return {"None", "None"};
}

// Page order: internal value <-> {PageOrder, OutputMode}.
struct PageOrderRow {
    std::string_view joined, pageOrder, outputMode;
};
constexpr std::array<PageOrderRow, 4> kPageOrders = {{
    {"FaceDown", "Normal", "FaceDown"},
    {"FaceUp", "Normal", "FaceUp"},
    {"FaceDownReverse", "Reverse", "FaceDown"},
    {"FaceUpReverse", "Reverse", "FaceUp"},
}};

std::string joinPageOrder(const std::string& pageOrder, const std::string& outputMode) {
    std::string_view joined = "FaceDown";
    for (auto& row : kPageOrders) {
        if (row.pageOrder == pageOrder && row.outputMode == outputMode) joined = row.joined;
    }
    return std::string(joined);
}

std::pair<std::string, std::string> splitPageOrder(const std::string& joined) {
    std::string_view pageOrder = "Normal", outputMode = "FaceUp";
    for (auto& row : kPageOrders) {
        if (row.joined == joined) {
            pageOrder = row.pageOrder;
            outputMode = row.outputMode;
        }
    }
    return {std::string(pageOrder), std::string(outputMode)};
}

// The tray options and the stacker type option each derives.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTrayStackerTypes = {{
    {"QVInputSlot", "StkType"},
    {"BlankPapersFrontTray", "BlankPapersFrontStkType"},
    {"BlankPapersBackTray", "BlankPapersBackStkType"},
    {"SeparatorsTray", "SeparatorsStkType"},
    {"Imposition1stTray", "Imposition1stStkType"},
    {"CoverPageTray", "CoverPageStkType"},
}};

// ---- Key lists --------------------------------------------------------------------------

constexpr const char* kPaperTypeShort = "PaperType_MediaTypeTabbed";
constexpr const char* kPaperTypeLong =
    "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber";
constexpr const char* kPaperTypeBypass =
    "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
    "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";
constexpr std::array<const char*, 2> kSpecialTonerColors = {"SpTonerSpecifyColorFront_SpTonerColorFront",
                                                            "SpTonerSpecifyColorBack_SpTonerColorBack"};

// Lengths converted in both directions whatever the convert-custom flag says.
constexpr std::array<const char*, 10> kFinishingLengths = {
    "CreasePosition1", "CreasePosition2", "CreasePosition3", "CreasePosition4", "CreasePosition5",
    "TopAndTailTrimFinishSize", "TopAndTailTrimRearCutSize", "TopAndTailTrimFrontCutSize", "TrimmerFinishedSize",
    "TrimmerCutSize"};
constexpr std::array<const char*, 2> kCustomPaperLengths = {"ChgPrintPaperSizeLength", "ChgPrintPaperSizeWidth"};
constexpr std::array<const char*, 4> kFormPositions = {"ImpositionFormPositionWidth", "ImpositionFormPositionLength",
                                                       "FormPositionWidth", "FormPositionLength"};
constexpr std::array<const char*, 4> kPrintPositions = {"PrintPositionFrontWidth", "PrintPositionFrontLength",
                                                        "PrintPositionBackWidth", "PrintPositionBackLength"};
constexpr std::array<const char*, 4> kPrintPositionMags = {"PrintPositionFrontWidthMag", "PrintPositionFrontLengthMag",
                                                           "PrintPositionBackWidthMag", "PrintPositionBackLengthMag"};
constexpr std::array<const char*, 2> kLineWidths = {"HairLineWarningPoint", "MinimumLineWidthValue"};
constexpr std::array<const char*, 8> kTonerReplacements = {
    "SpTonerColorReplaceCyanFront", "SpTonerColorReplaceMagentaFront", "SpTonerColorReplaceYellowFront",
    "SpTonerColorReplaceBlackFront", "SpTonerColorReplaceCyanBack",    "SpTonerColorReplaceMagentaBack",
    "SpTonerColorReplaceYellowBack", "SpTonerColorReplaceBlackBack"};

// ---- Steps ----------------------------------------------------------------------------------

float singlePrecision(const Value& value) {
    if (auto* s = value.string()) return std::strtof(s->c_str(), nullptr);
    return static_cast<float>(value.doubleValue());
}

// A single-precision product rounded half away from zero, as "%d" prints it; what is no
// finite number gives 0 and the ends of int hold values beyond it.
std::string scaledToInteger(const Value& value, float factor) {
    float x = singlePrecision(value) * factor;
    if (!std::isfinite(x)) return "0";
    float r = std::round(x);
    if (r >= 2147483647.0f) return "2147483647";
    if (r <= -2147483648.0f) return "-2147483648";
    return std::to_string(static_cast<int>(r));
}

// The quotient in single precision, printed with that many fraction digits ("%.2f",
// "%05.3f": every such text is five characters or more, so the width adds nothing).
std::string scaledDown(const Value& value, double divisor, int places) {
    float x = static_cast<float>(static_cast<double>(value.intValue()) / divisor);
    return detail::fixedText(static_cast<double>(x), places);
}

std::string thousandthsToDecimal(const Value& v) { return scaledDown(v, 1000, 3); }
std::string hundredthsToDecimal(const Value& v) { return scaledDown(v, 100, 2); }
std::string decimalToThousandths(const Value& v) { return scaledToInteger(v, 1000.0f); }
std::string decimalToHundredths(const Value& v) { return scaledToInteger(v, 100.0f); }

// The two-way value steps: each converts the value of every listed key whose text is not
// empty, in place. The internal form walks the rows forwards, the canonical form walks
// them backwards; a row marked customOnly goes back only when custom values are
// converted (the convert-custom flag).
struct ValueStep {
    std::span<const char* const> keys;
    std::string (*toInternal)(const Value&);
    std::string (*toCanonical)(const Value&);
    bool customOnly;
};
const ValueStep kValueSteps[] = {
    // Lengths: cep in the canonical form, millimetres in the internal one.
    {kCustomPaperLengths, PrintOptionConverter::convertCepToMm, PrintOptionConverter::convertMmToCep, true},
    {kFormPositions, PrintOptionConverter::convertCepToMm, PrintOptionConverter::convertMmToCep, true},
    {kFinishingLengths, PrintOptionConverter::convertCepToMm, PrintOptionConverter::convertMmToCep, false},
    {kPrintPositions, PrintOptionConverter::convertCepToMm, PrintOptionConverter::convertMmToCep, true},
    // Magnifications: deviations in steps against percent.
    {kPrintPositionMags, PrintOptionConverter::convertTeskToMag, PrintOptionConverter::convertMagToTesk, true},
    // Line widths in thousandths and toner replacements in hundredths against decimals.
    {kLineWidths, thousandthsToDecimal, decimalToThousandths, false},
    {kTonerReplacements, hundredthsToDecimal, decimalToHundredths, false},
};

void convertEach(Dict& dict, std::span<const char* const> keys, std::string (*convert)(const Value&)) {
    for (const char* key : keys) {
        // One look-up per key: the converted value replaces the value in place. A value
        // has text when it is a non-empty string, a boolean or a number.
        Value* value = dict.find(key);
        if (!value) continue;
        const std::string* text = value->string();
        if (text ? text->empty() : !(value->isBoolean() || value->isNumber())) continue;
        *value = Value(convert(*value));
    }
}

// The options that are one choice in the internal form and two in the canonical one.
// Each row puts its keys at the end of the dictionary, so both directions walk the rows
// forwards to keep the order the forms have always had.
struct JoinedOption {
    const char* joined;
    const char* first;
    const char* second;
    std::string (*join)(const std::string&, const std::string&);
    std::pair<std::string, std::string> (*split)(const std::string&);
};
const JoinedOption kJoinedOptions[] = {
    {"Punch_PunchHoles", "Punch", "PunchHoles", joinPunch, splitPunch},
    {"StapleMode_StapleMechanism", "StapleMode", "StapleMechanism", joinStaple, splitStaple},
    {"PageOrder_new", "PageOrder", "OutputMode", joinPageOrder, splitPageOrder},
};

// Runs the password encoder or decoder over every non-empty password. A failure is logged
// (never the text) and stores what the codec left: the empty text when it gave nothing.
// Codec output that is not UTF-8 text is stored as the empty text as well.
void convertPasswords(Dict& dict, int (*codec)(const char*, char*, std::size_t), const char* errorLine) {
    for (const char* key : PrintOptionConverter::kPasswordKeys) {
        if (!hasOptionText(dict, key)) continue;
        std::string text = optionText(dict, key);
        std::vector<char> buffer(kEncDecBufferSize, '\0');
        if (codec(text.c_str(), buffer.data(), buffer.size()) != 0) SystemLog::log(errorLine);
        buffer.back() = '\0';
        auto result = Encoding::decode(std::string_view(buffer.data()), TextEncoding::UTF8);
        dict.set(key, result.value_or(""));
    }
}

}  // namespace

void PrintOptionConverter::convertToInternalPpdKeyword(Dict& dict) {
    // Creases in the pane's order, counted from the pane's edge.
    swapCreaseKeyword(dict);

    // Rendering profile: the pane's check box is on for every type but the profiles.
    if (hasOption(dict, "RenderingProfileType")) {
        std::string type = optionText(dict, "RenderingProfileType");
        dict.set("RenderingProfile", (type == "ICC" || type == "Measurement") ? "False" : "True");
    }

    // Punch, staple and page order each become one choice.
    for (const JoinedOption& option : kJoinedOptions) {
        if (!hasOption(dict, option.first) || !hasOption(dict, option.second)) continue;
        dict.set(option.joined, option.join(optionText(dict, option.first), optionText(dict, option.second)));
        dict.remove(option.first);
        dict.remove(option.second);
    }

    // Plain passwords.
    convertPasswords(dict, &decode, "###### decode error");

    // Paper type: with a weight value only type and tab are one choice.
    joinKeywordJoinedMainKeyword(dict, hasOption(dict, "MediaTypeWeightValue") ? kPaperTypeShort : kPaperTypeLong);
    joinKeywordJoinedMainKeyword(dict, kPaperTypeBypass);

    // Special toner colours as one choice; lengths, magnifications, line widths and toner
    // replacements in the pane's units.
    for (const char* joined : kSpecialTonerColors) joinKeywordJoinedMainKeyword(dict, joined);
    for (const ValueStep& step : kValueSteps) convertEach(dict, step.keys, step.toInternal);

    // Imposition, fitting, graphics treatment, magnification.
    convertToInternalImpositionKeyword(dict);
    setupScaleToFitValue(dict);
    convertToInternalGraphicsTreatmentEx(dict);
    convertToInternalMagnification(dict);
}

void PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(Dict& dict, bool convertCustomFlg) {
    // Fitting, graphics treatment, magnification.
    saveScaleToFitValue(dict);
    convertToCanonicalGraphicsTreatmentEx(dict);
    convertToCanonicalMagnification(dict);

    // Colour profiles the pane chose implicitly.
    std::string spotProfile = optionText(dict, "SpotColorCorrectionProfile");
    if (spotProfile == "Standard" || spotProfile == "UseOther") {
        dict.set("SpotColorCorrectionProfileType", "PrinterStandard");
    }
    if (hasOption(dict, "RenderingProfile")) {
        if (optionText(dict, "RenderingProfile") == "True") {
            dict.set("RenderingProfileType", "PrinterStandard");
        } else if (!hasOptionText(dict, "RenderingProfileName") &&
                   optionText(dict, "RenderingProfileType") == "PrinterStandard") {
            dict.set("RenderingProfileType", "ICC");
        }
        dict.remove("RenderingProfile");
    }

    // Stacker types: a stacker tray is named, every other tray described.
    for (auto [tray, stackerType] : kTrayStackerTypes) {
        std::string key(tray);
        if (!hasOptionText(dict, key)) continue;
        dict.set(stackerType, optionText(dict, key) == "TrayStk" ? "Name" : "Property");
    }

    // Punch, staple and page order back into their PPD options.
    for (const JoinedOption& option : kJoinedOptions) {
        if (!hasOption(dict, option.joined)) continue;
        auto [first, second] = option.split(optionText(dict, option.joined));
        dict.set(option.first, first);
        dict.set(option.second, second);
        dict.remove(option.joined);
    }

    // Encoded passwords.
    if (convertCustomFlg) convertPasswords(dict, &encode, "###### encode error");

    // Paper type components.
    splitKeywordJoinedMainKeyword(dict, kPaperTypeShort);
    splitKeywordJoinedMainKeyword(dict, kPaperTypeLong);
    splitKeywordJoinedMainKeyword(dict, kPaperTypeBypass);

    // The login name identifies the user to the print server.
    if (hasOption(dict, "AuthJobUserIdType")) {
        if (optionText(dict, "AuthJobUserIdType") == "Login") {
            if (auto login = UserInfo::loginName()) dict.set("AuthJobUserId", *login);
        }
        dict.remove("AuthJobUserIdType");
    }

    // Special toner colour components.
    for (const char* joined : kSpecialTonerColors) splitKeywordJoinedMainKeyword(dict, joined);

    // Lengths, magnifications, line widths and toner replacements in the print server's
    // units.
    for (auto step = std::rbegin(kValueSteps); step != std::rend(kValueSteps); ++step) {
        if (convertCustomFlg || !step->customOnly) convertEach(dict, step->keys, step->toCanonical);
    }

    // Imposition, then the creases in the print server's order.
    convertToCanonicalImpositionKeyword(dict);
    swapCreaseKeyword(dict);
}

}  // namespace halden
