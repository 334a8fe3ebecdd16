// Controls: a view with an enabled state, a target and action, and a cell that carries
// its value, title, represented object, image, size and text colour.
//
//   Cell          - the value holder of a control or of one cell of a matrix;
//   ActionTarget  - the receiver of actions, by action name ("okButton:");
//   Control       - the view; its value operations work on its cell.
//
// Actions are sent by name so that window descriptions can name them and code can find
// a control by its action (the collate check box is "the button whose action is
// collatedSelected:").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Value.h"
#include "ui/View.h"

namespace halden::ui {

class Image;
class Control;

enum class TextAlignment { Left, Center, Right, Natural };

// Cell states of buttons and matrix cells.
enum CellState : int { kOffState = 0, kOnState = 1, kMixedState = -1 };

class Cell {
public:
    Cell() = default;
    explicit Cell(std::string title) : title_(std::move(title)) {}
    virtual ~Cell() = default;
    // A copy with the same attributes (matrices copy their prototype cell).
    virtual std::shared_ptr<Cell> copy() const { return std::make_shared<Cell>(*this); }
    virtual std::string className() const { return "Cell"; }

    // The title of button-like cells; text cells show their string value instead.
    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title) {
        title_ = std::move(title);
        noteChange();
    }

    // The value: none until set. stringValue() of a number is its decimal text.
    const Value& objectValue() const { return objectValue_; }
    virtual void setObjectValue(Value value) {
        objectValue_ = std::move(value);
        noteChange();
    }
    std::string stringValue() const { return objectValue_.stringValue(); }
    void setStringValue(std::string s) { setObjectValue(Value(std::move(s))); }
    long intValue() const { return static_cast<long>(objectValue_.intValue()); }
    double doubleValue() const { return objectValue_.doubleValue(); }

    int state() const { return state_; }
    virtual void setState(int state) {
        state_ = state;
        noteChange();
    }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        enabled_ = enabled;
        noteChange();
    }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    const Value& representedObject() const { return representedObject_; }
    void setRepresentedObject(Value object) { representedObject_ = std::move(object); }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }

    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size) { controlSize_ = size; }
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    // The colour of the text; nullopt is the toolkit's default for the cell kind.
    const std::optional<Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color) { textColor_ = std::move(color); }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }

    bool isEditable() const { return editable_; }
    void setEditable(bool b) { editable_ = b; }
    bool isSelectable() const { return selectable_ || editable_; }
    void setSelectable(bool b) { selectable_ = b; }
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool b) { bezeled_ = b; }
    bool isBordered() const { return bordered_; }
    void setBordered(bool b) { bordered_ = b; }
    bool isScrollable() const { return scrollable_; }
    void setScrollable(bool b) { scrollable_ = b; }
    bool wraps() const { return wraps_; }
    void setWraps(bool b) { wraps_ = b; }

    // Appends "key=value" parts for dumps (shared by controls and matrix cells).
    virtual void describeState(std::vector<std::string>& parts) const;

private:
    std::string title_;
    Value objectValue_;
    int state_ = kOffState;
    bool enabled_ = true;
    long tag_ = 0;
    Value representedObject_;
    std::shared_ptr<Image> image_;
    ControlSize controlSize_ = ControlSize::Regular;
    Font font_ = Font::systemFont();
    std::optional<Color> textColor_;
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editable_ = false;
    bool selectable_ = false;
    bool bezeled_ = false;
    bool bordered_ = false;
    bool scrollable_ = false;
    bool wraps_ = false;
};

class ActionTarget {
public:
    using Handler = std::function<void(const std::shared_ptr<Control>& sender)>;
    virtual ~ActionTarget() = default;

    // Registers (or replaces) the handler of an action name.
    void registerAction(const std::string& name, Handler handler);
    virtual bool respondsToAction(const std::string& name) const;
    // Runs the named action; false when this target has no such action.
    virtual bool performAction(const std::string& name, const std::shared_ptr<Control>& sender);

private:
    std::map<std::string, Handler> actions_;
};

class Control : public View {
public:
    explicit Control(Rect frame = {}, std::shared_ptr<Cell> cell = nullptr);
    std::string className() const override { return "Control"; }
    Control* asControl() final { return this; }

    const std::shared_ptr<Cell>& cell() const { return cell_; }
    void setCell(std::shared_ptr<Cell> cell);

    bool isEnabled() const { return cell_->isEnabled(); }
    virtual void setEnabled(bool enabled) { cell_->setEnabled(enabled); }

    // Target (held weakly) and action name. A control without either sends nothing.
    std::shared_ptr<ActionTarget> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<ActionTarget>& target) { target_ = target; }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    // Sends the action to the target; answers whether a target performed it.
    bool sendAction();

    // Value and title operations of the cell.
    const std::string& title() const { return cell_->title(); }
    virtual void setTitle(std::string title) { cell_->setTitle(std::move(title)); }
    virtual const Value& objectValue() const { return cell_->objectValue(); }
    virtual void setObjectValue(Value value) { cell_->setObjectValue(std::move(value)); }
    virtual std::string stringValue() const { return objectValue().stringValue(); }
    virtual void setStringValue(std::string s) { setObjectValue(Value(std::move(s))); }
    long intValue() const { return static_cast<long>(objectValue().intValue()); }
    void setIntValue(long v) { setObjectValue(Value(v)); }
    double doubleValue() const { return objectValue().doubleValue(); }
    void setDoubleValue(double v) { setObjectValue(Value(v)); }

    ControlSize controlSize() const { return cell_->controlSize(); }
    void setControlSize(ControlSize size) { cell_->setControlSize(size); }
    const Font& font() const { return cell_->font(); }
    void setFont(Font font) { cell_->setFont(std::move(font)); }
    TextAlignment alignment() const { return cell_->alignment(); }
    void setAlignment(TextAlignment a) { cell_->setAlignment(a); }

protected:
    void describeState(std::vector<std::string>& parts) const override;

private:
    std::shared_ptr<Cell> cell_;
    std::weak_ptr<ActionTarget> target_;
    std::string action_;
};

}  // namespace halden::ui
