// The commands' JSON text: the same bytes as the library's indented dump, escapes,
// numbers, empty containers and nesting included, and bad UTF-8 refused alike.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "../../../apps/halden/JsonText.h"

namespace {

using json = nlohmann::ordered_json;
using halden::cli::indentedJson;

TEST(JsonText, SameTextAsTheIndentedDump) {
    // ordered_json keeps insertion order, so "b" must come out before "a". Among the numbers, 1.0
    // keeps its ".0", -0.0 keeps its sign, and 18446744073709551615 fits only an unsigned 64-bit
    // integer. Binary values come with subtype 7 and with none.
    const json documents[] = {
        json::object(),
        json::array(),
        nullptr,
        "plain",
        json::parse(R"({"b": 1, "a": [true, false, null], "e": {}, "f": [], "g": [[], {}, [1, [2]]]})"),
        json{{"quote\"and\\slash", "tab\tnew\nline\r\x01\x1f\x7f end"}, {"", ""}},
        json{{"ja", "\xe7\xb4\x99\xe7\xa8\xae"}, {"lp", "lp -o A=B -o C= -o D=\xe2\x80\x94"}},
        json{{"n", -42}, {"u", 18446744073709551615ull}, {"r", 0.1}, {"big", 1e300}, {"neg0", -0.0}, {"i", 1.0}},
        json{{"nested", {{"deeper", {{"list", {1, "two", {{"three", 3}}}}}}}}},
        json{{"bytes", json::binary({1, 2, 3}, 7)}, {"after", json::array({json::binary({})})}},
    };
    for (const json& document : documents) {
        const std::string expected = document.dump(2);
        // The cases have no names, so a failure is identified by the document's own text.
        SCOPED_TRACE(expected);
        EXPECT_EQ(indentedJson(document), expected);
    }
}

TEST(JsonText, BadUtf8IsRefusedAsTheDumpRefusesIt) {
    // One case each: 0xff, which can't start a sequence; 0xc3 without its continuation byte, in a
    // key; and a three-byte sequence cut off after two.
    for (const json& document : {json{{"k", "bad \xff byte"}}, json{{"bad \xc3", 1}}, json::array({"\xe2\x80"})}) {
        EXPECT_THROW((void)document.dump(2), json::type_error);
        EXPECT_THROW((void)indentedJson(document), json::type_error);
    }
}

}  // namespace
