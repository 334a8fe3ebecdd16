/*
 * Writes the state of cells and controls as text parts and delivers actions by name. sendAction()
 * passes the action name and the control itself to the target's performAction(), which looks the
 * name up in that target's own map. False comes back when the target, the name or the handler is
 * lacking.
 */
#include "ui/Control.h"

#include "ui/Image.h"

namespace halden::ui {

void Cell::describeState(std::vector<std::string>& parts) const {
    if (!title_.empty()) parts.push_back("title=" + quoted(title_));
    if (!objectValue_.isNone()) parts.push_back("value=" + quoted(objectValue_.stringValue()));
    if (state_ == kOnState) parts.push_back("on");
    if (state_ == kMixedState) parts.push_back("mixed");
    if (!enabled_) parts.push_back("disabled");
    if (tag_ != 0) parts.push_back("cellTag=" + std::to_string(tag_));
    if (!representedObject_.isNone()) parts.push_back("object=" + representedObject_.describe());
    if (image_) parts.push_back("image=" + quoted(image_->name()));
    if (controlSize_ != ControlSize::Regular) parts.push_back(std::string("size=") + describe(controlSize_));
    if (textColor_) parts.push_back("color=" + textColor_->describe());
}

void ActionTarget::registerAction(const std::string& name, Handler handler) { actions_[name] = std::move(handler); }

bool ActionTarget::respondsToAction(const std::string& name) const { return actions_.count(name) != 0; }

bool ActionTarget::performAction(const std::string& name, const std::shared_ptr<Control>& sender) {
    auto it = actions_.find(name);
    // Calling an empty std::function throws, so an entry without a handler answers false like an
    // absent one.
    if (it == actions_.end() || !it->second) return false;
    auto handler = it->second;  // the handler may replace itself
    handler(sender);
    return true;
}

Control::Control(Rect frame, std::shared_ptr<Cell> cell)
    : View(frame), cell_(cell ? std::move(cell) : std::make_shared<Cell>()) {}

void Control::setCell(std::shared_ptr<Cell> cell) {
    // Null is ignored: cell_ is dereferenced elsewhere without a test, and the constructor
    // likewise replaces null with a plain Cell.
    if (cell) cell_ = std::move(cell);
}

bool Control::sendAction() {
    // The locked pointer keeps the target alive until its handler returns.
    auto target = target_.lock();
    if (!target || action_.empty()) return false;
    auto self = std::static_pointer_cast<Control>(shared_from_this());
    return target->performAction(action_, self);
}

void Control::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    cell_->describeState(parts);
    if (!action_.empty()) parts.push_back("action=" + action_);
}

}  // namespace halden::ui
