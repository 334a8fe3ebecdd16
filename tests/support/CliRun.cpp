/*
 * Builds one shell command line, runs it with std::system and gathers the results. Input, output
 * and errors pass through three files in a scratch folder that lives for a single call, so runs
 * share nothing.
 */
#include "support/CliRun.h"
#include "support/ScratchDir.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace halden::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

CliRun runHalden(const std::string& arguments, const std::string& environment, const std::string& input) {
    return runProgram(HALDEN_CLI, arguments, environment, input);
}

CliRun runProgram(const std::string& program, const std::string& arguments, const std::string& environment,
                  const std::string& input) {
    const ScratchDir dir("halden-cli");
    dir.write("in", input);
    // Only the program and the file names are quoted here; the shell splits the arguments and acts
    // on the environment text, which may therefore begin with a command such as env.
    std::string command = environment + (environment.empty() ? "" : " ") + "'" + program + "' " + arguments +
                          " <'" + (dir / "in").string() + "' >'" + (dir / "out").string() + "' 2>'" +
                          (dir / "err").string() + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "out"), slurp(dir / "err")};
}

}  // namespace halden::test
