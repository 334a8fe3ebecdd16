// TextView: the editable text view that serves a window as its field editor: while a
// text field is being edited, its text lives in the field editor, the field is the
// editor's delegate, and the editor is the window's first responder.
//
// Ranges and lengths count UTF-16 units (as formatters and the typing filters measure);
// the text itself is UTF-8.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace halden::ui {

class TextView;

// How editing ended: the key that ended it, or Other (focus moved, window closed).
enum class TextMovement { Other, Return, Tab, Backtab, Cancel };

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // Asked before each edit by a person; false refuses it (the text stays as it was).
    virtual bool textViewShouldChangeTextInRangeReplacementString(TextView& textView, Range range,
                                                                   const std::string& replacement);
    virtual void textDidChange(TextView& textView);
    // Asked before the editor gives up the focus; false keeps editing going.
    virtual bool textShouldEndEditing(TextView& textView);
    virtual void textDidEndEditing(TextView& textView, TextMovement movement);
};

class TextView : public View {
public:
    explicit TextView(Rect frame = {});
    std::string className() const override { return "TextView"; }

    const std::string& string() const { return string_; }
    // Replaces the whole text without asking the delegate; the selection goes to the end.
    void setString(std::string text);
    Range selectedRange() const { return selectedRange_; }
    // Clamped to the text.
    void setSelectedRange(Range range);
    std::size_t length() const;

    bool isFieldEditor() const { return fieldEditor_; }
    void setFieldEditor(bool b) { fieldEditor_ = b; }
    bool isEditable() const { return editable_; }
    void setEditable(bool b) { editable_ = b; }
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) { delegate_ = delegate; }

    // A person's edits: each asks the delegate first, then changes the text, puts the
    // selection after the inserted text and tells the delegate. Answers whether the
    // edit was made.
    bool replaceCharactersInRange(Range range, const std::string& text);
    bool insertText(const std::string& text) { return replaceCharactersInRange(selectedRange_, text); }
    bool deleteBackward();
    void selectAll() { setSelectedRange(Range{0, length()}); }

    // The movement the next end of editing reports (set by the key that ends it).
    TextMovement pendingMovement() const { return movement_; }
    void setPendingMovement(TextMovement m) { movement_ = m; }

    bool acceptsFirstResponder() const override { return true; }
    // A field editor asks its delegate whether editing may end, then tells it that
    // editing ended and leaves the field.
    bool resignFirstResponder() override;

protected:
    void describeState(std::vector<std::string>& parts) const override;

private:
    std::string string_;
    Range selectedRange_;
    bool fieldEditor_ = false;
    bool editable_ = true;
    std::weak_ptr<TextViewDelegate> delegate_;
    TextMovement movement_ = TextMovement::Other;
};

// UTF-16 measures of UTF-8 text (invalid bytes count as one unit each).
std::size_t utf16Length(const std::string& utf8);
// The UTF-8 text with range (in UTF-16 units, clamped) replaced by replacement.
std::string replaceUtf16Range(const std::string& utf8, Range range, const std::string& replacement);

}  // namespace halden::ui
