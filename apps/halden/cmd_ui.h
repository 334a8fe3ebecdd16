// The "ui" command group. Each file that adds a verb under it ("tree", "set", ...)
// takes the group from here, so the verbs may register in any order.
#pragma once

#include "Commands.h"
#include "platform/PropertyList.h"

namespace halden::cli {

// The "ui" subcommand of app, made on first use.
inline CLI::App* uiCommand(CLI::App& app) {
    return commandGroup(app, "ui", "Declarative controls built from a UI description file");
}

// The UI description file at path, a property-list dictionary; fails (exit 1) when it
// is missing, is none or is beyond the description budget.
inline Value readUIDescription(const std::string& path) {
    requireFile(path);
    std::string why;
    Value file = PropertyList::readFile(path, &why);
    if (!why.empty()) fail(why);  // names the path itself
    if (!file.dict()) fail(shown(path), "not a UI description file (a property-list dictionary)");
    return file;
}

}  // namespace halden::cli
