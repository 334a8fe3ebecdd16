// The "ui" command group. Each file that adds a verb under it ("tree", "set", ...)
// takes the group from here, so the verbs may register in any order.
#pragma once

#include "Commands.h"

namespace halden::cli {

// The "ui" subcommand of app, made on first use.
inline CLI::App* uiCommand(CLI::App& app) {
    return commandGroup(app, "ui", "Declarative controls built from a UI description file");
}

}  // namespace halden::cli
