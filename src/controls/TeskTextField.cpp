/*
 * Checks and clamps the numbers and texts entered in a field, using formats chosen by a unit code.
 * Typing passes through shouldChangeTextInRange, which tests the text as it would become; the end
 * of editing and the "VALIDATE" notification then compare the number with the range, alert when it
 * lies outside and rewrite it clamped. The number is kept nowhere but in the widget's text, so
 * each step parses it again. Set the unit before the maximum, because setMax derives the digit
 * limit from the unit's format.
 */
#include "controls/TeskTextField.h"

#include <cfloat>
#include <cstring>
#include <filesystem>

#include "Common/Util/NotifyUnit.h"
#include "platform/PrincipalBundle.h"
#include "controls/TeskFormat.h"
#include "platform/Bundle.h"
#include "platform/Regex.h"
#include "ui/Alert.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace halden {
namespace {

// The formats and typing rules of each unit code.
struct UnitFormat {
    const char* format;   // number format (unitFormat)
    const char* cFormat;  // C format (unitCFormat)
    const char* pattern;  // numeric pattern of the typing filter
    int decimals;         // decimal places allowed while typing (-1: no decimal point)
};

constexpr UnitFormat kTwoDecimals{"%.02f", "%.2f", "^-?[0-9]*[.]?[0-9]*$", 2};
constexpr UnitFormat kOneDecimal{"%.01f", "%.01f", "^-?[0-9]*[.]?[0-9]*$", 1};
constexpr UnitFormat kThreeDecimals{"%.03f", "%.03f", "^-?[0-9]*[.]?[0-9]*$", 3};
constexpr UnitFormat kInteger{"%.0f", "%.0f", "^-?[0-9]*$", -1};

// Codes without a case of their own, the text codes 7 to 10 included, get the integer format, so a
// lookup cannot fail.
const UnitFormat& unitFormatOf(unsigned code) {
    switch (code) {
    case 1:
    case 4: return kTwoDecimals;
    case 3: return kOneDecimal;
    case 5: return kThreeDecimals;
    default: return kInteger;
    }
}

// Text patterns of isTextFormat, by code.
const char* textPatternOf(unsigned code) {
    switch (code) {
    case kTeskUnitEmail: return "^[0-9a-zA-Z][0-9a-zA-Z_+-.]+@[0-9a-zA-Z][0-9a-zA-Z_.-]+.[0-9a-zA-Z]+$";
    case kTeskUnitPageList: return ",-0123456789";
    default: return "[A-Z0-9a-z._%+-]*";
    }
}

bool startsWith(const std::string& s, char c) { return !s.empty() && s[0] == c; }

// In UTF-8 a byte of 0x80 or more belongs to a multi-byte character, so one such byte settles the
// answer.
bool isOneByteEach(const std::string& s) {
    for (unsigned char c : s) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The C format printed into at most 31 characters, as the range alert and the digit
// limit measure it.
std::string limited31(const char* cFormat, double number) {
    std::string s = tesk::formatDouble(cFormat, number);
    if (s.size() > 31) s.resize(31);
    return s;
}

}  // namespace

// The observer registered in loadedFromFile captures a bare this, so it must be gone before the
// object is.
TeskField::~TeskField() { NotifyUnit::removeObserver(this); }

void TeskField::setUnit(unsigned code) {
    mUnit = code;
    // Text codes keep their text as it is; passing it through numberValue() would turn a word into
    // "0".
    if (code > 6) return;
    field().setStringValue(formatted(numberValue()));
}

void TeskField::setMax(double maximum) {
    mMaxValue = maximum;
    // With code 4 a maximum of 100 prints as "100.00", giving a limit of 6. The limit replaces one
    // given to setDigit earlier, and a later setUnit does not recompute it.
    mMaxDigit = static_cast<unsigned>(limited31(unitFormatOf(mUnit).cFormat, maximum).size());
}

std::string TeskField::unitFormat() const { return unitFormatOf(mUnit).format; }
std::string TeskField::unitCFormat() const { return unitFormatOf(mUnit).cFormat; }
std::string TeskField::formatted(double number) const { return tesk::formatDouble(unitFormatOf(mUnit).format, number); }

double TeskField::numberValue() const { return tesk::leadingNumber(field().stringValue()); }

bool TeskField::isNumFormat(const std::string& t) const {
    if (t.empty()) return true;
    const UnitFormat& unit = unitFormatOf(mUnit);
    if (!Regex::matchesWhole(unit.pattern, t)) return false;
    bool negative = startsWith(t, '-');
    if (mMinValue >= 0 && negative) return false;
    std::size_t length = ui::utf16Length(t);
    // The minus sign does not use up a digit: with a limit of 3, "-100" still fits when the
    // minimum is below 0.
    if (length > static_cast<std::size_t>(mMaxDigit) + (negative ? 1 : 0)) return false;
    if (unit.decimals >= 0) {
        auto dot = t.find('.');
        // For one decimal place "1." passes with nothing after the point, while "1.25" has 4 - 1 -
        // 1 = 2 places and is refused.
        if (dot != std::string::npos && t.size() - dot - 1 > static_cast<std::size_t>(unit.decimals)) return false;
    }
    if (isSecureTwin()) return true;
    // A leading zero only before a decimal point (a lone "0" may still become "0.5").
    if (mMinValue > 0 && startsWith(t, '0') && t.size() > 1 && t[1] != '.') return false;
    return isOneByteEach(t);
}

bool TeskField::isTextFormat(const std::string& t) const {
    if (t.empty()) return true;
    // With a digit limit of 0, its initial value, no text but the empty one passes.
    return Regex::matchesWhole(textPatternOf(mUnit), t) && ui::utf16Length(t) <= mMaxDigit;
}

// The minimum is applied last, so it wins if the two limits are ever crossed: minimum 10 and
// maximum 5 give 10.
double TeskField::doubleValueInRange() const {
    double v = numberValue();
    if (v > mMaxValue) v = mMaxValue;
    if (v < mMinValue) v = mMinValue;
    return v;
}

// The cast drops the fraction towards zero, so 2.7 gives 2 and -2.7 gives -2.
long TeskField::intValueInRange() const { return static_cast<long>(doubleValueInRange()); }

void TeskField::validateTextField() { field().setStringValue(formatted(doubleValueInRange())); }

void TeskField::setDoubleValue(double number) {
    // The qualified name selects the toolkit's setter; the result is then read back from the
    // field's text, clamped and reformatted.
    field().ui::Control::setDoubleValue(number);
    validateTextField();
}

void TeskField::setIntValue(long number) {
    field().ui::Control::setIntValue(number);
    validateTextField();
}

void TeskField::takeIntValueFrom(const ui::Control& sender) {
    field().ui::Control::setIntValue(sender.intValue());
    // shared_from_this needs the field to be owned by a shared_ptr. Without a window the focus
    // step is skipped, but editing still ends below.
    if (auto w = field().window()) w->makeFirstResponder(field().shared_from_this());
    textDidEndEditing(nullptr);
}

void TeskField::validate(const Notification&) {
    if (!isNum || !field().isEnabled()) return;
    double v = numberValue();
    if (v >= mMinValue && v <= mMaxValue) {
        validateTextField();
        return;
    }
    // The notification and the alert come before the clamping, so the field still holds the
    // rejected number while they run.
    NotifyUnit::postNotificationName("TEXTFIELD_VALIDATE_CANCEL");
    errorMsg();
    validateTextField();
}

void TeskField::textDidEndEditing(const ui::ControlTextNote* note) {
    // Text the field already held is no change: nothing to check or announce (numeric
    // fields remember no text, so theirs always is). The toolkit hears every end.
    std::string text = field().stringValue();
    // An empty numeric field equals a still empty sValue, so it counts as unchanged and is neither
    // clamped nor announced.
    bool changed = text != sValue;
    if (changed && isNum) {
        double v = numberValue();
        if (v < mMinValue || v > mMaxValue) errorMsg();
        validateTextField();
    } else if (changed) {
        sValue = text;
    }
    if (note) toolkitDidEndEditing(note);
    // Posted last, so that observers reading the field find the clamped number.
    if (changed) NotifyUnit::postNotificationName(tesktextkeyword);
}

bool TeskField::shouldChangeTextInRange(ui::TextView& textView, ui::Range range, const std::string& replacement) {
    if (!isNum) return true;
    std::string candidate = ui::replaceUtf16Range(textView.string(), range, replacement);
    if (!isNumFormat(candidate)) return false;
    if (isSecureTwin()) return true;
    // Only the maximum is tested while typing, since a number may start out below the minimum:
    // with a range of 10 to 100, "1" must be accepted on the way to "15", whereas "105" is
    // refused.
    return tesk::leadingNumber(candidate) <= mMaxValue;
}

std::shared_ptr<Bundle> TeskField::messageBundle() {
    if (auto b = Bundle::withIdentifier(kTeskTextFieldBundleIdentifier)) return b;
    auto principal = BSPrincipalBundle();
    if (!principal) return nullptr;
    std::filesystem::path beside = std::filesystem::path(principal->path()).parent_path() / "TeskTextField.bundle";
    // Bundles are known by identifier only while somebody holds them: keep this one.
    static std::shared_ptr<Bundle> opened;
    if (opened && opened->path() == beside.string()) return opened;
    auto b = Bundle::open(beside.string());
    // A bundle at the expected path with another identifier is rejected, and the one held before
    // stays in place.
    if (!b || b->bundleIdentifier() != kTeskTextFieldBundleIdentifier) return nullptr;
    opened = b;
    return b;
}

void TeskField::errorMsg() const {
    const char* cFormat = unitFormatOf(mUnit).cFormat;
    std::string minText = limited31(cFormat, mMinValue);
    std::string maxText = limited31(cFormat, mMaxValue);
    auto bundle = messageBundle();
    // Without the bundle no alert appears; callers go on to clamp the number all the same.
    if (!bundle) return;
    std::string message = tesk::formatWithStrings(bundle->localizedString("IDM_MSG58"), {minText, maxText});
    ui::Alert::alertWithMessageText("", std::nullopt, std::nullopt, std::nullopt, message)->runModal();
}

void TeskField::loadedFromFile() {
    isNum = true;
    mUnit = kTeskUnitFromFile;
    // Set directly, because setMax(DBL_MAX) would make the limit 31, the length at which the
    // printed maximum is cut.
    mMaxDigit = 4;
    mMinValue = -DBL_MAX;
    mMaxValue = DBL_MAX;
    // Removing first keeps a field that is loaded twice from handling each "VALIDATE" twice.
    NotifyUnit::removeObserverName(this, "VALIDATE");
    NotifyUnit::addObserverSelectorName(this, [this](const Notification& n) { validate(n); }, "VALIDATE");
}

void TeskTextField::setKeyword(const std::string& keyword) {
    TeskField::setKeyword(keyword);
    cell()->setScrollable(true);
}

bool TeskTextField::textViewShouldChangeTextInRangeReplacementString(ui::TextView& textView, ui::Range range,
                                                                     const std::string& replacement) {
    // The toolkit's own filter is asked only about changes that this one has accepted, and either
    // can refuse.
    return shouldChangeTextInRange(textView, range, replacement) &&
           ui::TextField::textViewShouldChangeTextInRangeReplacementString(textView, range, replacement);
}

}  // namespace halden
