/*
 * Connects text fields to length-limiting formatters. Each attach function picks a formatter class
 * by whether an allowed-character set was given, installs it on the field, adds escape rules in
 * the escape variants, and finally writes the hint that states the maximum. The one-argument
 * attachEscapeRule overloads look up the language and pass it to the two-argument template in the
 * header, which holds the rules themselves.
 */
#include "Common/Util/AttachFormatter.h"

#include "platform/Format.h"
#include "platform/Language.h"

namespace halden {
namespace {

// Both classes are template parameters so that the four attach functions share one choice. The
// test is whether a set is present, not what it contains: a present but empty string still selects
// WithSet.
template <class Plain, class WithSet>
std::shared_ptr<LimitedTextFormatter> attach(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                                             const std::optional<std::string>& allowed) {
    if (allowed) return installFormatter(field, std::make_shared<WithSet>(0, maximum, *allowed));
    return installFormatter(field, std::make_shared<Plain>(0, maximum));
}

}  // namespace

bool escapeRulesAreJapanese() {
    // The same rule as the preferences' Japanese check: the first preferred language.
    return Language::preferredLanguage() == "ja";
}

// The language is read when the rules are attached. Nothing here revisits a formatter or converter
// that already has its rules.
void attachEscapeRule(LimitedTextFormatter& target) { attachEscapeRule(target, escapeRulesAreJapanese()); }
void attachEscapeRule(StringEscapeConverter& target) { attachEscapeRule(target, escapeRulesAreJapanese()); }

void setPlaceholderStringAndToolTip(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                                    const std::optional<std::string>& format) {
    // The field is checked again because this function can also be called directly. Without a
    // format, an existing tool tip and placeholder stay as they are.
    if (!field || !format) return;
    // The maximum is the single argument: "Up to %d bytes" with 64 becomes "Up to 64 bytes".
    std::string text = stringWithFormat(*format, {Value(maximum)});
    field->setToolTip(text);
    field->setPlaceholderString(text);
}

void attachMaxBytesFormatter(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                             const std::optional<std::string>& placeholderFormat,
                             const std::optional<std::string>& allowed) {
    if (!field) return;
    // The returned formatter is dropped because this variant has no escape rules to add to it.
    attach<MaxBytesFormatter, MaxBytesFormatterWithCharacterSet>(field, maximum, allowed);
    setPlaceholderStringAndToolTip(field, maximum, placeholderFormat);
}

void attachMaxBytesFormatterWithEscape(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                                       const std::optional<std::string>& placeholderFormat,
                                       const std::optional<std::string>& allowed) {
    if (!field) return;
    // The installed formatter is kept here because the escape rules are added to that same object
    // after installation.
    auto f = attach<MaxBytesFormatterWithEscape, MaxBytesFormatterWithEscapeAndCharacterSet>(field, maximum, allowed);
    attachEscapeRule(*f);
    setPlaceholderStringAndToolTip(field, maximum, placeholderFormat);
}

void attachMaxLengthFormatter(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                              const std::optional<std::string>& placeholderFormat,
                              const std::optional<std::string>& allowed) {
    if (!field) return;
    attach<MaxLengthFormatter, MaxLengthFormatterWithCharacterSet>(field, maximum, allowed);
    setPlaceholderStringAndToolTip(field, maximum, placeholderFormat);
}

void attachMaxLengthFormatterWithEscape(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                                        const std::optional<std::string>& placeholderFormat,
                                        const std::optional<std::string>& allowed) {
    if (!field) return;
    auto f = attach<MaxLengthFormatterWithEscape, MaxLengthFormatterWithEscapeAndCharacterSet>(field, maximum, allowed);
    attachEscapeRule(*f);
    setPlaceholderStringAndToolTip(field, maximum, placeholderFormat);
}

}  // namespace halden
