#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALDEN_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef HALDEN_HAS_ADDRESS_SANITIZER
#define HALDEN_HAS_ADDRESS_SANITIZER 0
#endif
#include "platform/SystemLog.h"

namespace halden::cli {
namespace {

struct Registration {
    std::string command;
    Installer install;
};

std::vector<Registration>& installers() {
    static std::vector<Registration> list;
    return list;
}

// The command the command line names: its first word that is no option (halden's own
// options are flags, so no option value stands before it); "" when there is none.
std::string namedCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        if (word == "--") break;
        if (!word.empty() && word[0] != '-') return std::string(word);
    }
    return "";
}

// Runs the installers of the command the command line names, or all of them when it
// names none that was registered.
void install(CLI::App& app, int argc, char** argv) {
    const std::string named = namedCommand(argc, argv);
    const bool registered = std::any_of(installers().begin(), installers().end(),
                                        [&](const Registration& r) { return r.command == named; });
    for (auto& registration : installers()) {
        if (!registered || registration.command == named) registration.install(app);
    }
}

struct Exit {
    int code;
};

// "ui tree" for the deepest command of the command line that was parsed; "usage" when
// none was.
std::string commandPath(const CLI::App& app, const CLI::App** deepest) {
    std::string path;
    *deepest = &app;
    for (auto parsed = app.get_subcommands(); !parsed.empty(); parsed = parsed.front()->get_subcommands()) {
        *deepest = parsed.front();
        path += (path.empty() ? "" : " ") + parsed.front()->get_name();
    }
    return path.empty() ? "usage" : path;
}

// The names of the commands (or verbs) of app, as "a, b, c".
std::string commandNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App* s) { return !s->get_name().empty(); })) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    return names;
}

// The first word of the command line that stands where a command or verb must be and
// names none, with the commands known there; empty when there is none. A command that
// takes arguments of its own ends the search.
std::string unknownCommand(const CLI::App& app, int argc, char** argv, std::string& known) {
    const CLI::App* current = &app;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.empty() || word[0] == '-') continue;
        auto named = current->get_subcommands([](const CLI::App* s) { return !s->get_name().empty(); });
        if (named.empty()) return "";
        auto next = std::find_if(named.begin(), named.end(), [&](const CLI::App* s) { return s->check_name(word); });
        if (next == named.end()) {
            known = commandNames(*current);
            return path + word;
        }
        path += word + " ";
        current = *next;
    }
    return "";
}

// A message of the argument parser on one line.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return text;
}

// The help footer: where the default bundle is and how to name another.
std::string footer() {
    return "Panel bundle: " + defaultBundlePath() +
           "\n  (the setting \"bundle.path\" or --bundle names another)";
}

}  // namespace

Registrar::Registrar(std::string command, Installer installer) {
    installers().push_back({std::move(command), std::move(installer)});
}

void exitWith(int code) { throw Exit{code}; }

namespace {
int& exitCodeAfter() {
    static int code = 0;
    return code;
}
}  // namespace

void exitAfter(int code) { exitCodeAfter() = code; }

// Ends the process with code once all it wrote is flushed. The process-wide objects go
// with the process instead of being taken apart one by one: none holds anything bound for
// a file or a peer, and the only temporary file, a queue's fetched PPD, is gone as soon
// as it is read. A build that checks for leaks at exit takes them apart, so the check
// sees what a process still holds.
int finish(int code) {
    std::cout.flush();
    std::fflush(nullptr);
#if !defined(__SANITIZE_ADDRESS__) && !HALDEN_HAS_ADDRESS_SANITIZER
    std::_Exit(code);
#endif
    return code;
}

void leaveToProcess(std::shared_ptr<void> object) {
#if !defined(__SANITIZE_ADDRESS__) && !HALDEN_HAS_ADDRESS_SANITIZER
    static auto* left = new std::vector<std::shared_ptr<void>>();
    left->push_back(std::move(object));
#else
    object.reset();
#endif
}

void fail(const std::string& message) {
    std::fprintf(stderr, "halden: %s\n", message.c_str());
    exitWith(1);
}

}  // namespace halden::cli

int main(int argc, char** argv) {
    using namespace halden;
    CLI::App app{"Halden Controller: the production printer's print-dialog panel, run headless"};
    app.require_subcommand(1);
    app.fallthrough();
    app.footer(cli::footer());
    // Diagnostics meant for the system log stay off the terminal unless asked for.
    SystemLog::enableSyslog("halden");
    SystemLog::setSink([](std::string_view) {});
    app.add_flag_callback("--verbose", [] { SystemLog::setSink({}); }, "also write system-log diagnostics to stderr");
    cli::install(app, argc, argv);

    std::string known;
    std::string unknown = cli::unknownCommand(app, argc, argv, known);
    try {
        if (!unknown.empty()) cli::usageError(cli::shown(unknown), "unknown command (commands: " + known + ")");
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli::finish(app.exit(e));
    } catch (const CLI::CallForAllHelp& e) {
        return cli::finish(app.exit(e));
    } catch (const CLI::ParseError& e) {
        const CLI::App* deepest = nullptr;
        std::string what = cli::commandPath(app, &deepest);
        std::string why = e.what();
        if (dynamic_cast<const CLI::RequiredError*>(&e) && why.find("subcommand") != std::string::npos) {
            why = "a command is required (commands: " + cli::commandNames(*deepest) + ")";
        }
        std::fprintf(stderr, "halden: %s: %s\n", what.c_str(), cli::oneLine(why).c_str());
        return cli::finish(2);
    } catch (const cli::Exit& e) {
        return cli::finish(e.code);
    }
    return cli::finish(cli::exitCodeAfter());
}
