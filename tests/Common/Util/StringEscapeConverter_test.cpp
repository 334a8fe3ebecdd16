/*
 * Checks a table-driven converter that replaces text by escapes and turns them back. Rules are
 * added one by one with replaceTo; escape and unEscape then use the same table, each in a single
 * pass from left to right.
 */
#include <gtest/gtest.h>

#include "Common/Util/StringEscapeConverter.h"

using namespace halden;

namespace {

// The table of the print-settings bridge.
StringEscapeConverter settingsConverter() {
    // The escape character itself needs a rule. Without it, the plain text "%x27" would be stored
    // unchanged and come back as an apostrophe.
    auto c = StringEscapeConverter::emptyConverter();
    c.replaceTo("%", "%x25");
    c.replaceTo("'", "%x27");
    c.replaceTo(",", "%x2C");
    return c;
}

}  // namespace

TEST(StringEscapeConverter, EscapesAndUnescapesInOneLeftToRightPass) {
    struct Case {
        const char* name;
        std::string plain;
        std::string escaped;
    } cases[] = {
        {"every escape character", "50%, 'A'", "50%x25%x2C %x27A%x27"},
        {"nothing to escape", "plain text", "plain text"},
        {"empty", "", ""},
        {"escape text as data", "%x27", "%x25x27"},
        {"multi-byte text passes", "日本, é", "日本%x2C é"},
    };
    const auto c = settingsConverter();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(c.escape(k.plain), k.escaped);
        EXPECT_EQ(c.unEscape(k.escaped), k.plain);
    }
}

TEST(StringEscapeConverter, UnescapeDoesNotReadItsOwnOutput) {
    // "%x25x27" decodes to "%x27" and stops there: one pass, never an apostrophe.
    EXPECT_EQ(settingsConverter().unEscape("%x25x27"), "%x27");
    // A truncated escape is copied as it stands.
    EXPECT_EQ(settingsConverter().unEscape("100%x2"), "100%x2");
}

TEST(StringEscapeConverter, FirstRuleInTableOrderWins) {
    auto c = StringEscapeConverter::emptyConverter();
    c.replaceTo("ab", "X");
    c.replaceTo("a", "Y");
    // At index 0 the text reads "aa", so "ab" fails and "a" gives Y; at index 1 "ab" is tried
    // first and gives X.
    EXPECT_EQ(c.escape("aab"), "YX");
}

TEST(StringEscapeConverter, EmptyConverterAndEmptyRulesCopy) {
    auto c = StringEscapeConverter::emptyConverter();
    // A rule with either side empty is dropped.
    c.replaceTo("", "x");
    c.replaceTo("y", "");
    EXPECT_TRUE(c.replacePattern().empty());
    EXPECT_EQ(c.escape("a%b"), "a%b");
    EXPECT_EQ(c.unEscape("a%b"), "a%b");
}
