// Buttons: push buttons, check boxes (on, off, mixed) and radio buttons, and the button
// cell that matrices hold.
#pragma once

#include <string>

#include "ui/Control.h"

namespace halden::ui {

enum class ButtonType { MomentaryPushIn, Switch, Radio, Toggle };
const char* describe(ButtonType type);

// Bezel styles by the toolkit's numbers.
enum BezelStyle : int { kRoundedBezelStyle = 1, kRegularSquareBezelStyle = 2, kThickSquareBezelStyle = 3,
                        kShadowlessSquareBezelStyle = 6, kRoundRectBezelStyle = 12 };

class ButtonCell : public Cell {
public:
    explicit ButtonCell(std::string title = "", ButtonType type = ButtonType::MomentaryPushIn)
        : Cell(std::move(title)), buttonType_(type) {}
    std::shared_ptr<Cell> copy() const override { return std::make_shared<ButtonCell>(*this); }
    std::string className() const override { return "ButtonCell"; }

    ButtonType buttonType() const { return buttonType_; }
    void setButtonType(ButtonType type) { buttonType_ = type; }
    int bezelStyle() const { return bezelStyle_; }
    void setBezelStyle(int style) { bezelStyle_ = style; }
    // Without mixed state, setting the mixed state sets on.
    bool allowsMixedState() const { return allowsMixedState_; }
    void setAllowsMixedState(bool b) { allowsMixedState_ = b; }
    void setState(int state) override;
    // "\r" makes the default button of a window, "\x1b" the cancel button.
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    // The state after a click: push buttons stay off, radio buttons turn on, check
    // boxes and toggles alternate (a mixed check box turns on).
    int nextState() const;

    void describeState(std::vector<std::string>& parts) const override;

private:
    ButtonType buttonType_;
    int bezelStyle_ = kRoundedBezelStyle;
    bool allowsMixedState_ = false;
    std::string keyEquivalent_;
};

class Button : public Control {
public:
    explicit Button(Rect frame = {}, std::string title = "", ButtonType type = ButtonType::MomentaryPushIn);
    // A check box / radio button with a title (the usual ways code makes them).
    static std::shared_ptr<Button> checkBox(std::string title, Rect frame = {});
    static std::shared_ptr<Button> radioButton(std::string title, Rect frame = {});
    std::string className() const override { return "Button"; }

    ButtonCell& buttonCell() const { return static_cast<ButtonCell&>(*cell()); }
    ButtonType buttonType() const { return buttonCell().buttonType(); }
    void setButtonType(ButtonType type) { buttonCell().setButtonType(type); }
    int bezelStyle() const { return buttonCell().bezelStyle(); }
    void setBezelStyle(int style) { buttonCell().setBezelStyle(style); }
    bool isBordered() const { return cell()->isBordered(); }
    void setBordered(bool b) { cell()->setBordered(b); }
    int state() const { return cell()->state(); }
    void setState(int state) { cell()->setState(state); }
    bool allowsMixedState() const { return buttonCell().allowsMixedState(); }
    void setAllowsMixedState(bool b) { buttonCell().setAllowsMixedState(b); }
    const std::string& keyEquivalent() const { return buttonCell().keyEquivalent(); }
    void setKeyEquivalent(std::string key) { buttonCell().setKeyEquivalent(std::move(key)); }
    const std::shared_ptr<Image>& image() const { return cell()->image(); }
    void setImage(std::shared_ptr<Image> image) { cell()->setImage(std::move(image)); }

    // A person's click: nothing when the button is disabled or hidden (answers false);
    // otherwise the state moves on (nextState) and the action is sent.
    bool performClick();
};

}  // namespace halden::ui
