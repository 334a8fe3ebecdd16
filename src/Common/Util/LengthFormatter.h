// The length-limited text formatters.
//
//   LimitedTextFormatter  - what both families share: a field's formatter and delegate
//                           that refuses, keystroke by keystroke, an edit that makes the
//                           text too long or brings in a refused character (beep, last
//                           accepted text and selection put back), and that checks the
//                           minimum when editing ends; optional allowed-character set and
//                           escape table.
//   MaxBytesFormatter...  - the byte family: the measure is lengthByBytes (the local
//                           encoding of the preferred language);
//   MaxLengthFormatter... - the character family: the measure is UTF-16 units.
//
// The escape variants keep the escaped text as the field's object value and show it
// unescaped; the limits apply to the text as shown.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "Common/Util/StringEscapeConverter.h"
#include "ui/TextField.h"

namespace halden {

inline constexpr std::uint32_t kMinBytes_Undefined = 0;
inline constexpr std::uint32_t kMinLength_Undefined = 0;

// The "title" entry of the control's represented object, or "--": how messages name a field.
std::string fieldTitleForMessage(const ui::Control& control);

class LimitedTextFormatter : public ui::Formatter, public ui::TextFieldDelegate {
public:
    enum class Measure { Bytes, Length };

    // The text's measure in this formatter's unit.
    std::uint32_t measure(const std::string& text) const;
    // True when text holds a control character (unless enabled) or a character outside
    // the allowed set (when there is one).
    bool containNotAllowedCharactor(const std::string& text) const;

    const std::string& undoBuffer() const { return undoBuffer_; }
    void setUndoBuffer(std::string text) { undoBuffer_ = std::move(text); }
    ui::Range undoRange() const { return undoRange_; }
    void setControlCharactersEnabled(bool enabled) { controlCharactersEnabled_ = enabled; }
    bool hasEscapeConverter() const { return escapeConverter_.has_value(); }
    // Appends an escape rule (escape variants only; ignored by the others).
    void replaceTo(const std::string& original, const std::string& escaped);

    // Formatter: the object value is the text (escaped by the escape variants); false when
    // no place for the result is given. A string object is shown (unescaped); any other
    // object shows nothing.
    std::optional<std::string> stringForObjectValue(const Value& object) const override;
    bool getObjectValueForString(Value* object, const std::string& text, std::string* error) const override;

    // Delegate: the undo buffer follows the editing session.
    void controlTextDidBeginEditing(const ui::ControlTextNote& note) override;
    void controlTextDidChange(const ui::ControlTextNote& note) override;
    bool controlTextShouldEndEditing(ui::TextField& control, ui::TextView& fieldEditor) override;

    // The per-keystroke check: accepts the field's current text into the undo buffer, or
    // beeps and puts the last accepted text and selection back.
    void didChange(const ui::ControlTextNote& note);
    void didBeginEditing(const ui::ControlTextNote& note);

protected:
    LimitedTextFormatter(Measure measure, std::uint32_t minimum, std::uint32_t maximum);
    void setCharacterSet(const std::string& allowed);
    void clearCharacterSet() { characterSet_.reset(); }
    void enableEscape() { escapeConverter_.emplace(StringEscapeConverter::emptyConverter()); }
    // The minimum check of editing's end; shows its sheet and answers false when the
    // text is too short.
    bool minimumCheck(ui::TextField& control, const std::string& text) const;

    std::uint32_t minimum_;
    std::uint32_t maximum_;

private:
    Measure measureKind_;
    bool controlCharactersEnabled_ = false;
    std::optional<std::unordered_set<char32_t>> characterSet_;
    std::optional<StringEscapeConverter> escapeConverter_;
    std::string undoBuffer_;
    ui::Range undoRange_{};
};

// Installs formatter as field's formatter and delegate and answers it.
template <class F>
std::shared_ptr<F> installFormatter(const std::shared_ptr<ui::TextField>& field, std::shared_ptr<F> formatter) {
    if (!field) return formatter;
    field->setFormatter(formatter);
    field->setDelegate(formatter);
    return formatter;
}

class MaxBytesFormatter : public LimitedTextFormatter {
public:
    MaxBytesFormatter(std::uint32_t minBytes, std::uint32_t maxBytes)
        : LimitedTextFormatter(Measure::Bytes, minBytes, maxBytes) {}
    std::uint32_t minBytes() const { return minimum_; }
    std::uint32_t maxBytes() const { return maximum_; }

    static std::shared_ptr<MaxBytesFormatter> setLengthFormatterMinMax(const std::shared_ptr<ui::TextField>& field,
                                                                       std::uint32_t min, std::uint32_t max) {
        return installFormatter(field, std::make_shared<MaxBytesFormatter>(min, max));
    }
    static std::shared_ptr<MaxBytesFormatter> setMaxBytesFormatterMaxBytes(const std::shared_ptr<ui::TextField>& field,
                                                                           std::uint32_t max) {
        return setLengthFormatterMinMax(field, 0, max);
    }
};

class MaxBytesFormatterWithCharacterSet : public MaxBytesFormatter {
public:
    MaxBytesFormatterWithCharacterSet(std::uint32_t minBytes, std::uint32_t maxBytes, const std::string& allowed)
        : MaxBytesFormatter(minBytes, maxBytes) {
        setCharacterSet(allowed);
    }
    static std::shared_ptr<MaxBytesFormatterWithCharacterSet> setMaxBytesFormatterMinBytesMaxBytesWithCharacterSet(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t min, std::uint32_t max, const std::string& allowed) {
        return installFormatter(field, std::make_shared<MaxBytesFormatterWithCharacterSet>(min, max, allowed));
    }
    static std::shared_ptr<MaxBytesFormatterWithCharacterSet> setMaxBytesFormatterMaxBytesWithCharacterSet(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t max, const std::string& allowed) {
        return setMaxBytesFormatterMinBytesMaxBytesWithCharacterSet(field, 0, max, allowed);
    }
};

class MaxBytesFormatterWithEscape : public MaxBytesFormatter {
public:
    MaxBytesFormatterWithEscape(std::uint32_t minBytes, std::uint32_t maxBytes) : MaxBytesFormatter(minBytes, maxBytes) {
        enableEscape();
    }
    static std::shared_ptr<MaxBytesFormatterWithEscape> setMaxBytesFormatterMaxBytes(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t max) {
        return installFormatter(field, std::make_shared<MaxBytesFormatterWithEscape>(0, max));
    }
};

class MaxBytesFormatterWithEscapeAndCharacterSet : public MaxBytesFormatterWithEscape {
public:
    MaxBytesFormatterWithEscapeAndCharacterSet(std::uint32_t minBytes, std::uint32_t maxBytes,
                                               const std::string& allowed)
        : MaxBytesFormatterWithEscape(minBytes, maxBytes) {
        setCharacterSet(allowed);
    }
    static std::shared_ptr<MaxBytesFormatterWithEscapeAndCharacterSet> setMaxBytesFormatterMaxBytesWithCharacterSet(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t max, const std::string& allowed) {
        return installFormatter(field, std::make_shared<MaxBytesFormatterWithEscapeAndCharacterSet>(0, max, allowed));
    }
};

class MaxLengthFormatter : public LimitedTextFormatter {
public:
    MaxLengthFormatter(std::uint32_t minLength, std::uint32_t maxLength)
        : LimitedTextFormatter(Measure::Length, minLength, maxLength) {}
    std::uint32_t minLength() const { return minimum_; }
    std::uint32_t maxLength() const { return maximum_; }

    static std::shared_ptr<MaxLengthFormatter> setLengthFormatterMinMax(const std::shared_ptr<ui::TextField>& field,
                                                                        std::uint32_t min, std::uint32_t max) {
        return installFormatter(field, std::make_shared<MaxLengthFormatter>(min, max));
    }
    static std::shared_ptr<MaxLengthFormatter> setMaxLengthFormatterMaxLength(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t max) {
        return setLengthFormatterMinMax(field, 0, max);
    }
};

class MaxLengthFormatterWithCharacterSet : public MaxLengthFormatter {
public:
    MaxLengthFormatterWithCharacterSet(std::uint32_t minLength, std::uint32_t maxLength, const std::string& allowed)
        : MaxLengthFormatter(minLength, maxLength) {
        setCharacterSet(allowed);
    }
    static std::shared_ptr<MaxLengthFormatterWithCharacterSet> setMaxLengthFormatterMinLengthMaxLengthWithCharacterSet(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t min, std::uint32_t max, const std::string& allowed) {
        return installFormatter(field, std::make_shared<MaxLengthFormatterWithCharacterSet>(min, max, allowed));
    }
    static std::shared_ptr<MaxLengthFormatterWithCharacterSet> setMaxLengthFormatterMaxLengthWithCharacterSet(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t max, const std::string& allowed) {
        return setMaxLengthFormatterMinLengthMaxLengthWithCharacterSet(field, 0, max, allowed);
    }
};

class MaxLengthFormatterWithEscape : public MaxLengthFormatter {
public:
    MaxLengthFormatterWithEscape(std::uint32_t minLength, std::uint32_t maxLength)
        : MaxLengthFormatter(minLength, maxLength) {
        enableEscape();
    }
    static std::shared_ptr<MaxLengthFormatterWithEscape> setMaxLengthFormatterMaxLength(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t max) {
        return installFormatter(field, std::make_shared<MaxLengthFormatterWithEscape>(0, max));
    }
};

class MaxLengthFormatterWithEscapeAndCharacterSet : public MaxLengthFormatterWithEscape {
public:
    MaxLengthFormatterWithEscapeAndCharacterSet(std::uint32_t minLength, std::uint32_t maxLength,
                                                const std::string& allowed)
        : MaxLengthFormatterWithEscape(minLength, maxLength) {
        setCharacterSet(allowed);
    }
    static std::shared_ptr<MaxLengthFormatterWithEscapeAndCharacterSet> setMaxLengthFormatterMaxLengthWithCharacterSet(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t max, const std::string& allowed) {
        return installFormatter(field, std::make_shared<MaxLengthFormatterWithEscapeAndCharacterSet>(0, max, allowed));
    }
};

}  // namespace halden
