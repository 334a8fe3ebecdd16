// halden ppd FILE [--mark MAIN=OPTION ...]
//
// Prints the options of a PPD file as the panel's PPD access reads them:
//   {"product": ..., "encoding": ..., "options": [{"keyword", "mainAlias", "uiType",
//    "default", "marked", "choices": [{"keyword", "alias"}]}]}
// The defaults are marked first, as a print queue marks them, then each --mark in order.
// Boolean options answer JSON booleans for their default and marked choice.
#include <cups/ppd.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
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

int run(const std::string& path, const std::vector<std::string>& marks) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) halden::cli::fail("no such file: " + path);
    auto ppd = halden::PpdFileExt::createWithContentsOfFile(path);
    if (!ppd) {
        int line = 0;
        ppd_status_t status = ppdLastError(&line);
        std::string reason = status == PPD_OK ? "not a regular file" : std::string(ppdErrorString(status));
        if (status != PPD_OK && line > 0) reason += " on line " + std::to_string(line);
        halden::cli::fail("not a PPD file: " + path + " (" + reason + ")");
    }
    ppdMarkDefaults(ppd->ppd());
    for (const auto& mark : marks) {
        auto eq = mark.find('=');
        if (eq == std::string::npos) halden::cli::fail("--mark wants MAIN=OPTION, got: " + mark);
        ppd->markOptionForOptionKeyword(mark.substr(0, eq), mark.substr(eq + 1));
    }

    json options = json::array();
    for (const auto& [keyword, value] : ppd->defaultValueDictionary()) options.push_back(optionJson(*ppd, keyword));
    json out = {{"product", toJson(ppd->product())},
                {"encoding", halden::Encoding::name(ppd->stringEncoding())},
                {"options", std::move(options)}};
    std::cout << out.dump(2) << '\n';
    return 0;
}

halden::cli::Registrar reg([](CLI::App& app) {
    auto* cmd = app.add_subcommand("ppd", "Print the options of a PPD file as JSON");
    auto path = std::make_shared<std::string>();
    auto marks = std::make_shared<std::vector<std::string>>();
    cmd->add_option("file", *path, "the PPD file")->required();
    cmd->add_option("--mark", *marks, "mark a choice after the defaults (MAIN=OPTION), repeatable");
    cmd->callback([path, marks] { halden::cli::exitWith(run(*path, *marks)); });
});

}  // namespace
