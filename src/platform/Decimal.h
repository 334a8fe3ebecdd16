// Decimal: base-10 numbers for the option conversions, where binary floating point
// would change what the user typed (12.5 x 10 must be 125, not 124.99999999999999).
//
// A Decimal holds at most 38 significant digits and an exponent of at most 127 in
// either direction, like the desktop platform's decimal numbers. Its canonical form is
// plain decimal text without exponent or superfluous zeros ("-12.5", "125", "0.001").
// Normalising, multiplying and rounding go through ICU's decimal number formatter;
// ICU offers no public division, so division is a long division here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halden {

class Decimal {
public:
    static constexpr int kMaxDigits = 38;
    static constexpr int kMaxExponent = 127;

    // Reads the leading decimal number of text: optional white space, an optional sign,
    // digits with an optional "." and fraction, an optional exponent ("e" or "E"). More
    // than 38 significant digits are rounded half away from zero. nullopt when the text
    // does not begin with a number or the number is out of range.
    static std::optional<Decimal> parse(std::string_view text);
    // The exact decimal value of a finite double's shortest round-trip text
    // (0.1 gives 0.1); nullopt for infinities and NaN.
    static std::optional<Decimal> fromDouble(double value);
    static Decimal fromInteger(std::int64_t value);

    // Plain decimal text, such as "-12.5".
    const std::string& text() const { return text_; }
    bool isZero() const { return text_ == "0"; }

    // Product and quotient rounded to 38 significant digits, half away from zero;
    // nullopt when the result is out of range, and for division by zero.
    std::optional<Decimal> multipliedBy(const Decimal& other) const;
    std::optional<Decimal> dividedBy(const Decimal& other) const;

    // The value rounded half away from zero to places (0 to 6) decimals, printed with exactly
    // that many decimals ("0.50" for 0.499 and 2 places). Zero never carries a sign.
    std::string roundedText(int places) const;
    // The integer part (towards zero) as plain text.
    std::string truncatedText() const;

    bool operator==(const Decimal&) const = default;

private:
    explicit Decimal(std::string text) : text_(std::move(text)) {}
    std::string text_ = "0";
};

}  // namespace halden
