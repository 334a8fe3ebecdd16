/*
 * Keeps a date between optional bounds and copies it into the cell's object value. New values,
 * changed bounds and picks pass through setDateValue(), which clamps first and stores afterwards;
 * of these paths, pickDate() alone also sends the action.
 */
#include "ui/DatePicker.h"

#include <cstdio>

namespace halden::ui {

DatePicker::DatePicker(Rect frame) : Control(frame) {
    cell()->setBezeled(true);
    Control::setObjectValue(Value(date_));
}

void DatePicker::setDateValue(Date date) {
    if (min_ && date.secondsSince1970 < min_->secondsSince1970) date = *min_;
    // Tested last, so the maximum wins when the bounds cross: with min 100 and max 50, a date of
    // 70 becomes 100, then 50.
    if (max_ && date.secondsSince1970 > max_->secondsSince1970) date = *max_;
    date_ = date;
    // The call is qualified because this class's own setObjectValue() would come back here without
    // end.
    Control::setObjectValue(Value(date_));
}

void DatePicker::setMinDate(std::optional<Date> d) {
    min_ = d;
    setDateValue(date_);
}

void DatePicker::setMaxDate(std::optional<Date> d) {
    max_ = d;
    setDateValue(date_);
}

void DatePicker::setObjectValue(Value value) {
    // A value that yields no date leaves the current one in place.
    if (auto d = value.date()) setDateValue(*d);
}

bool DatePicker::pickDate(Date date) {
    if (!isEnabled() || isHiddenOrHasHiddenAncestor()) return false;
    setDateValue(date);
    sendAction();
    return true;
}

void DatePicker::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    if (!isEnabled()) parts.push_back("disabled");
    parts.push_back(style_ == DatePickerStyle::ClockAndCalendar ? "clockAndCalendar"
                    : style_ == DatePickerStyle::TextField  ? "textField"
                                                             : "textFieldAndStepper");
    char buf[64];
    std::snprintf(buf, sizeof buf, "elements=0x%x date=%.0f", elements_, date_.secondsSince1970);
    parts.push_back(buf);
    if (min_) parts.push_back("min=" + std::to_string(static_cast<long long>(min_->secondsSince1970)));
    if (max_) parts.push_back("max=" + std::to_string(static_cast<long long>(max_->secondsSince1970)));
    if (!action().empty()) parts.push_back("action=" + action());
}

}  // namespace halden::ui
