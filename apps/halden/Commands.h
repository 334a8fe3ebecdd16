// The command table of the halden host. Each subcommand file defines one static
// Registrar that adds its CLI11 subcommand:
//
//   static halden::cli::Registrar reg([](CLI::App& app) {
//       auto* cmd = app.add_subcommand("ppd", "...");
//       ...
//       cmd->callback([...] { halden::cli::exitWith(run(...)); });
//   });
//
// Output: JSON on stdout, diagnostics on stderr; exit 0 on success, 1 when the operation
// failed, 2 on a usage error.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace halden::cli {

using Installer = std::function<void(CLI::App&)>;

struct Registrar {
    explicit Registrar(Installer installer);
};

inline const std::string kDeviceDataGroupHelp = "Device lists stored in a PPD (feeders, stackers, finishers, ...)";

// The command group name of app (a subcommand holding verbs such as "ui tree"), made on
// first use, so files adding verbs to one group may register in any order.
inline CLI::App* commandGroup(CLI::App& app, const std::string& name, const std::string& description) {
    auto found = app.get_subcommands([&name](const CLI::App* sub) { return sub->get_name() == name; });
    if (!found.empty()) return found.front();
    auto* group = app.add_subcommand(name, description);
    group->require_subcommand(1);
    return group;
}

// Ends the program from a subcommand callback with the given exit code.
[[noreturn]] void exitWith(int code);
// Prints "halden: message" on stderr and ends with exit code 1.
[[noreturn]] void fail(const std::string& message);

}  // namespace halden::cli
