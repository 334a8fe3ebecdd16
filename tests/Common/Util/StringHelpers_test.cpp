/*
 * Checks small string helpers one table or call at a time: replacing without regard to case,
 * measuring text in the local encoding, reading truth values, and making names fit for Windows.
 * Missing input is part of the contract, so many rows pass an absent or empty argument and expect
 * the original back. The length test changes the preferred language, which is shared state, and
 * clears it at the end.
 */
#include <gtest/gtest.h>

#include "Common/Util/StringHelpers.h"
#include "platform/Language.h"

using namespace halden;

TEST(StringHelpers, ReplaceOccurrencesIgnoresCase) {
    using O = std::optional<std::string>;
    struct Case {
        const char* name;
        O string, target, replacement, expected;
    } cases[] = {
        {"case-insensitive", "a True b", "true", "X", "a X b"},
        {"every occurrence", "TRUEtrueTrUe", "true", "-", "---"},
        {"non-ASCII case", "Größe GRÖSSE", "größe", "size", "size GRÖSSE"},
        {"no match", "abc", "x", "y", "abc"},
        {"replacement holds target", "aa", "a", "aa", "aaaa"},
        {"absent string", std::nullopt, "a", "b", std::nullopt},
        {"absent target", "abc", std::nullopt, "b", "abc"},
        {"absent replacement", "abc", "a", std::nullopt, "abc"},
        {"empty target", "abc", "", "b", "abc"},
    };
    // Inserted text is not searched again: "aa" with "a" replaced by "aa" gives "aaaa" and stops.
    // An umlaut row shows that "ß" does not match "SS".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replaceOccurrencesOfString(c.string, c.target, c.replacement), c.expected);
    }
}

TEST(StringHelpers, LengthByBytesFollowsThePreferredLanguage) {
    struct Case {
        const char* language;
        const char* text;
        std::size_t bytes;
    } cases[] = {
        {"ja", "日本語a", 7},     // CP932: two bytes per kanji
        {"en", "日本語a", 4},     // CP850 cannot: one substitute byte each
        {"en", "é", 1},
        {"zh-Hans", "中文", 4},
        {"ko", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        Language::setPreferredLanguages({c.language});
        EXPECT_EQ(lengthByBytes(c.text), c.bytes);
    }
    // Clears the language list so that later tests do not inherit "ko".
    Language::setPreferredLanguages({});
}

TEST(StringHelpers, SmallPredicatesAndCopies) {
    EXPECT_TRUE(boolValueIfString(Value("TRUE")));
    EXPECT_TRUE(boolValueIfString(Value("true")));
    // A string is true only as the whole word "true" in either case; a trailing space already
    // makes it false. Numbers go by being non-zero.
    EXPECT_FALSE(boolValueIfString(Value("yes")));
    EXPECT_FALSE(boolValueIfString(Value("True ")));
    EXPECT_TRUE(boolValueIfString(Value(1)));
    EXPECT_FALSE(boolValueIfString(Value(0)));
    EXPECT_TRUE(boolValueIfString(Value(true)));
    EXPECT_FALSE(boolValueIfString(Value()));

    EXPECT_TRUE(isContain("Punch_PunchHoles", "_"));
    EXPECT_FALSE(isContain("Punch", "punch"));
    // An empty search text is never contained, unlike with std::string::find.
    EXPECT_FALSE(isContain("Punch", ""));

    EXPECT_EQ(toAllowedForWindows("a/b:c", "_"), "a_b_c");
    EXPECT_EQ(toAllowedForWindows(R"(\/:;,*?"<>|)", "-"), "-----------");
    // An empty replacement simply deletes the forbidden character.
    EXPECT_EQ(toAllowedForWindows("日本:x", ""), "日本x");

    Dict d{{"k", "old"}};
    // An empty Value must not overwrite "old", and an empty key adds nothing. A stored false is a
    // real value and does go in.
    SetIfObjectForKey(d, Value(), "k");
    SetIfObjectForKey(d, Value("v"), "");
    SetIfObjectForKey(d, Value(false), "b");
    EXPECT_EQ(d, (Dict{{"k", "old"}, {"b", false}}));
}
