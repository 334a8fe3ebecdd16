// The "ui" command group. Each file that adds a verb under it ("tree", "set", ...)
// takes the group from here, so the verbs may register in any order.
#pragma once

#include <CLI/CLI.hpp>

namespace halden::cli {

// The "ui" subcommand of app, made on first use.
inline CLI::App* uiCommand(CLI::App& app) {
    auto found = app.get_subcommands([](const CLI::App* sub) { return sub->get_name() == "ui"; });
    if (!found.empty()) return found.front();
    auto* ui = app.add_subcommand("ui", "Declarative controls built from a UI description file");
    ui->require_subcommand(1);
    return ui;
}

}  // namespace halden::cli
