// Text fields: TextField (labels and editable fields) and SecureTextField, with the
// formatter and delegate interfaces through which input is checked.
//
//   Formatter          - turns the field's object value into the shown text and back,
//                        and may check or refuse each proposed edit;
//   TextFieldDelegate  - hears the editing session (begin, each change, end) and may
//                        refuse its end;
//   TextField          - the control; while it is edited its text lives in the window's
//                        field editor (TextView), whose delegate the field is.
//
// Editing session: the window makes the field its first responder (makeFirstResponder),
// the field takes the window's field editor, copies its text into it, selects it all
// and tells the delegate that editing began. Every edit a person makes goes through the
// field's typing check (textViewShouldChangeTextInRangeReplacementString: the
// formatter's isPartialStringValid; subclasses add their own filters), then the field
// takes the editor's text and tells the delegate (controlTextDidChange, with the field
// editor). When the focus is to move away, the delegate and the formatter may refuse
// (controlTextShouldEndEditing, getObjectValueForString); otherwise the field stores the
// text, leaves the editor and tells the delegate (controlTextDidEndEditing with the
// movement). Return sends the field's action.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/TextView.h"

namespace halden::ui {

class TextField;

class Formatter {
public:
    virtual ~Formatter() = default;
    // The text shown for an object value; nullopt when the formatter cannot show it
    // (the field then shows "").
    virtual std::optional<std::string> stringForObjectValue(const Value& object) const = 0;
    // The object value for a text; false (with an error description when one is asked
    // for) when the text does not convert. The caller gives the place for the result.
    virtual bool getObjectValueForString(Value* object, const std::string& text, std::string* error) const = 0;
    // Checks a proposed edit while a person types: the text after the edit and its
    // selection, and the text and selection before. May change the proposal; false
    // refuses it. The default accepts every edit.
    virtual bool isPartialStringValid(std::string& partial, Range& proposedSelection, const std::string& original,
                                      Range originalSelection);
};

// What a text field tells its delegate about an editing session.
struct ControlTextNote {
    std::shared_ptr<TextField> control;
    std::shared_ptr<TextView> fieldEditor;  // null once editing has ended
    TextMovement movement = TextMovement::Other;
};

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void controlTextDidBeginEditing(const ControlTextNote& note);
    virtual void controlTextDidChange(const ControlTextNote& note);
    // Asked before editing ends; false keeps the field in editing.
    virtual bool controlTextShouldEndEditing(TextField& control, TextView& fieldEditor);
    virtual void controlTextDidEndEditing(const ControlTextNote& note);
};

class TextFieldCell : public Cell {
public:
    std::shared_ptr<Cell> copy() const override { return std::make_shared<TextFieldCell>(*this); }
    std::string className() const override { return "TextFieldCell"; }
    const std::string& placeholderString() const { return placeholder_; }
    void setPlaceholderString(std::string s) { placeholder_ = std::move(s); }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool b) { drawsBackground_ = b; }

private:
    std::string placeholder_;
    bool drawsBackground_ = false;
};

class TextField : public Control, public TextViewDelegate {
public:
    // An editable, selectable, bezeled field that draws its background.
    explicit TextField(Rect frame = {});
    // A caption: not editable, not selectable, not bezeled, no background.
    static std::shared_ptr<TextField> label(std::string text, Rect frame = {});
    std::string className() const override { return "TextField"; }

    TextFieldCell& textCell() const { return static_cast<TextFieldCell&>(*cell()); }

    // Value: the object value and the text shown for it (through the formatter when
    // there is one). While the field is edited, the text is the field editor's.
    const Value& objectValue() const override { return object_; }
    void setObjectValue(Value value) override;
    std::string stringValue() const override { return text_; }
    void setStringValue(std::string text) override;

    bool isEditable() const { return cell()->isEditable(); }
    void setEditable(bool b) { cell()->setEditable(b); }
    bool isSelectable() const { return cell()->isSelectable(); }
    void setSelectable(bool b) { cell()->setSelectable(b); }
    bool isBezeled() const { return cell()->isBezeled(); }
    void setBezeled(bool b) { cell()->setBezeled(b); }
    bool isBordered() const { return cell()->isBordered(); }
    void setBordered(bool b) { cell()->setBordered(b); }
    bool drawsBackground() const { return textCell().drawsBackground(); }
    void setDrawsBackground(bool b) { textCell().setDrawsBackground(b); }
    const std::string& placeholderString() const { return textCell().placeholderString(); }
    void setPlaceholderString(std::string s) { textCell().setPlaceholderString(std::move(s)); }
    // nullopt shows the toolkit's text colour.
    const std::optional<Color>& textColor() const { return cell()->textColor(); }
    void setTextColor(std::optional<Color> color) { cell()->setTextColor(std::move(color)); }
    bool sendsActionOnEndEditing() const { return sendsActionOnEndEditing_; }
    void setSendsActionOnEndEditing(bool b) { sendsActionOnEndEditing_ = b; }

    // The formatter is owned by the field; the delegate is held weakly (a formatter
    // that is also the delegate lives as long as the field holds it).
    const std::shared_ptr<Formatter>& formatter() const { return formatter_; }
    void setFormatter(std::shared_ptr<Formatter> formatter);
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }

    // Editing.
    bool isEditing() const { return editor_ != nullptr; }
    // The field editor while editing, else null.
    std::shared_ptr<TextView> currentEditor() const { return editor_; }
    // Makes the field its window's first responder (starts editing); false when it
    // cannot be edited or the current first responder refuses to let go.
    bool beginEditing();
    // Ends editing without asking anybody; the text typed so far is kept.
    void abortEditing();

    // A person's typing into the field: starts editing when needed, then edits the
    // field editor (each edit passes the typing check). Answer whether the edit was made.
    bool typeText(const std::string& text);
    // Select everything and type text in its place.
    bool replaceText(const std::string& text);
    // Return: ends editing (the checks may refuse) and sends the action.
    bool performReturn();

    bool acceptsFirstResponder() const override;
    bool becomeFirstResponder() override;

    // TextViewDelegate, as the field editor's delegate. Subclasses that filter typing
    // override the first and call it.
    bool textViewShouldChangeTextInRangeReplacementString(TextView& textView, Range range,
                                                          const std::string& replacement) override;
    void textDidChange(TextView& textView) override;
    bool textShouldEndEditing(TextView& textView) override;
    void textDidEndEditing(TextView& textView, TextMovement movement) override;

    // The field's own end of editing, given the session's note (null when called
    // outside a session): stores the text through the formatter, tells the delegate
    // and sends the action on Return. Subclasses extend it.
    virtual void didEndEditing(const ControlTextNote* note);

protected:
    void describeState(std::vector<std::string>& parts) const override;
    virtual bool isSecure() const { return false; }
    ControlTextNote note(TextMovement movement = TextMovement::Other) const;

private:
    void takeText(const std::string& text);
    void leaveEditor();
    Value object_;
    std::string text_;
    std::shared_ptr<Formatter> formatter_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::shared_ptr<TextView> editor_;
    bool sendsActionOnEndEditing_ = false;
};

// A field whose text is not shown (dumps show its length only).
class SecureTextField : public TextField {
public:
    explicit SecureTextField(Rect frame = {}) : TextField(frame) {}
    std::string className() const override { return "SecureTextField"; }

protected:
    bool isSecure() const override { return true; }
};

}  // namespace halden::ui
