// The attach functions: one call puts a length-limited formatter, its escape rules and a
// hint stating the maximum onto a text field. Exported for the option panes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Common/Util/LengthFormatter.h"

namespace halden {

// Adds the six escape rules (backslash, yen sign, double quote, line feed, line separator)
// to anything that has replaceTo(original, escaped): an escape formatter or a converter.
// Under a Japanese host language the yen sign comes first, so that two backslashes turn
// back into a yen sign; otherwise into a backslash.
template <class Target>
void attachEscapeRule(Target& target, bool japanese);
void attachEscapeRule(LimitedTextFormatter& target);
void attachEscapeRule(StringEscapeConverter& target);

// When field and format are given: the format filled with maximum (one integer, "%d")
// becomes the field's tool tip and placeholder.
void setPlaceholderStringAndToolTip(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                                    const std::optional<std::string>& format);

// Each does nothing when field is null; allowed is the allowed-character set or nullopt.
void attachMaxBytesFormatter(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                             const std::optional<std::string>& placeholderFormat,
                             const std::optional<std::string>& allowed);
void attachMaxBytesFormatterWithEscape(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                                       const std::optional<std::string>& placeholderFormat,
                                       const std::optional<std::string>& allowed);
void attachMaxLengthFormatter(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                              const std::optional<std::string>& placeholderFormat,
                              const std::optional<std::string>& allowed);
void attachMaxLengthFormatterWithEscape(const std::shared_ptr<ui::TextField>& field, std::uint32_t maximum,
                                        const std::optional<std::string>& placeholderFormat,
                                        const std::optional<std::string>& allowed);

// Whether the host application's first preferred language is Japanese.
bool escapeRulesAreJapanese();

template <class Target>
void attachEscapeRule(Target& target, bool japanese) {
    static const std::string kYen = "\u00A5", kBackslash = "\\", kTwoBackslashes = "\\\\";
    if (japanese) {
        target.replaceTo(kYen, kTwoBackslashes);
        target.replaceTo(kBackslash, kTwoBackslashes);
    } else {
        target.replaceTo(kBackslash, kTwoBackslashes);
        target.replaceTo(kYen, kTwoBackslashes);
    }
    target.replaceTo("\"", "\\\"");
    target.replaceTo(kBackslash, kTwoBackslashes);
    target.replaceTo("\n", "\\n");
    target.replaceTo("\u2028", "\\n");
}

}  // namespace halden
