#include "support/CliRun.h"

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
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("halden-cli-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir);
    std::ofstream(dir / "in", std::ios::binary) << input;
    std::string command = environment + (environment.empty() ? "" : " ") + "'" + program + "' " + arguments +
                          " <'" + (dir / "in").string() + "' >'" + (dir / "out").string() + "' 2>'" +
                          (dir / "err").string() + "'";
    int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "out"), slurp(dir / "err")};
    fs::remove_all(dir);
    return run;
}

}  // namespace halden::test
