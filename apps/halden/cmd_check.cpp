// halden check consistency [--bundle DIR]
//
// Reads a print option dictionary in the internal form (a JSON object of strings) on
// standard input and checks it as the Detailed Settings dialog does before it accepts the
// settings. Prints
//   {"consistent": bool, "keys": [alert keys in rule order], "messages": [their texts]}
// with the texts from the default string table of the plug-in bundle DIR (default: the
// one the help names) in the preferred language. Exit 0 whatever the verdict, 1 when the input
// is no JSON object of strings or DIR is no bundle.
//
// halden check page-range TEXT
//
// Prints {"result": 0|1|2}: 0 a valid page range, 1 a page number above the limit,
// 2 malformed.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "Commands.h"
#include "JsonValue.h"
#include "panes/PrintOptionConsistency.h"
#include "platform/Bundle.h"
#include "platform/PrincipalBundle.h"

namespace halden::cli {
namespace {

using json = nlohmann::ordered_json;

Dict readPrintOption() {
    json parsed = jsonFromStandardInput();
    if (!parsed.is_object()) fail("standard input", "not a JSON object of strings");
    Dict printOption;
    for (const auto& [key, value] : parsed.items()) {
        if (!value.is_string()) fail("standard input", "the value of \"" + shown(key) + "\" is not a string");
        printOption.set(key, Value(value.get<std::string>()));
    }
    return printOption;
}

int consistency(const std::string& bundlePath) {
    auto bundle = openBundle(bundlePath);
    Dict printOption = readPrintOption();
    SetNSBundleForLocalizedString(bundle);

    auto keys = PrintOptionConsistency::consistencyAlertKeys(printOption);
    json messages = json::array();
    for (const auto& key : keys) messages.push_back(BSLocalizedString(key).value_or(key));
    json out = {{"consistent", keys.empty()}, {"keys", keys}, {"messages", messages}};
    std::cout << out.dump(2) << "\n";
    return std::cout.flush() ? 0 : 1;
}

int pageRange(const std::string& text) {
    std::cout << json{{"result", PrintOptionConsistency::checkPageRangeForSpecialToner(text)}}.dump() << "\n";
    return 0;
}

Registrar checkCommand("check", [](CLI::App& app) {
    auto* check = commandGroup(app, "check", "Checks of print options before the settings are accepted");

    static std::string bundlePath;
    auto* consistencyCmd =
        check->add_subcommand("consistency", "Check a print option dictionary (JSON on standard input)");
    addBundleOption(consistencyCmd, bundlePath, "the plug-in bundle whose strings give the messages");
    consistencyCmd->callback([] { exitAfter(consistency(bundlePath)); });

    static std::string rangeText;
    auto* rangeCmd = check->add_subcommand("page-range", "Check the syntax of a page range");
    rangeCmd->add_option("TEXT", rangeText, "the page range, such as 1-5,7,9-12")->required();
    rangeCmd->callback([] { exitAfter(pageRange(rangeText)); });
});

}  // namespace
}  // namespace halden::cli
