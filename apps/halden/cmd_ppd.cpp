// halden ppd FILE [--mark MAIN=OPTION ...]
//
// Prints the options of a PPD file as the panel's PPD access reads them:
//   {"product": ..., "encoding": ..., "options": [{"keyword", "mainAlias", "uiType",
//    "default", "marked", "choices": [{"keyword", "alias"}]}]}
// The defaults are marked first, as a print queue marks them, then each --mark in order;
// a --mark naming no option of the PPD or no choice of the option fails (exit 1), one
// that is no MAIN=OPTION pair is a usage error (exit 2). Boolean options answer JSON
// booleans for their default and marked choice.
#include <cups/ppd.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Commands.h"
#include "options/PpdFile.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using json = nlohmann::ordered_json;

json toJson(const halden::Value& value) {
    if (auto b = value.boolean()) return *b;
    if (const auto* s = value.string()) return *s;
    return nullptr;
}

template <typename T>
json toJson(const std::optional<T>& value) {
    if (!value) return nullptr;
    return *value;
}

json optionJson(const halden::PpdFileExt& ppd, const std::string& keyword) {
    json choices = json::array();
    auto keywords = ppd.optionKeywords(keyword).value_or(std::vector<std::string>{});
    auto aliases = ppd.optionAliases(keyword).value_or(std::vector<std::string>{});
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        choices.push_back({{"keyword", keywords[i]}, {"alias", i < aliases.size() ? json(aliases[i]) : json()}});
    }
    return {{"keyword", keyword},
            {"mainAlias", toJson(ppd.mainAlias(keyword))},
            {"uiType", ppd.uiType(keyword)},
            {"default", toJson(ppd.defaultOptionChoice(keyword))},
            {"marked", toJson(ppd.findMarkedChoice(keyword))},
            {"choices", std::move(choices)}};
}

// Marks the choice that --mark MAIN=OPTION names; fails unless the PPD has it.
void mark(halden::PpdFileExt& ppd, const std::string& pair) {
    std::string what = "--mark " + halden::cli::shown(pair);
    auto eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) halden::cli::usageError(what, "not a MAIN=OPTION pair");
    std::string main = pair.substr(0, eq);
    std::string option = pair.substr(eq + 1);
    if (!ppd.isExists(main)) halden::cli::fail(what, "the PPD has no option " + halden::cli::shown(main));
    if (!ppd.isExistsOptionKeyword(main, option)) {
        auto choices = ppd.optionKeywords(main).value_or(std::vector<std::string>{});
        halden::cli::fail(what, "not a choice of " + main + " " + halden::cli::shownChoices(choices));
    }
    ppd.markOptionForOptionKeyword(main, option);
}

int run(const std::string& path, const std::vector<std::string>& marks) {
    auto ppd = std::make_shared<halden::PpdFileExt>(halden::cli::openPpd(path).release(), true);
    ppdMarkDefaults(ppd->ppd());
    for (const auto& pair : marks) mark(*ppd, pair);

    json options = json::array();
    for (const auto& [keyword, value] : ppd->defaultValueDictionary()) options.push_back(optionJson(*ppd, keyword));
    json out = {{"product", toJson(ppd->product())},
                {"encoding", halden::Encoding::name(ppd->stringEncoding())},
                {"options", std::move(options)}};
    std::cout << out.dump(2) << '\n';
    return std::cout.flush() ? 0 : 1;
}

halden::cli::Registrar reg("ppd", [](CLI::App& app) {
    auto* cmd = app.add_subcommand("ppd", "Print the options of a PPD file as JSON");
    auto path = std::make_shared<std::string>();
    auto marks = std::make_shared<std::vector<std::string>>();
    cmd->add_option("file", *path, "the PPD file")->required();
    cmd->add_option("--mark", *marks, "mark a choice after the defaults (MAIN=OPTION), repeatable");
    cmd->callback([path, marks] { halden::cli::exitAfter(run(*path, *marks)); });
});

}  // namespace
