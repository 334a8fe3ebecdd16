// DatePicker: a date (and time) control with a style, the elements it shows and an
// optional earliest and latest date that its value is kept between.
#pragma once

#include <optional>

#include "platform/Value.h"
#include "ui/Control.h"

namespace halden::ui {

enum class DatePickerStyle { TextFieldAndStepper, ClockAndCalendar, TextField };

// Element flags, combined with |.
enum DatePickerElements : unsigned {
    kHourMinuteDatePickerElementFlag = 0x000c,
    kHourMinuteSecondDatePickerElementFlag = 0x000e,
    kTimeZoneDatePickerElementFlag = 0x0010,
    kYearMonthDatePickerElementFlag = 0x00c0,
    kYearMonthDayDatePickerElementFlag = 0x00e0,
    kEraDatePickerElementFlag = 0x0100,
};

class DatePicker : public Control {
public:
    explicit DatePicker(Rect frame = {});
    std::string className() const override { return "DatePicker"; }

    DatePickerStyle datePickerStyle() const { return style_; }
    void setDatePickerStyle(DatePickerStyle s) { style_ = s; }
    unsigned datePickerElements() const { return elements_; }
    void setDatePickerElements(unsigned e) { elements_ = e; }
    bool isBezeled() const { return cell()->isBezeled(); }
    void setBezeled(bool b) { cell()->setBezeled(b); }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool b) { drawsBackground_ = b; }

    Date dateValue() const { return date_; }
    // Kept between the minimum and the maximum when they are set.
    void setDateValue(Date date);
    const std::optional<Date>& minDate() const { return min_; }
    void setMinDate(std::optional<Date> d);
    const std::optional<Date>& maxDate() const { return max_; }
    void setMaxDate(std::optional<Date> d);

    // The object value is the date.
    void setObjectValue(Value value) override;

    // A person picks a date: it is set as above and the action sent.
    bool pickDate(Date date);

protected:
    void describeState(std::vector<std::string>& parts) const override;

private:
    DatePickerStyle style_ = DatePickerStyle::TextFieldAndStepper;
    unsigned elements_ = kYearMonthDayDatePickerElementFlag | kHourMinuteSecondDatePickerElementFlag;
    bool drawsBackground_ = false;
    Date date_;
    std::optional<Date> min_;
    std::optional<Date> max_;
};

}  // namespace halden::ui
