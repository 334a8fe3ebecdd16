// Sliders and steppers: numeric controls with a range.
#pragma once

#include "ui/Control.h"

namespace halden::ui {

enum class TickMarkPosition { Below, Above, Leading, Trailing };

// A slider's value always lies in [minValue, maxValue]; with tick-mark values only it
// is moved to the closest tick mark.
class Slider : public Control {
public:
    explicit Slider(Rect frame = {});
    std::string className() const override { return "Slider"; }

    double minValue() const { return min_; }
    void setMinValue(double v);
    double maxValue() const { return max_; }
    void setMaxValue(double v);
    double altIncrementValue() const { return altIncrement_; }
    void setAltIncrementValue(double v) { altIncrement_ = v; }
    long numberOfTickMarks() const { return ticks_; }
    void setNumberOfTickMarks(long n);
    TickMarkPosition tickMarkPosition() const { return tickPosition_; }
    void setTickMarkPosition(TickMarkPosition p) { tickPosition_ = p; }
    bool allowsTickMarkValuesOnly() const { return tickValuesOnly_; }
    void setAllowsTickMarkValuesOnly(bool b);

    // The value of tick mark index (0 = minimum, the last = maximum).
    double tickMarkValueAtIndex(long index) const;
    // The value of the tick mark closest to value (value itself without tick marks).
    double closestTickMarkValueToValue(double value) const;

    // Numbers are clamped (and snapped to tick marks when asked); other values read as 0.
    void setObjectValue(Value value) override;

    // A person drags the knob to value: the value is set as above and the action sent.
    bool slideTo(double value);

protected:
    void describeState(std::vector<std::string>& parts) const override;

private:
    double constrain(double v) const;
    double min_ = 0;
    double max_ = 1;
    double altIncrement_ = 0;
    long ticks_ = 0;
    TickMarkPosition tickPosition_ = TickMarkPosition::Below;
    bool tickValuesOnly_ = false;
};

// A stepper's value moves by its increment between minValue and maxValue, wrapping
// around at the ends when valueWraps.
class Stepper : public Control {
public:
    explicit Stepper(Rect frame = {});
    std::string className() const override { return "Stepper"; }

    double minValue() const { return min_; }
    void setMinValue(double v) { min_ = v; }
    double maxValue() const { return max_; }
    void setMaxValue(double v) { max_ = v; }
    double increment() const { return increment_; }
    void setIncrement(double v) { increment_ = v; }
    bool valueWraps() const { return wraps_; }
    void setValueWraps(bool b) { wraps_ = b; }
    bool autorepeat() const { return autorepeat_; }
    void setAutorepeat(bool b) { autorepeat_ = b; }

    // A person's click on the up / down arrow: moves the value and sends the action.
    bool clickUp() { return step(+1); }
    bool clickDown() { return step(-1); }

protected:
    void describeState(std::vector<std::string>& parts) const override;

private:
    bool step(int direction);
    double min_ = 0;
    double max_ = 59;
    double increment_ = 1;
    bool wraps_ = true;
    bool autorepeat_ = true;
};

}  // namespace halden::ui
