/*
 * Moves buttons between states and reports them for dumps. A click goes through performClick(),
 * which asks the cell for nextState(), stores the answer through the cell's setState() and then
 * sends the action.
 */
#include "ui/Button.h"

namespace halden::ui {

const char* describe(ButtonType type) {
    switch (type) {
        case ButtonType::MomentaryPushIn: return "push";
        case ButtonType::Switch: return "checkBox";
        case ButtonType::Radio: return "radio";
        case ButtonType::Toggle: return "toggle";
    }
    return "push";
}

void ButtonCell::setState(int state) {
    // Mixed (-1) becomes on here unless allowed; the next line turns any other unknown value into
    // on, so 5 is stored as 1.
    if (state == kMixedState && !allowsMixedState_) state = kOnState;
    if (state != kOffState && state != kMixedState) state = kOnState;
    Cell::setState(state);
}

int ButtonCell::nextState() const {
    switch (buttonType_) {
        case ButtonType::MomentaryPushIn: return kOffState;
        case ButtonType::Radio: return kOnState;
        case ButtonType::Switch:
        case ButtonType::Toggle: return state() == kOnState ? kOffState : kOnState;
    }
    return kOffState;
}

void ButtonCell::describeState(std::vector<std::string>& parts) const {
    if (buttonType_ != ButtonType::MomentaryPushIn) parts.push_back(describe(buttonType_));
    Cell::describeState(parts);
    if (keyEquivalent_ == "\r") parts.push_back("default");
}

Button::Button(Rect frame, std::string title, ButtonType type)
    : Control(frame, std::make_shared<ButtonCell>(std::move(title), type)) {}

std::shared_ptr<Button> Button::checkBox(std::string title, Rect frame) {
    return std::make_shared<Button>(frame, std::move(title), ButtonType::Switch);
}

std::shared_ptr<Button> Button::radioButton(std::string title, Rect frame) {
    return std::make_shared<Button>(frame, std::move(title), ButtonType::Radio);
}

bool Button::performClick() {
    if (!isEnabled() || isHiddenOrHasHiddenAncestor()) return false;
    // The state is stored before the action goes out, so a handler that reads the sender sees the
    // new state. The answer is true even when no target performs the action.
    setState(buttonCell().nextState());
    sendAction();
    return true;
}

}  // namespace halden::ui
