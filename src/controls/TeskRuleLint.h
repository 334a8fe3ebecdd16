// TeskRuleLint: checks the rule tables of a UI description file against the file's
// controls: keywords no control has, patterns that never match, tables of the wrong shape.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace halden {

struct RuleProblem {
    std::string control;  // main keyword of the control whose table holds the rule
    std::string table;    // "conflict", "condition", ...
    std::string pattern;
    std::string keyword;
    std::string problem;
};

// The "choice" values of each control of the file that lists choices, by main keyword.
std::map<std::string, std::vector<std::string>> choicesByKeyword(const Dict& file);

// Every problem of the file, in the order of its controls and tables.
std::vector<RuleProblem> lintRuleTables(const Dict& file);

}  // namespace halden
