#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Commands.h"

namespace halden::cli {
namespace {

std::vector<Installer>& installers() {
    static std::vector<Installer> list;
    return list;
}

struct Exit {
    int code;
};

}  // namespace

Registrar::Registrar(Installer installer) { installers().push_back(std::move(installer)); }

void exitWith(int code) { throw Exit{code}; }

void fail(const std::string& message) {
    std::fprintf(stderr, "halden: %s\n", message.c_str());
    exitWith(1);
}

}  // namespace halden::cli

int main(int argc, char** argv) {
    CLI::App app{"Halden Controller: the production printer's print-dialog panel, run headless"};
    app.require_subcommand(1);
    for (auto& install : halden::cli::installers()) install(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    } catch (const halden::cli::Exit& e) {
        std::fflush(stdout);
        return e.code;
    }
    return 0;
}
