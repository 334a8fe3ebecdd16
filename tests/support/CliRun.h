// Runs the halden command-line host the way a shell user would, for the CLI tests.
#pragma once

#include <string>

namespace halden::test {

struct CliRun {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `halden ARGUMENTS` through the shell (arguments already quoted for it), with
// ENVIRONMENT ("NAME=value ..." placed before the command) and INPUT on standard input;
// collects both output streams.
CliRun runHalden(const std::string& arguments, const std::string& environment = "", const std::string& input = "");
// The same for another program (such as an installed copy of halden).
CliRun runProgram(const std::string& program, const std::string& arguments, const std::string& environment = "",
                  const std::string& input = "");

}  // namespace halden::test
