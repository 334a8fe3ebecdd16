/*
 * Checks the text of a field while it is typed and once more when editing ends. Beginning to edit
 * seeds the undo buffer with the field's text if it has any; each change is then tested for
 * refused characters and the maximum, and either becomes the new undo text or is replaced by the
 * old one. The minimum waits for the end of editing, because a text being typed passes through
 * shorter lengths. The escape table plays no part in these checks: it is applied only between the
 * shown text and the object value.
 */
#include "Common/Util/LengthFormatter.h"

#include "Common/Util/StringHelpers.h"
#include "platform/IcuLibrary.h"
#include "platform/PrincipalBundle.h"
#include "platform/Format.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8.h"
#include "ui/Alert.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace halden {
namespace {

// Calls f for each code point of a UTF-8 text, until f answers false; invalid bytes come
// as U+FFFD. It runs at every keystroke, so it decodes in place.
template <class F>
void forEachCodePoint(const std::string& text, F f) {
    utf8::forEachCodePoint(text, f);
}

// Control and format characters. Below U+00A0 every control is C0, DEL or C1 and none is a
// format character, so only the rest asks ICU for the character's type.
bool isControlCharacter(char32_t c) {
    if (c < 0xA0) return c < 0x20 || c >= 0x7F;
    return icuLibrary().isControlOrFormat(c);
}

}  // namespace

std::string fieldTitleForMessage(const ui::Control& control) {
    const Value& title = control.cell()->representedObject()["title"];
    if (auto* s = title.string()) return *s;
    return "--";
}

LimitedTextFormatter::LimitedTextFormatter(Measure measure, std::uint32_t minimum, std::uint32_t maximum)
    : minimum_(minimum), maximum_(maximum), measureKind_(measure) {}

// An empty allowed string still installs a set, and that empty set refuses every character; only
// the absence of a set lifts the restriction.
void LimitedTextFormatter::setCharacterSet(const std::string& allowed) {
    std::unordered_set<char32_t> set;
    forEachCodePoint(allowed, [&](char32_t c) {
        set.insert(c);
        return true;
    });
    characterSet_ = std::move(set);
}

std::uint32_t LimitedTextFormatter::measure(const std::string& text) const {
    std::size_t n = measureKind_ == Measure::Bytes ? lengthByBytes(text) : Encoding::utf16Length(text);
    // Clamped rather than truncated: a count of 4294967297 would otherwise become 1 and pass the
    // maximum.
    return n > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(n);
}

bool LimitedTextFormatter::containNotAllowedCharactor(const std::string& text) const {
    bool refused = false;
    forEachCodePoint(text, [&](char32_t c) {
        // The control test comes first, so a control character listed in the allowed set is still
        // refused until control characters are enabled.
        if (!controlCharactersEnabled_ && isControlCharacter(c)) refused = true;
        else if (characterSet_ && !characterSet_->count(c)) refused = true;
        return !refused;
    });
    return refused;
}

void LimitedTextFormatter::replaceTo(const std::string& original, const std::string& escaped) {
    if (escapeConverter_) escapeConverter_->replaceTo(original, escaped);
}

std::optional<std::string> LimitedTextFormatter::stringForObjectValue(const Value& object) const {
    const std::string* s = object.string();
    if (!s) return std::nullopt;
    return escapeConverter_ ? escapeConverter_->unEscape(*s) : *s;
}

// Tests no limit: whatever text arrives is escaped, if there is a table, and accepted.
bool LimitedTextFormatter::getObjectValueForString(Value* object, const std::string& text, std::string*) const {
    if (!object) return false;
    *object = Value(escapeConverter_ ? escapeConverter_->escape(text) : text);
    return true;
}

void LimitedTextFormatter::didBeginEditing(const ui::ControlTextNote& note) {
    if (!note.control) return;
    std::string text = note.control->stringValue();
    if (!text.empty()) undoBuffer_ = std::move(text);
}

void LimitedTextFormatter::didChange(const ui::ControlTextNote& note) {
    if (!note.control) return;
    // A secure field keeps its text to itself; its own value is what was typed.
    bool secure = note.control->className() == "SecureTextField" || !note.fieldEditor;
    std::string text = secure ? note.control->stringValue() : note.fieldEditor->string();
    // The maximum is inclusive: with 8, a text measuring 8 is kept and one measuring 9 is put
    // back.
    if (!containNotAllowedCharactor(text) && measure(text) <= maximum_) {
        undoBuffer_ = std::move(text);
        if (note.fieldEditor) undoRange_ = note.fieldEditor->selectedRange();
        return;
    }
    ui::Application::shared().beep();
    note.control->setStringValue(undoBuffer_);
    // The saved range belongs to the accepted text, so it is set only after that text is back.
    if (note.fieldEditor) note.fieldEditor->setSelectedRange(undoRange_);
}

void LimitedTextFormatter::controlTextDidBeginEditing(const ui::ControlTextNote& note) { didBeginEditing(note); }
void LimitedTextFormatter::controlTextDidChange(const ui::ControlTextNote& note) { didChange(note); }

bool LimitedTextFormatter::controlTextShouldEndEditing(ui::TextField& control, ui::TextView& fieldEditor) {
    return minimumCheck(control, fieldEditor.string());
}

bool LimitedTextFormatter::minimumCheck(ui::TextField& control, const std::string& text) const {
    // The minimum binds only a field that holds something: with a minimum of 4 UTF-16 units, "abc"
    // measures 3 and is refused, while "" passes.
    if (minimum_ == 0 || text.empty()) return true;
    std::uint32_t n = measure(text);
    if (n == 0 || n >= minimum_) return true;
    std::string format = BSLocalizedString("Please specify at least %d characters for %@.")
                             .value_or("Please specify at least %d characters for %@.");
    auto alert = ui::Alert::create();
    alert->setMessageText(stringWithFormat(format, {Value(minimum_), Value(fieldTitleForMessage(control))}));
    alert->beginSheetModalForWindow(control.window(), nullptr);
    return false;
}

}  // namespace halden
