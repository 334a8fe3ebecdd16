/*
 * Sets values on a slider, a stepper and a date picker and checks that each control keeps them
 * within its limits. A value out of range is moved to the nearest limit instead of being refused,
 * except where the stepper wraps round. Limits are set before values, since the value is fitted to
 * the limits in force.
 */
#include "ui/Slider.h"

#include <gtest/gtest.h>

#include "ui/DatePicker.h"

namespace halden::ui {
namespace {

TEST(SliderTest, ValuesStayInRangeAndOnTickMarksWhenAsked) {
    struct Case {
        const char* name;
        double set;
        bool tickValuesOnly;
        double value;
    };
    // Five tick marks from 0 to 4 lie 1 apart, so 1.4 snaps to 1 and 2.6 to 3. The value 9 is
    // above the range and ends on the last mark, 4.
    const Case cases[] = {
        {"inside", 1.4, false, 1.4},
        {"below", -3, false, 0},
        {"above", 9, false, 4},
        {"snapped down", 1.4, true, 1},
        {"snapped up", 2.6, true, 3},
        {"above and snapped", 9, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Slider s;
        s.setMinValue(0);
        s.setMaxValue(4);
        s.setNumberOfTickMarks(5);
        s.setAllowsTickMarkValuesOnly(c.tickValuesOnly);
        s.setDoubleValue(c.set);
        EXPECT_DOUBLE_EQ(s.doubleValue(), c.value);
    }
}

TEST(SliderTest, StepperWrapsOrStopsAtItsEnds) {
    Stepper s;
    s.setMinValue(1);
    s.setMaxValue(3);
    s.setDoubleValue(3);
    // Wrapping is on from the start, so a step up from the maximum 3 lands on the minimum 1.
    EXPECT_TRUE(s.clickUp());
    EXPECT_EQ(s.doubleValue(), 1) << "wraps";
    s.setValueWraps(false);
    // The click counts as handled even though the value cannot go below 1. Only a disabled stepper
    // returns false.
    EXPECT_TRUE(s.clickDown());
    EXPECT_EQ(s.doubleValue(), 1);
    s.setEnabled(false);
    EXPECT_FALSE(s.clickUp());
}

TEST(SliderTest, DatePickerKeepsItsDateBetweenTheLimits) {
    DatePicker p;
    p.setMinDate(Date{1000});
    p.setMaxDate(Date{2000});
    EXPECT_EQ(p.dateValue(), Date{1000}) << "the old date moved up to the minimum";
    p.setDateValue(Date{5000});
    EXPECT_EQ(p.dateValue(), Date{2000});
    p.setObjectValue(Value(Date{1500}));
    EXPECT_EQ(p.objectValue(), Value(Date{1500}));
    // A value that is not a date is ignored, and the earlier date stays.
    p.setObjectValue(Value("not a date"));
    EXPECT_EQ(p.dateValue(), Date{1500});
}

}  // namespace
}  // namespace halden::ui
