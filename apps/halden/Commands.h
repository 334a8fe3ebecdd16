// The command table of the halden host. Each subcommand file defines one static
// Registrar that adds its CLI11 subcommand, named by the command it adds:
//
//   static halden::cli::Registrar reg("ppd", [](CLI::App& app) {
//       auto* cmd = app.add_subcommand("ppd", "...");
//       ...
//       cmd->callback([...] { halden::cli::exitAfter(run(...)); });
//   });
//
// Output: JSON on stdout; a failure is one line "halden: WHAT: WHY" on stderr. Exit 0 on
// success, 1 on bad input (a file missing, unreadable or of the wrong kind, a value that
// is not a choice, a failed write, a secret that cannot be encoded), 2 on a usage error
// (unknown command or flag, malformed argument). Diagnostics meant for the system log go
// there, and to stderr only with --verbose.
#pragma once

#include <cups/ppd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bundle.h"

namespace halden::cli {

using Installer = std::function<void(CLI::App&)>;

// A command line that names a registered command has only that command's installers
// run (the others cost start-up time and are not asked for); one that names none, or an
// unknown one, has them all, so that its help and its errors list every command.
struct Registrar {
    Registrar(std::string command, Installer installer);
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
// The same as the last step of a subcommand callback: the program ends with code once the
// callback has returned and the command line is parsed, without unwinding to get there.
void exitAfter(int code);
// Hands object to the process: it is never taken apart and goes with the process, as the
// process-wide objects do (a build that checks for leaks at exit lets it go at once).
void leaveToProcess(std::shared_ptr<void> object);
// Prints "halden: message" on stderr and ends with exit code 1.
[[noreturn]] void fail(const std::string& message);
// Prints "halden: what: why" on stderr and ends with exit code 1 (bad input).
[[noreturn]] void fail(const std::string& what, const std::string& why);
// The same with exit code 2 (usage error).
[[noreturn]] void usageError(const std::string& what, const std::string& why);

// A path or other outside text as a message shows it: control characters as '?', and the
// middle of a text longer than limit left out ("/first/part/.../last/part.ppd").
inline constexpr std::size_t kShownLength = 72;
std::string shown(const std::string& text, std::size_t limit = kShownLength);
// The choices as a message shows them: "(choices: a, b, c)", cut as shown() cuts.
std::string shownChoices(const std::vector<std::string>& choices);

// The panel bundle a command uses when --bundle names none: the setting "bundle.path"
// when it is set (an explicit choice wins); otherwise the bundle installed beside the
// program (<prefix>/lib/halden/Halden.plugin for <prefix>/bin/halden), else the one the
// build tree assembled (build/Halden.plugin for build/apps/halden/halden); when neither
// exists, the installed location, so that the error names where it was looked for.
const std::string& defaultBundlePath();
// Adds --bundle to cmd, storing into target, which starts as the default bundle; the help
// text says what the bundle is for and names the default.
CLI::Option* addBundleOption(CLI::App* cmd, std::string& target, const std::string& purpose);

// The bundle at path; fails (exit 1) when there is no folder or it has no Info.plist.
std::shared_ptr<Bundle> openBundle(const std::string& path);

// Fails (exit 1) unless path names a readable regular file.
void requireFile(const std::string& path);

struct PpdCloser {
    void operator()(ppd_file_t* ppd) const;
};
using PpdHandle = std::unique_ptr<ppd_file_t, PpdCloser>;
// The PPD file at path opened with libcups; fails (exit 1) with the one message for a
// missing file or one that is not a PPD, whichever command asks.
PpdHandle openPpd(const std::string& path);
// Fails (exit 1) naming path as no PPD, with the reason of libcups's last failed open.
[[noreturn]] void failNotPpd(const std::string& path);
// Fails (exit 1) naming path as a favourite file that does not read.
[[noreturn]] void failNotFavorite(const std::string& path);

// While it lives, what the process writes to file descriptor fd (stdout or stderr) is
// kept aside, and then written to the system log line by line: for code that prints its
// diagnostics itself rather than through SystemLog.
class OutputToSystemLog {
public:
    explicit OutputToSystemLog(int fd);
    ~OutputToSystemLog();
    OutputToSystemLog(const OutputToSystemLog&) = delete;
    OutputToSystemLog& operator=(const OutputToSystemLog&) = delete;

private:
    int fd_;
    int saved_ = -1;
    std::FILE* kept_ = nullptr;
};

}  // namespace halden::cli
