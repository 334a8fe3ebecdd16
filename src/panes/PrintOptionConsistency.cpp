/*
 * Finds the required print option entries that are missing or malformed by running one table of
 * rules over the gathered dictionary. consistencyAlertKeys goes down the table in order: fires
 * evaluates a rule's trigger through holds and entryText, and the required entry is read only once
 * the trigger has fired. A page range entry then passes through checkPageRangeForSpecialToner,
 * whose answer chooses the suffix of the alert key. isPrintOptionConsistencyCheck turns the
 * collected keys into a single modal alert. Nothing is kept between calls, so the result depends
 * on the dictionary and the table alone.
 */
#include "panes/PrintOptionConsistency.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/PrincipalBundle.h"
#include "ui/Alert.h"

namespace halden {

namespace {

// The limit is inclusive: 200000 passes, while 200001 makes the page range check answer 1.
constexpr long long kMaxPageNumber = 200000;

// How a condition tests one entry of the dictionary. Comparisons take the whole text,
// letter case included.
enum class Test {
    None,       // no condition (the second half of a single-condition trigger)
    Is,         // the entry's text equals the value
    // A missing entry fails this test, so the RecordDiv rule stays quiet when RecordDiv was not
    // gathered at all.
    SetAndNot,  // the entry is non-empty and not the value
    // A missing entry passes this test, so the user id is still required when AuthJobUserIdType
    // was not gathered.
    UnsetOrIs,  // the entry is missing, empty or equals the value
};

// The empty initialiser in a table row gives Test::None with a null key and a null value. Such a
// condition must not reach a lookup or a comparison; fires stops before that.
struct Condition {
    const char* key = nullptr;
    Test test = Test::None;
    const char* value = nullptr;
};

// How the two conditions of a trigger combine.
enum class Combine { All, Any };

// What the required entry must be besides non-empty.
enum class Required { Present, PageRange };

// When the trigger fires, the entry under required must be non-empty and, for PageRange, well
// formed too. alertKey is the base: rows of kind PageRange also use it with "_MaxPage" or
// "_Incorrect" appended, so those forms need localised texts as well.
struct Rule {
    Condition first;
    Combine combine;
    Condition second;
    const char* required;
    const char* alertKey;
    Required kind;
};

constexpr Test Is = Test::Is;
constexpr Test SetAndNot = Test::SetAndNot;
constexpr Test UnsetOrIs = Test::UnsetOrIs;
constexpr Combine All = Combine::All;
constexpr Combine Any = Combine::Any;
constexpr Required Present = Required::Present;
constexpr Required PageRange = Required::PageRange;

// The rules in the order of their messages. The two colour correction rules on
// CmykColorCorrectionProfileType compare different values, so a profile type fires one
// of them at most.
const Rule kRules[] = {
    {{"SecPrint", Is, "True"}, All, {}, "SecPrintPassword", "Alert_SecPrintPassword", Present},
    {{"MailNotifyJobEnd", Is, "True"}, All, {}, "MailAddress", "Alert_MailAddress", Present},
    // A user id type other than "ID" (a login name, for instance) needs no user id.
    {{"AuthJob", Is, "True"}, All, {"AuthJobUserIdType", UnsetOrIs, "ID"}, "AuthJobUserId", "Alert_AuthJobUserId",
     Present},
    {{"QVInputSlot", Is, "TrayStk"}, All, {}, "StkName", "Alert_StkName", Present},
    {{"PhysicalPageRangeMode", Is, "Appoint"}, All, {}, "PhysicalPageRange", "Alert_PhysicalPageRange", PageRange},
    {{"RecordDiv", SetAndNot, "Off"}, All, {"RecordSpec", Is, "True"}, "RecordSpecNumber", "Alert_RecordSpecNumber",
     PageRange},
    {{"LogicalPageRangeMode", Is, "Appoint"}, All, {}, "LogicalPageRange", "Alert_LogicalPageRange", PageRange},
    {{"BlankPapersFrontTray", Is, "TrayStk"}, All, {}, "BlankPapersFrontStkName", "Alert_BlankPapersFrontStkName",
     Present},
    {{"BlankPapersBackTray", Is, "TrayStk"}, All, {}, "BlankPapersBackStkName", "Alert_BlankPapersBackStkName",
     Present},
    {{"SeparatorsTray", Is, "TrayStk"}, All, {}, "SeparatorsStkName", "Alert_SeparatorsStkName", Present},
    {{"ImpositionMode", Is, "Template"}, Any, {"ImpositionMode_ImpositionCustomMode", Is, "Template"},
     "ImpositionTemplate", "Alert_ImpositionTemplate", Present},
    {{"Imposition1stTray", Is, "TrayStk"}, All, {}, "Imposition1stStkName", "Alert_Imposition1stStkName", Present},
    {{"ImpositionVariablePrintMode", Is, "UseForm"}, All, {}, "ImpositionFormName", "Alert_ImpositionFormName",
     Present},
    {{"ImpositionPaginationMode", Is, "Template"}, All, {}, "ImpositionPaginationTemplate",
     "Alert_ImpositionPaginationTemplate", Present},
    {{"ImpositionWaterMark", Is, "True"}, All, {}, "ImpositionWaterMarkName", "Alert_ImpositionWaterMarkName",
     Present},
    {{"PaginationMode", Is, "Template"}, All, {}, "PaginationTemplate", "Alert_PaginationTemplate", Present},
    {{"VariablePrintMode", Is, "UseForm"}, All, {}, "FormName", "Alert_FormName", Present},
    {{"WaterMark", Is, "True"}, All, {}, "WaterMarkName", "Alert_WaterMarkName", Present},
    {{"ColorPatch", Is, "True"}, All, {}, "ColorPatchFile", "Alert_ColorPatchFile", Present},
    {{"OptionMemo", Is, "True"}, All, {}, "OptionMemoFile", "Alert_OptionMemoFile", Present},
    {{"UserDefineMemo", Is, "True"}, All, {}, "UserDefineMemoFile", "Alert_UserDefineMemoFile", Present},
    {{"MemoComment", Is, "True"}, All, {}, "MemoCommentContent", "Alert_MemoCommentContent", Present},
    {{"CmykColorCorrection", Is, "True"}, All, {"CmykColorCorrectionProfileType", Is, "DeviceLink"},
     "CmykDeviceLinkProfile", "Alert_CmykDeviceLinkProfile", Present},
    {{"CmykColorCorrection", Is, "True"}, All, {"CmykColorCorrectionProfileType", Is, "Profile"},
     "CmykImageProfileName", "Alert_CmykImageProfileName", Present},
    {{"RgbColorCorrection", Is, "True"}, All, {"RgbImageCcMode", Is, "Custom"}, "RgbImageCcModeCustomName",
     "Alert_RgbImageCcModeCustomName", Present},
    {{"SpotColorCorrection", Is, "True"}, All, {"SpotColorCorrectionProfile", Is, "Profile"},
     "SpotColorCorrectionProfileName", "Alert_SpotColorCorrectionProfileName", Present},
    {{"RenderingProfile", Is, "False"}, Any, {"RenderingProfileType", SetAndNot, "PrinterStandard"},
     "RenderingProfileName", "Alert_RenderingProfileName", Present},
    {{"ImageUserAdjust", Is, "True"}, All, {}, "ImageUserAdjustName", "Alert_ImageUserAdjustName", Present},
    {{"ImageTonerCurve", Is, "True"}, All, {}, "ImageTonerCurveName", "Alert_ImageTonerCurveName", Present},
    {{"TextUserAdjust", Is, "True"}, All, {}, "TextUserAdjustName", "Alert_TextUserAdjustName", Present},
    {{"TextTonerCurve", Is, "True"}, All, {}, "TextTonerCurveName", "Alert_TextTonerCurveName", Present},
    {{"ImageCalibrationType", Is, "File"}, All, {}, "ImageCalibration", "Alert_ImageCalibration", Present},
    {{"TextCalibrationType", Is, "File"}, All, {}, "TextCalibration", "Alert_TextCalibration", Present},
    {{"ReplaceColorSettings", Is, "True"}, All, {}, "ReplaceColorSettingsName", "Alert_ReplaceColorSettingsName",
     Present},
    {{"TrappingProcessMode", Is, "Template"}, All, {}, "TrappingProcessFile", "Alert_TrappingProcessFile", Present},
};

// The text of an entry; nullopt when it is missing. The gathered dictionary holds strings;
// a boolean left by the panel reads "True" or "False", a number its decimal text.
std::optional<std::string> entryText(const Dict& printOption, const char* key) {
    const Value* value = printOption.find(key);
    if (!value) return std::nullopt;
    // An empty string comes back as an empty text rather than nullopt, so callers have to test for
    // both.
    if (const auto* s = value->string()) return *s;
    if (auto b = value->boolean()) return std::string(*b ? "True" : "False");
    if (value->integer() || value->real()) return value->stringValue();
    // A value of another kind, such as a dictionary or an array, counts as missing.
    return std::nullopt;
}

// Missing and empty entries are treated alike except by Test::Is, which compares the text as it
// stands. With RecordDiv empty, SetAndNot "Off" is false; with AuthJobUserIdType empty, UnsetOrIs
// "ID" is true.
bool holds(const Dict& printOption, const Condition& condition) {
    auto text = entryText(printOption, condition.key);
    bool empty = !text || text->empty();
    switch (condition.test) {
    case Test::None: return true;
    case Test::Is: return text && *text == condition.value;
    case Test::SetAndNot: return !empty && *text != condition.value;
    case Test::UnsetOrIs: return empty || *text == condition.value;
    }
    return false;
}

bool fires(const Dict& printOption, const Rule& rule) {
    bool first = holds(printOption, rule.first);
    // This return must precede the combination. An empty second condition has no key to look up,
    // and since holds answers true for Test::None, a rule combined with Any would otherwise fire
    // on every dictionary.
    if (rule.second.test == Test::None) return first;
    if (rule.combine == Combine::Any) return first || holds(printOption, rule.second);
    return first && holds(printOption, rule.second);
}

// The leading integer of text as the platform's string objects read it (leading blanks
// and a sign allowed, 0 when there is none), saturated at the 64-bit range.
long long leadingInteger(std::string_view text) { return std::strtoll(std::string(text).c_str(), nullptr, 10); }

}  // namespace

// Splits the text at commas and gathers the page numbers in text order, then checks that they
// never decrease. "1-5,8" gives 1, 5, 8 and answers 0; "1-5,3" gives 1, 5, 3 and answers 2. Equal
// neighbours are allowed, so "3,3" is valid. The first problem found decides the answer:
// "300000,0" answers 1 because the first part is judged before the second is read.
int PrintOptionConsistency::checkPageRangeForSpecialToner(const std::string& text) {
    std::vector<long long> numbers;
    std::string_view rest = text;
    for (;;) {
        auto comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        // An empty part reads as 0 as well, so an empty text, "1,,2" and a trailing comma as in
        // "3," are all malformed.
        if (leadingInteger(part) == 0) return 2;
        auto dash = part.find('-');
        if (dash != std::string_view::npos && part.find('-', dash + 1) != std::string_view::npos) return 2;
        std::string_view from = part.substr(0, dash);
        std::string_view to = dash == std::string_view::npos ? std::string_view() : part.substr(dash + 1);
        for (std::string_view piece : {from, to}) {
            // A side without text adds no number, so "7-" contributes just 7, as does a plain "7",
            // whose second side is empty.
            if (piece.empty()) continue;
            // The 64-bit saturation matters here: a number with far too many digits stays above
            // the limit and answers 1 instead of wrapping round to a small page number.
            long long number = leadingInteger(piece);
            numbers.push_back(number);
            if (number > kMaxPageNumber || number < -kMaxPageNumber) return 1;
        }
        if (comma == std::string_view::npos) break;
        // After a trailing comma this leaves an empty rest, which the next pass still examines and
        // rejects.
        rest.remove_prefix(comma + 1);
    }
    // The order is checked across parts as well as inside a range, after every number has passed
    // the limit.
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i - 1] > numbers[i]) return 2;
    }
    return 0;
}

// A rule adds at most one key, since an absent entry skips the syntax check. With RecordDiv "On",
// RecordSpec "True" and RecordSpecNumber "10-4", the trigger fires, the check answers 2 and the
// key is "Alert_RecordSpecNumber_Incorrect"; with RecordSpecNumber empty it is the bare
// "Alert_RecordSpecNumber".
std::vector<std::string> PrintOptionConsistency::consistencyAlertKeys(const Dict& printOption) {
    std::vector<std::string> keys;
    for (const Rule& rule : kRules) {
        if (!fires(printOption, rule)) continue;
        auto required = entryText(printOption, rule.required);
        if (!required || required->empty()) {
            keys.emplace_back(rule.alertKey);
            continue;
        }
        if (rule.kind != Required::PageRange) continue;
        switch (checkPageRangeForSpecialToner(*required)) {
        case 1: keys.push_back(std::string(rule.alertKey) + "_MaxPage"); break;
        case 2: keys.push_back(std::string(rule.alertKey) + "_Incorrect"); break;
        default: break;
        }
    }
    return keys;
}

bool PrintOptionConsistency::isPrintOptionConsistencyCheck(const Dict& printOption) const {
    auto keys = consistencyAlertKeys(printOption);
    if (keys.empty()) return true;
    std::string informative;
    // A key without a translation is shown as it is, so no finding drops out of the alert.
    for (const auto& key : keys) informative += BSLocalizedString(key).value_or(key) + "\r";
    auto alert = ui::Alert::create();
    alert->setMessageText(BSLocalizedString("Alert_ChkMsg").value_or("Alert_ChkMsg"));
    alert->setInformativeText(informative);
    alert->addButtonWithTitle("OK");
    alert->runModal();
    return false;
}

}  // namespace halden
