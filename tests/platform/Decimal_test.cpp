/*
 * Pins down a base-ten number type and a pattern formatter with tables of texts, so that results
 * are compared digit by digit. Two rounding rules stand side by side: the number type rounds a
 * half away from zero, the formatter rounds it to the even digit. Results that cannot be given,
 * such as a division by zero or a number out of range, come back empty.
 */
#include "platform/Decimal.h"
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

namespace halden {
namespace {

// Gives an empty result a text of its own, so a table can expect a failure in the same column as a
// number.
std::string textOr(const std::optional<Decimal>& d, const char* missing = "<none>") { return d ? d->text() : missing; }

// Parsing takes the number at the start and ignores the rest: 12.5abc gives 12.5, and 2e gives 2
// because an exponent mark without digits does not count. An exponent out of range gives nothing,
// not zero or infinity. The text form has no exponent and no spare zeros, and -0 becomes 0.
TEST(DecimalTest, ParsesTheLeadingNumber) {
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"12.5", "12.5"},         {"  -0.250", "-0.25"},   {"+7", "7"},       {"12.5abc", "12.5"},
        {".5", "0.5"},            {"1e3", "1000"},         {"1.5E-2", "0.015"}, {"2e", "2"},
        {"-0", "0"},              {"000120", "120"},       {"abc", "<none>"}, {"", "<none>"},
        {"-", "<none>"},          {"1e200", "<none>"},     {"1e-200", "<none>"},
        // 40 significant digits round half away from zero to 38.
        {"1234567890123456789012345678901234567851", "1234567890123456789012345678901234567900"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(textOr(Decimal::parse(c.input)), c.expected);
    }
}

// 0.1 times 3 must be exactly 0.3, which binary doubles miss. An endless quotient is rounded at
// its last kept digit, so 2 / 3 ends in 7 and 0.1 / 3 in 3.
TEST(DecimalTest, ArithmeticStaysInBaseTen) {
    struct Case {
        const char* a;
        const char* b;
        const char* product;
        const char* quotient;
    } cases[] = {
        {"12.5", "10", "125", "1.25"},
        {"0.1", "3", "0.3", "0.033333333333333333333333333333333333333"},
        {"-2", "0.5", "-1", "-4"},
        {"125", "0.1", "12.5", "1250"},
        {"2", "3", "6", "0.66666666666666666666666666666666666667"},
        {"5", "0", "0", "<none>"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        auto a = *Decimal::parse(c.a), b = *Decimal::parse(c.b);
        EXPECT_EQ(textOr(a.multipliedBy(b)), c.product);
        EXPECT_EQ(textOr(a.dividedBy(b)), c.quotient);
    }
    EXPECT_EQ(textOr(Decimal::fromDouble(0.1)), "0.1");
    // Both factors parse, but their product would be 1e200, which is out of range.
    EXPECT_FALSE(Decimal::parse("1e100")->multipliedBy(*Decimal::parse("1e100")));
}

// Rounding pads to the asked places, so 0.499194 at 2 places is 0.50, and a value that rounds to
// zero loses its sign. Truncating drops the fraction and so moves towards zero: -2.5 gives -2, not
// -3.
TEST(DecimalTest, RoundsHalfAwayFromZero) {
    struct Case {
        const char* value;
        int places;
        const char* rounded;
        const char* truncated;
    } cases[] = {
        {"0.499194", 2, "0.50", "0"}, {"0.125", 2, "0.13", "0"},  {"-0.125", 2, "-0.13", "0"},
        {"2.5", 0, "3", "2"},         {"-2.5", 0, "-3", "-2"},     {"-0.001", 2, "0.00", "0"},
        {"119055.118110", 0, "119055", "119055"}, {"5", 1, "5.0", "5"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto d = *Decimal::parse(c.value);
        EXPECT_EQ(d.roundedText(c.places), c.rounded);
        EXPECT_EQ(d.truncatedText(), c.truncated);
    }
}

// A 0 in a pattern forces a digit, so 000 turns 7 into 007, while # prints one only where needed.
// A percent sign multiplies by 100.
TEST(NumberFormatTest, PrintsWithPatternsInAFixedLocale) {
    struct Case {
        const char* value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"12.5", "0.0", "12.5"},      {"12.5", "0.00", "12.50"},  {"1234.5", "#,##0.#", "1,234.5"},
        {"12.25", "0.0", "12.2"},      // half to even, like the platform's formatters
        {"7", "000", "007"},           {"0.5", "0%", "50%"},      {"-3", "0", "-3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " with " + c.pattern);
        EXPECT_EQ(NumberFormat::format(*Decimal::parse(c.value), c.pattern).value_or("<none>"), c.expected);
    }
    // A pattern that cannot be read gives no text at all.
    EXPECT_FALSE(NumberFormat::format(*Decimal::parse("1"), "0.0.0;;;'"));
}

}  // namespace
}  // namespace halden
