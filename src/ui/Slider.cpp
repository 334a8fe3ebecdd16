/*
 * Keeps numeric controls within their limits. Slider's setObjectValue passes values through
 * constrain, and its range and tick setters feed the current value back through it, so new limits
 * take effect at once. Stepper applies its limits only when it takes a step. For user moves the
 * value is set before the action is sent, so the receiver can read the new one.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace halden::ui {

namespace {
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

Slider::Slider(Rect frame) : Control(frame) { Control::setObjectValue(Value(0.0)); }

void Slider::setMinValue(double v) {
    min_ = v;
    setObjectValue(objectValue());
}

void Slider::setMaxValue(double v) {
    max_ = v;
    // A value cut down by a smaller maximum is not restored later: 0.8 becomes 0.5 when the
    // maximum drops to 0.5, and stays 0.5 when it goes back to 1.
    setObjectValue(objectValue());
}

void Slider::setNumberOfTickMarks(long n) {
    ticks_ = std::max(0L, n);
    setObjectValue(objectValue());
}

void Slider::setAllowsTickMarkValuesOnly(bool b) {
    tickValuesOnly_ = b;
    setObjectValue(objectValue());
}

double Slider::tickMarkValueAtIndex(long index) const {
    if (ticks_ <= 1) return min_;
    return min_ + (max_ - min_) * double(index) / double(ticks_ - 1);
}

double Slider::closestTickMarkValueToValue(double value) const {
    if (ticks_ == 0) return value;
    if (ticks_ == 1) return min_;
    double step = (max_ - min_) / double(ticks_ - 1);
    if (step == 0) return min_;
    // With a range of 0..10 and 5 ticks the step is 2.5, so 6 gives 2.4, rounds to index 2 and
    // returns 5.
    long index = std::lround((value - min_) / step);
    index = std::clamp(index, 0L, ticks_ - 1);
    return tickMarkValueAtIndex(index);
}

double Slider::constrain(double v) const {
    // Clamping would let NaN through, so it becomes the minimum; so do both infinities.
    if (!std::isfinite(v)) v = min_;
    // Sorted because std::clamp requires lo <= hi, and min_ may exceed max_ while the two are set
    // one after the other.
    double lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (tickValuesOnly_) v = closestTickMarkValueToValue(v);
    return v;
}

void Slider::setObjectValue(Value value) { Control::setObjectValue(Value(constrain(value.doubleValue()))); }

bool Slider::slideTo(double value) {
    if (!isEnabled() || isHiddenOrHasHiddenAncestor()) return false;
    setDoubleValue(value);
    sendAction();
    return true;
}

void Slider::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    if (!isEnabled()) parts.push_back("disabled");
    parts.push_back("value=" + number(doubleValue()));
    parts.push_back("range=" + number(min_) + ".." + number(max_));
    if (ticks_ > 0) parts.push_back("ticks=" + std::to_string(ticks_) + (tickValuesOnly_ ? " tickValuesOnly" : ""));
    if (!action().empty()) parts.push_back("action=" + action());
}

Stepper::Stepper(Rect frame) : Control(frame) { Control::setObjectValue(Value(0.0)); }

bool Stepper::step(int direction) {
    if (!isEnabled() || isHiddenOrHasHiddenAncestor()) return false;
    double v = doubleValue() + direction * increment_;
    // Wrapping lands on the opposite end and drops the excess: in 0..59, 58 plus 5 gives 0, not 4.
    if (v > max_) v = wraps_ ? min_ : max_;
    if (v < min_) v = wraps_ ? max_ : min_;
    setDoubleValue(v);
    sendAction();
    return true;
}

void Stepper::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    if (!isEnabled()) parts.push_back("disabled");
    parts.push_back("value=" + number(doubleValue()));
    parts.push_back("range=" + number(min_) + ".." + number(max_));
    parts.push_back("increment=" + number(increment_));
    if (!action().empty()) parts.push_back("action=" + action());
}

}  // namespace halden::ui
