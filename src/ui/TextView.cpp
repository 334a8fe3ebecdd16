/*
 * Keeps the edited text as UTF-8 while positions and lengths count UTF-16 units, so each edit
 * walks the string to turn units into byte offsets. Typing and backward deletion both end in
 * replaceCharactersInRange, which clamps the range, asks the delegate, splices the text, moves the
 * selection and reports the change. setString and setSelectedRange do not involve the delegate.
 * Focus leaves through resignFirstResponder, which uses up the movement stored beforehand.
 */
#include "ui/TextView.h"

#include <algorithm>

namespace halden::ui {

namespace {

// Length in bytes of the UTF-8 sequence starting with lead byte c (1 for invalid bytes).
std::size_t sequenceLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    // The line above has taken 0xF0 to 0xF7, so the 1 here is for 0xF8 and up. Continuation bytes
    // fall through to the last return, so a walk over malformed text still advances.
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// Byte offset of the UTF-16 unit position pos (clamped to the end). A position inside
// a surrogate pair moves past the whole character.
std::size_t byteOffset(const std::string& s, std::size_t pos) {
    std::size_t i = 0, units = 0;
    while (i < s.size() && units < pos) {
        // The min stops a sequence cut off by the end of the text from carrying i past s.size().
        std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
        // For "a", a 4-byte character and "b", pos 2 gives units 1, then 3, and returns byte 5,
        // the same as pos 3.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return i;
}

}  // namespace

std::size_t utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

std::string replaceUtf16Range(const std::string& utf8, Range range, const std::string& replacement) {
    // Both offsets are measured on the unchanged text and never exceed its size, so substr cannot
    // throw.
    std::size_t from = byteOffset(utf8, range.location);
    std::size_t to = byteOffset(utf8, range.end());
    return utf8.substr(0, from) + replacement + utf8.substr(to);
}

bool TextViewDelegate::textViewShouldChangeTextInRangeReplacementString(TextView&, Range, const std::string&) {
    return true;
}
void TextViewDelegate::textDidChange(TextView&) {}
bool TextViewDelegate::textShouldEndEditing(TextView&) { return true; }
void TextViewDelegate::textDidEndEditing(TextView&, TextMovement) {}

TextView::TextView(Rect frame) : View(frame) {}

void TextView::setString(std::string text) {
    string_ = std::move(text);
    // length() measures string_, so the new text has to be stored first.
    selectedRange_ = Range{length(), 0};
}

void TextView::setSelectedRange(Range range) {
    std::size_t len = length();
    // The location is clamped first, otherwise the unsigned len - location could wrap. With 5
    // units, {3, 10} becomes {3, 2} and {9, 4} becomes {5, 0}.
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    selectedRange_ = range;
}

std::size_t TextView::length() const { return utf16Length(string_); }

bool TextView::replaceCharactersInRange(Range range, const std::string& text) {
    if (!editable_) return false;
    std::size_t len = length();
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    // The locked pointer keeps the delegate alive from the question to the notice after the edit.
    auto delegate = delegate_.lock();
    if (delegate && !delegate->textViewShouldChangeTextInRangeReplacementString(*this, range, text)) return false;
    string_ = replaceUtf16Range(string_, range, text);
    // Replacing {1, 2} in "abcd" with "xyz" gives "axyzd" and the selection {4, 0}.
    selectedRange_ = Range{range.location + utf16Length(text), 0};
    if (delegate) delegate->textDidChange(*this);
    return true;
}

bool TextView::deleteBackward() {
    Range r = selectedRange_;
    if (r.length == 0) {
        if (r.location == 0) return false;
        r = Range{r.location - 1, 1};
    }
    return replaceCharactersInRange(r, "");
}

bool TextView::resignFirstResponder() {
    auto delegate = delegate_.lock();
    if (!fieldEditor_ || !delegate) return true;
    if (!delegate->textShouldEndEditing(*this)) {
        // A refused Tab must not be reported by a later, unrelated end of editing.
        movement_ = TextMovement::Other;
        return false;
    }
    // The movement is copied and reset before the call, so one that the delegate sets during it
    // survives.
    TextMovement m = movement_;
    movement_ = TextMovement::Other;
    delegate->textDidEndEditing(*this, m);
    return true;
}

void TextView::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    if (fieldEditor_) parts.push_back("fieldEditor");
}

}  // namespace halden::ui
