#include "platform/Decimal.h"

#include <charconv>
#include <cmath>

#include "platform/IcuLibrary.h"

namespace halden {

namespace {

using Rounding = IcuLibrary::Rounding;

std::optional<std::string> formatted(Rounding rounding, std::string_view decimal, int places = 0) {
    return icuLibrary().formatDecimal(rounding, places, decimal);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number split into sign, significant digits (no leading zeros; empty for zero) and
// the power of ten of the last digit.
struct Parts {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

std::optional<Parts> split(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    Parts p;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) p.negative = text[i++] == '-';
    std::string digits;
    long fraction = 0;
    while (i < text.size() && isDigit(text[i])) digits.push_back(text[i++]);
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            digits.push_back(text[i++]);
            ++fraction;
        }
    }
    if (digits.empty()) return std::nullopt;
    long exponent = 0;
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (text[j] == '+' || text[j] == '-') negativeExponent = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                if (exponent < 1000000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (negativeExponent) exponent = -exponent;
        }
    }
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return Parts{};  // zero
    p.digits = digits.substr(first);
    p.exponent = exponent - fraction;
    return p;
}

// Builds the canonical Decimal of parts, rounding to kMaxDigits; nullopt when out of range.
std::optional<std::string> normalize(Parts p) {
    if (p.digits.empty()) return std::string("0");
    // Half away from zero only looks at the first dropped digit, so a longer tail can go.
    std::size_t keep = Decimal::kMaxDigits + 1;
    if (p.digits.size() > keep) {
        p.exponent += static_cast<long>(p.digits.size() - keep);
        p.digits.resize(keep);
    }
    long leading = p.exponent + static_cast<long>(p.digits.size()) - 1;
    if (leading > Decimal::kMaxExponent || leading < -Decimal::kMaxExponent) return std::nullopt;
    std::string scientific = (p.negative ? "-" : "") + p.digits + "E" + std::to_string(p.exponent);
    return formatted(Rounding::Significant, scientific);
}

int compareMagnitude(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// a - b for digit strings without leading zeros, a >= b; the result has none either.
std::string subtractMagnitude(const std::string& a, const std::string& b) {
    std::string out(a);
    int borrow = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        std::size_t ia = out.size() - 1 - k;
        int d = (out[ia] - '0') - borrow - (k < b.size() ? b[b.size() - 1 - k] - '0' : 0);
        borrow = d < 0;
        out[ia] = static_cast<char>('0' + (d < 0 ? d + 10 : d));
    }
    std::size_t first = out.find_first_not_of('0');
    return first == std::string::npos ? std::string() : out.substr(first);
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    auto parts = split(text);
    if (!parts) return std::nullopt;
    auto normalized = normalize(*parts);
    if (!normalized) return std::nullopt;
    return Decimal(*normalized);
}

std::optional<Decimal> Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::nullopt;
    return parse(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

Decimal Decimal::fromInteger(std::int64_t value) { return Decimal(std::to_string(value)); }

std::optional<Decimal> Decimal::multipliedBy(const Decimal& other) const {
    auto text = icuLibrary().multiplyDecimal(text_, other.text_);
    if (!text) return std::nullopt;
    return parse(*text);
}

std::optional<Decimal> Decimal::dividedBy(const Decimal& other) const {
    auto a = split(text_);
    auto b = split(other.text_);
    if (!a || !b || b->digits.empty()) return std::nullopt;
    if (a->digits.empty()) return Decimal("0");
    // Long division of a's digits, extended by zeros until the quotient has more digits
    // than a Decimal keeps, by b's digits.
    long extra = static_cast<long>(b->digits.size()) + kMaxDigits + 2 - static_cast<long>(a->digits.size());
    if (extra < 0) extra = 0;
    std::string dividend = a->digits + std::string(static_cast<std::size_t>(extra), '0');
    std::string quotient, remainder;
    for (char d : dividend) {
        if (!remainder.empty() || d != '0') remainder.push_back(d);
        char count = '0';
        while (compareMagnitude(remainder, b->digits) >= 0) {
            remainder = subtractMagnitude(remainder, b->digits);
            ++count;
        }
        if (!quotient.empty() || count != '0') quotient.push_back(count);
    }
    Parts q;
    q.negative = a->negative != b->negative;
    q.digits = quotient;
    q.exponent = a->exponent - b->exponent - extra;
    auto normalized = normalize(q);
    if (!normalized) return std::nullopt;
    return Decimal(*normalized);
}

std::string Decimal::roundedText(int places) const {
    return formatted(Rounding::Places, text_, places).value_or("0");
}

std::string Decimal::truncatedText() const {
    // A whole number is its own integer part, printed as it stands: the canonical text has
    // neither grouping nor superfluous zeros. No formatter needs to be built for it.
    if (text_.find('.') == std::string::npos) return text_;
    return formatted(Rounding::Integer, text_).value_or("0");
}

}  // namespace halden
