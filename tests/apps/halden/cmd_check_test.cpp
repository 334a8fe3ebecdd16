// `halden check consistency` and `halden check page-range` on the sample bundle.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/CliRun.h"

namespace halden {
namespace {

using halden::test::CliRun;
using nlohmann::json;

// Prefixes the subcommand, so each case passes just the verb and its options. LANGUAGE is set on
// each run, with English as the default, because the expected messages are compared word for word.
CliRun check(const std::string& arguments, const std::string& input = "", const std::string& language = "en") {
    return halden::test::runHalden("check " + arguments, "LANGUAGE=" + language, input);
}

TEST(CmdCheck, ConsistencyListsKeysAndMessagesInRuleOrder) {
    // Three settings clash here: job-end mail without an address, a range that runs backwards
    // (7-3), and Secure Print with an empty password. The input names them as mail, range,
    // password, but the expected lists run password, mail, range, so the order cannot come from
    // the JSON.
    const std::string input = R"({"MailNotifyJobEnd": "True", "LogicalPageRangeMode": "Appoint",
                                  "LogicalPageRange": "7-3", "SecPrint": "True", "SecPrintPassword": ""})";
    CliRun en = check("consistency", input);
    ASSERT_EQ(en.exitCode, 0) << en.err;
    EXPECT_EQ(json::parse(en.out),
              json::parse(R"({"consistent": false,
                  "keys": ["Alert_SecPrintPassword", "Alert_MailAddress", "Alert_LogicalPageRange_Incorrect"],
                  "messages": ["Secure Print: enter the password.",
                               "Mail notice at job end: enter the e-mail address.",
                               "Print range (pages): the page range is not valid. Use numbers in ascending order, such as 1-5,7,9-12."]})"));

    // The same input with the bundle named explicitly; only the language of the message changes.
    CliRun ja = check("consistency --bundle " HALDEN_BUNDLE, input, "ja");
    ASSERT_EQ(ja.exitCode, 0) << ja.err;
    EXPECT_EQ(json::parse(ja.out)["messages"][0], "セキュリティプリント: パスワードを入力してください。");

    CliRun ok = check("consistency", R"({"SecPrint": "True", "SecPrintPassword": "1234"})");
    // The exit code is 0 for consistent and inconsistent settings alike. The verdict is in the
    // JSON, where both lists stay present even when empty.
    ASSERT_EQ(ok.exitCode, 0);
    EXPECT_EQ(json::parse(ok.out), json::parse(R"({"consistent": true, "keys": [], "messages": []})"));
}

TEST(CmdCheck, BadInputAndUsage) {
    struct Case {
        const char* name;
        const char* arguments;
        const char* input;
        int exitCode;
    } cases[] = {
        {"no JSON", "consistency", "SecPrint=True", 1},
        {"an array", "consistency", R"(["SecPrint"])", 1},
        {"a boolean value", "consistency", R"({"SecPrint": true})", 1},
        {"no such bundle folder", "consistency --bundle /nonexistent", "{}", 1},
        {"page range without text", "page-range", "", 2},
        {"no verb", "", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = check(c.arguments, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, "");
        // For exit 1 the first newline must also be the last character, which makes the message
        // exactly one line. The text of a usage error (exit 2) is left unchecked.
        if (c.exitCode == 1) {
            EXPECT_EQ(r.err.rfind("halden: ", 0), 0u) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
}

TEST(CmdCheck, PageRange) {
    // The number is the "result" field, not the exit code: 5-3 gives result 2 while the process
    // still exits with 0.
    const std::pair<const char*, int> cases[] = {{"1-5,7,9-12", 0}, {"200001", 1}, {"5-3", 2}, {"-5", 0}};
    for (auto [text, result] : cases) {
        SCOPED_TRACE(text);
        // The "--" ends the options, so that "-5" is taken as the range text.
        CliRun r = check(std::string("page-range -- '") + text + "'");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(json::parse(r.out)["result"], result);
    }
}

}  // namespace
}  // namespace halden
