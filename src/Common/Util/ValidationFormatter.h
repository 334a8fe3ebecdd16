// Validation formatters: byte-limited formatters whose text must also make sense when
// editing ends.
//
//   ValidationFormatter   - a byte-limited formatter with an allowed-character set and a
//                           message shown (as a sheet on the field's window) when the
//                           text is not valid; isValid accepts everything;
//   PageRangeFormatter    - page ranges such as "1-3,5" within 1 .. 2147483647;
//   MailAddressFormatter  - a list of addresses separated by ";", "," or white space
//                           (only non-emptiness is checked), with an escape table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Common/Util/LengthFormatter.h"

namespace halden {

class ValidationFormatter : public MaxBytesFormatterWithCharacterSet {
public:
    // allowed: the allowed characters, or nullopt for no set (every character but the
    // control characters). message: shown when the text is not valid ("--" when none).
    ValidationFormatter(std::uint32_t minBytes, std::uint32_t maxBytes, const std::optional<std::string>& allowed,
                        std::optional<std::string> message);

    // Creates a formatter of class F with minimum 0 and installs it on field.
    template <class F = ValidationFormatter>
    static std::shared_ptr<F> setValidationFormatterMaxBytesWithCharacterSetMessageString(
        const std::shared_ptr<ui::TextField>& field, std::uint32_t maxBytes, const std::optional<std::string>& allowed,
        std::optional<std::string> message) {
        return installFormatter(field, std::make_shared<F>(0, maxBytes, allowed, std::move(message)));
    }

    virtual bool isValid(const std::string& text) const;
    const std::optional<std::string>& messageString() const { return messageString_; }

    // Editing ends when the window is not visible, the text is empty or valid; otherwise
    // the message is shown as a sheet and editing goes on.
    bool controlTextShouldEndEditing(ui::TextField& control, ui::TextView& fieldEditor) override;

private:
    std::optional<std::string> messageString_;
};

class PageRangeFormatter : public ValidationFormatter {
public:
    using ValidationFormatter::ValidationFormatter;
    static constexpr std::uint64_t kMinPage = 1;
    static constexpr std::uint64_t kMaxPage = 2147483647;

    bool isValid(const std::string& text) const override { return isValidPageRangeWithMinMax(text, kMinPage, kMaxPage); }

    // The page-range rule: white space other than line feeds is ignored; items are
    // separated by "," and line feeds; an item is "N", "N-", "-M" or "N-M" (a missing
    // first number is the minimum, a missing second one equals the first). An item is in
    // error when anything else follows, its first number is 0 or its second is below its
    // first. The text is valid when it is blank, or when no item is in error and at least
    // one lies in the bounds.
    // Numbers too large for 64 bits count as the largest 64-bit number.
    static bool isValidPageRangeWithMinMax(std::string_view text, std::uint64_t minimum, std::uint64_t maximum);
};

class MailAddressFormatter : public ValidationFormatter {
public:
    MailAddressFormatter(std::uint32_t minBytes, std::uint32_t maxBytes, const std::optional<std::string>& allowed,
                         std::optional<std::string> message);

    static constexpr std::size_t kExaminedBytes = 128;

    bool isValid(const std::string& text) const override { return isValidAddressList(text); }
    // The address-list rule over the first 128 bytes of the UTF-8 text: valid when at
    // least one non-empty piece stands between the separators ";", "," and white space.
    static bool isValidAddressList(std::string_view text);
    // True for a non-empty piece of an address list.
    static bool checkOneAddressEnd(std::string_view piece) { return !piece.empty(); }
};

}  // namespace halden
