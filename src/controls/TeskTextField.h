// The validated text fields of the declarative controls.
//
//   TeskField          - what the two fields share: the unit code and its formats, the
//                        digit limit, the range, the typing filter, clamping, the end of
//                        editing and the range alert;
//   TeskTextField      - the plain-text field (numbers and texts);
//   TeskSecureTextField (TeskSecureTextField.h) - its secure-entry twin.
//
// The twins differ in three points only, answered by TeskField::isSecureTwin(): the
// secure field's typing filter does not compare with the maximum, its isNumFormat()
// skips the leading-zero and one-byte rules, and its setKeyword() leaves the cell as it is.
//
// Unit codes (mUnit):
//   1, 4  two decimals     "%.02f"          3  one decimal   "%.01f"
//   5     three decimals   "%.03f"          0, 2, 6 and 7-10: integers, "%.0f"
//   7 e-mail, 8 ASCII, 9 page list, 10 plain text mark text formats (isTextFormat).
#pragma once

#include <memory>
#include <string>

#include "platform/NotificationCenter.h"
#include "ui/TextField.h"

namespace halden {

class Bundle;

// Unit codes the controls set.
enum TeskUnitCode : unsigned {
    kTeskUnitInteger = 0,
    kTeskUnitTwoDecimalsOld = 1,
    kTeskUnitFromFile = 2,
    kTeskUnitOneDecimal = 3,
    kTeskUnitTwoDecimals = 4,
    kTeskUnitThreeDecimals = 5,
    kTeskUnitEmail = 7,
    kTeskUnitAscii = 8,
    kTeskUnitPageList = 9,
    kTeskUnitPlainText = 10,
};

// Identifier of the bundle whose default strings table holds the range message.
inline constexpr const char* kTeskTextFieldBundleIdentifier = "orvjp.tesk.TeskTextField";

class TeskField {
public:
    virtual ~TeskField();

    // The text field this object is (the twin's own widget).
    virtual ui::TextField& field() = 0;
    const ui::TextField& field() const { return const_cast<TeskField*>(this)->field(); }

    void setNum(bool numeric) { isNum = numeric; }
    void setDigit(unsigned digits) { mMaxDigit = digits; }
    void setMin(double minimum) { mMinValue = minimum; }
    // Stores the code; for number codes (up to 6) the field's current number is shown
    // again in the new number format.
    void setUnit(unsigned code);
    // Stores the maximum and sets the digit limit to the length of the maximum printed
    // in the C format of the current code (at most 31 characters).
    void setMax(double maximum);
    // Stores the keyword the end of editing is announced under.
    virtual void setKeyword(const std::string& keyword) { tesktextkeyword = keyword; }

    bool isNumField() const { return isNum; }
    unsigned unitCode() const { return mUnit; }
    unsigned digitLimit() const { return mMaxDigit; }
    double maxValue() const { return mMaxValue; }
    double minValue() const { return mMinValue; }
    const std::string& keyword() const { return tesktextkeyword; }
    const std::string& lastText() const { return sValue; }

    // The number format and the C format of the code ("%.02f" and "%.2f" for 4).
    std::string unitFormat() const;
    std::string unitCFormat() const;
    // number printed in the code's number format.
    std::string formatted(double number) const;

    // Whether t may stand in a numeric field while it is typed: the code's pattern, the
    // sign, the digit limit and the decimal places (and, for the plain twin, no leading
    // zero before a digit when the minimum is above 0, one byte per character).
    bool isNumFormat(const std::string& t) const;
    // Whether t matches the code's text pattern and the digit limit (empty t does).
    bool isTextFormat(const std::string& t) const;

    // The field's number limited to [minimum, maximum]; truncated to an integer.
    double doubleValueInRange() const;
    long intValueInRange() const;
    // Shows doubleValueInRange() in the number format.
    void validateTextField();
    // Sets the number, then validateTextField().
    void setDoubleValue(double number);
    void setIntValue(long number);
    // Takes sender's integer, becomes its window's first responder and ends editing as
    // the end-of-editing procedure does without a notification.
    void takeIntValueFrom(const ui::Control& sender);

    // The "VALIDATE" handler: enabled numeric fields clamp their number; one out of
    // range first posts "TEXTFIELD_VALIDATE_CANCEL" and shows the range alert.
    void validate(const Notification& note);
    // End of editing (note null when called outside an editing session): out-of-range
    // numbers are reported and clamped, texts remembered, the toolkit's own handling
    // runs when there is a note, and the keyword is posted.
    void textDidEndEditing(const ui::ControlTextNote* note);
    // The typing filter: whether the field editor's text with range replaced is allowed.
    bool shouldChangeTextInRange(ui::TextView& textView, ui::Range range, const std::string& replacement);
    // The range alert, through the bundle "orvjp.tesk.TeskTextField"; nothing without it.
    void errorMsg() const;
    bool commitEditing() const { return true; }

    // The field's current number (its text read as a decimal number; 0 when none).
    double numberValue() const;

    // The range message bundle: the bundle opened with that identifier, else
    // "TeskTextField.bundle" beside the principal bundle; null when neither exists.
    static std::shared_ptr<Bundle> messageBundle();

protected:
    // The plain twin answers false, the secure twin true.
    virtual bool isSecureTwin() const = 0;
    // The toolkit's own end-of-editing handling of the twin's widget.
    virtual void toolkitDidEndEditing(const ui::ControlTextNote* note) = 0;
    // The state of a field loaded from a user-interface file: numeric, code 2, four
    // digits, the whole double range, observing "VALIDATE".
    void loadedFromFile();

    bool isNum = false;
    unsigned mUnit = 0;
    unsigned mMaxDigit = 0;
    double mMaxValue = 0;
    double mMinValue = 0;
    std::string sValue;
    std::string tesktextkeyword;
};

class TeskTextField : public ui::TextField, public TeskField {
public:
    explicit TeskTextField(ui::Rect frame = {}) : ui::TextField(frame) {}
    static std::shared_ptr<TeskTextField> create(ui::Rect frame = {}) { return std::make_shared<TeskTextField>(frame); }
    std::string className() const override { return "TeskTextField"; }

    ui::TextField& field() override { return *this; }
    // Also makes the cell scroll horizontally.
    void setKeyword(const std::string& keyword) override;
    using TeskField::setDoubleValue;
    using TeskField::setIntValue;
    using TeskField::textDidEndEditing;
    using ui::TextField::textDidEndEditing;

    void awakeFromNib() override { loadedFromFile(); }
    bool textViewShouldChangeTextInRangeReplacementString(ui::TextView& textView, ui::Range range,
                                                          const std::string& replacement) override;
    void didEndEditing(const ui::ControlTextNote* note) override { TeskField::textDidEndEditing(note); }

protected:
    bool isSecureTwin() const override { return false; }
    void toolkitDidEndEditing(const ui::ControlTextNote* note) override { ui::TextField::didEndEditing(note); }
};

}  // namespace halden
