/*
 * Runs a text field's value and its editing session on a field editor borrowed from the window.
 * Text and object value are kept as a pair: takeText derives the object from text, setObjectValue
 * the text from an object. becomeFirstResponder attaches the editor, whose callbacks then check
 * each edit, copy its text back and decide whether editing may end. textDidEndEditing stores the
 * final text, detaches the editor and reports through didEndEditing, which may send the action. A
 * non-null editor_ is what marks the field as being edited.
 */
#include "ui/TextField.h"

#include "ui/Application.h"
#include "ui/Window.h"

namespace halden::ui {

bool Formatter::isPartialStringValid(std::string&, Range&, const std::string&, Range) { return true; }

void TextFieldDelegate::controlTextDidBeginEditing(const ControlTextNote&) {}
void TextFieldDelegate::controlTextDidChange(const ControlTextNote&) {}
bool TextFieldDelegate::controlTextShouldEndEditing(TextField&, TextView&) { return true; }
void TextFieldDelegate::controlTextDidEndEditing(const ControlTextNote&) {}

// The cell must be a TextFieldCell, because textCell() casts to that type unchecked. The setters
// below write into this cell.
TextField::TextField(Rect frame) : Control(frame, std::make_shared<TextFieldCell>()) {
    setEditable(true);
    setSelectable(true);
    setBezeled(true);
    setDrawsBackground(true);
}

std::shared_ptr<TextField> TextField::label(std::string text, Rect frame) {
    auto field = std::make_shared<TextField>(frame);
    field->setEditable(false);
    field->setSelectable(false);
    field->setBezeled(false);
    field->setDrawsBackground(false);
    field->setStringValue(std::move(text));
    return field;
}

void TextField::setObjectValue(Value value) {
    object_ = std::move(value);
    if (formatter_) {
        // If the formatter cannot show the object, the text becomes empty but the object itself is
        // kept.
        text_ = formatter_->stringForObjectValue(object_).value_or("");
    } else {
        text_ = object_.stringValue();
    }
    if (editor_) editor_->setString(text_);
    noteChange();
}

void TextField::setStringValue(std::string text) {
    takeText(text);
    if (editor_) editor_->setString(text_);
}

// Leaves the editor alone, so textDidChange can call it with the editor's own text without
// resetting what is being typed.
void TextField::takeText(const std::string& text) {
    text_ = text;
    noteChange();
    if (!formatter_) {
        object_ = Value(text_);
        return;
    }
    Value converted;
    // Text that does not convert stays as the shown text, while the object value becomes an empty
    // Value.
    object_ = formatter_->getObjectValueForString(&converted, text_, nullptr) ? converted : Value();
}

void TextField::setFormatter(std::shared_ptr<Formatter> formatter) {
    formatter_ = std::move(formatter);
    // A new formatter converts the present text again; removing one leaves the object value as it
    // was.
    if (formatter_) takeText(text_);
}

ControlTextNote TextField::note(TextMovement movement) const {
    auto self = std::static_pointer_cast<TextField>(std::const_pointer_cast<View>(shared_from_this()));
    return ControlTextNote{self, editor_, movement};
}

bool TextField::acceptsFirstResponder() const {
    return isEnabled() && (isEditable() || isSelectable()) && !isHiddenOrHasHiddenAncestor();
}

bool TextField::beginEditing() {
    if (editor_) return true;
    auto w = window();
    if (!w) return false;
    // Focus alone is not enough: editor_ must also have been set, which becomeFirstResponder does.
    return w->makeFirstResponder(shared_from_this()) && editor_ != nullptr;
}

bool TextField::becomeFirstResponder() {
    auto w = window();
    if (!w || !acceptsFirstResponder()) return false;
    auto self = std::static_pointer_cast<TextField>(shared_from_this());
    auto editor = w->fieldEditor(true, self);
    if (!editor) return false;
    editor->setFieldEditor(true);
    // A field that is selectable but not editable also gets the editor, in read-only form.
    editor->setEditable(isEditable());
    editor->setDelegate(std::static_pointer_cast<TextViewDelegate>(self));
    editor->setFrame(bounds());
    editor->setString(text_);
    editor->selectAll();
    // Set before the delegate is told, so that isEditing() is already true and the note carries
    // the editor.
    editor_ = editor;
    addSubview(editor);
    w->takeFocus(editor);
    if (auto d = delegate()) d->controlTextDidBeginEditing(note());
    return true;
}

void TextField::leaveEditor() {
    if (!editor_) return;
    // The local pointer keeps the editor alive through the detaching, while the field already
    // counts as not editing.
    auto editor = std::move(editor_);
    editor_.reset();
    editor->removeFromSuperview();
    editor->setDelegate(nullptr);
}

void TextField::abortEditing() {
    if (!editor_) return;
    auto w = window();
    // Focus is dropped only if this editor still holds it, so another view's focus is untouched.
    // No text needs copying here, since textDidChange has stored each reported edit.
    if (w && w->firstResponder() == editor_) w->takeFocus(nullptr);
    leaveEditor();
}

bool TextField::typeText(const std::string& text) {
    if (!editor_ && !beginEditing()) return false;
    return editor_->insertText(text);
}

bool TextField::replaceText(const std::string& text) {
    if (!editor_ && !beginEditing()) return false;
    editor_->selectAll();
    return editor_->insertText(text);
}

bool TextField::performReturn() {
    if (!editor_) return false;
    auto w = window();
    // The movement is set before the focus moves so that it can reach the end of editing;
    // didEndEditing sends the action when it sees Return.
    editor_->setPendingMovement(TextMovement::Return);
    return w && w->makeFirstResponder(nullptr);
}

bool TextField::textViewShouldChangeTextInRangeReplacementString(TextView& textView, Range range,
                                                                 const std::string& replacement) {
    if (!formatter_) return true;
    std::string original = textView.string();
    std::string partial = replaceUtf16Range(original, range, replacement);
    std::string proposed = partial;
    // The caret is proposed just after the inserted text, counted in UTF-16 units: typing "3" at
    // the end of "12" proposes "123" with selection {3, 0}.
    Range selection{range.location + utf16Length(replacement), 0};
    if (!formatter_->isPartialStringValid(partial, selection, original, textView.selectedRange())) {
        Application::shared().beep();
        return false;
    }
    if (partial == proposed) return true;
    // The formatter rewrote the edit: show its text instead of the person's.
    textView.setString(partial);
    textView.setSelectedRange(selection);
    // Returning false keeps the editor from applying the original edit on top of the rewritten
    // text, so the change is stored and reported here instead.
    textDidChange(textView);
    return false;
}

void TextField::textDidChange(TextView& textView) {
    // Stored first, so the delegate reads the new text from the field.
    takeText(textView.string());
    if (auto d = delegate()) d->controlTextDidChange(note());
}

bool TextField::textShouldEndEditing(TextView& textView) {
    // The formatter is asked before the delegate, which therefore hears nothing about text that
    // does not convert. The converted value is discarded here; textDidEndEditing stores it.
    if (formatter_) {
        Value converted;
        std::string error;
        if (!formatter_->getObjectValueForString(&converted, textView.string(), &error)) {
            Application::shared().beep();
            return false;
        }
    }
    auto d = delegate();
    return !d || d->controlTextShouldEndEditing(*this, textView);
}

void TextField::textDidEndEditing(TextView& textView, TextMovement movement) {
    // Built before leaveEditor clears editor_, so the note still carries the editor and keeps it
    // alive while the delegate is told.
    ControlTextNote n = note(movement);
    takeText(textView.string());
    leaveEditor();
    didEndEditing(&n);
}

void TextField::didEndEditing(const ControlTextNote* n) {
    if (auto d = delegate()) d->controlTextDidEndEditing(n ? *n : note());
    // Runs after the delegate has been told. Without a note the movement is unknown, and only
    // sendsActionOnEndEditing_ can cause the action.
    if ((n && n->movement == TextMovement::Return) || sendsActionOnEndEditing_) sendAction();
}

void TextField::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    // A secure field gives only its length in UTF-16 units, even when that is 0, while an ordinary
    // field leaves out empty text.
    if (isSecure()) {
        parts.push_back("secure length=" + std::to_string(utf16Length(text_)));
    } else if (!text_.empty()) {
        parts.push_back("text=" + quoted(text_));
    }
    if (!placeholderString().empty()) parts.push_back("placeholder=" + quoted(placeholderString()));
    if (!isEnabled()) parts.push_back("disabled");
    if (!isEditable()) parts.push_back(isSelectable() ? "selectable" : "caption");
    if (isEditing()) parts.push_back("editing");
    if (textColor()) parts.push_back("color=" + textColor()->describe());
    if (controlSize() != ControlSize::Regular) parts.push_back(std::string("size=") + describe(controlSize()));
    if (formatter_) parts.push_back("formatter");
    if (!action().empty()) parts.push_back("action=" + action());
}

}  // namespace halden::ui
