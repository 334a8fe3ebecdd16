// The helpers every subcommand shares: messages, the default bundle, opening inputs, and
// keeping diagnostics that code prints itself off the terminal. Finding and opening
// inputs is shared with the desktop front end (PanelHost); its errors become exit 1 here.
#include <unistd.h>

#include <cstring>

#include "Commands.h"
#include "PanelHost.h"
#include "platform/SystemLog.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden::cli {
namespace {

// Runs step; a SetupError it throws fails the command (exit 1) with its message.
template <class Step>
auto orFail(Step step) {
    try {
        return step();
    } catch (const apphost::SetupError& e) {
        fail(e.what, e.why);
    }
}

}  // namespace

void fail(const std::string& what, const std::string& why) { fail(what + ": " + why); }

void usageError(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "halden: %s: %s\n", what.c_str(), why.c_str());
    exitWith(2);
}

std::string shown(const std::string& text, std::size_t limit) { return apphost::shown(text, limit); }

std::string shownChoices(const std::vector<std::string>& choices) {
    std::string known;
    for (const auto& c : choices) known += (known.empty() ? "" : ", ") + c;
    return "(choices: " + shown(known) + ")";
}

const std::string& defaultBundlePath() { return apphost::defaultBundlePath(); }

CLI::Option* addBundleOption(CLI::App* cmd, std::string& target, const std::string& purpose) {
    target = defaultBundlePath();
    return cmd->add_option("--bundle", target, purpose + " (default: " + defaultBundlePath() + ")");
}

std::shared_ptr<Bundle> openBundle(const std::string& path) {
    return orFail([&] { return apphost::openBundle(path); });
}

void requireFile(const std::string& path) {
    orFail([&] { apphost::requireFile(path); });
}

void PpdCloser::operator()(ppd_file_t* ppd) const { ppdClose(ppd); }

PpdHandle openPpd(const std::string& path) {
    requireFile(path);
    PpdHandle ppd(ppdOpenFile(path.c_str()));
    if (!ppd) failNotPpd(path);
    return ppd;
}

void failNotPpd(const std::string& path) {
    try {
        apphost::throwNotPpd(path);
    } catch (const apphost::SetupError& e) {
        fail(e.what, e.why);
    }
}

void failNotFavorite(const std::string& path) { fail(shown(path), "not a favourite file that can be read"); }

OutputToSystemLog::OutputToSystemLog(int fd) : fd_(fd) {
    std::fflush(nullptr);
    kept_ = std::tmpfile();
    if (!kept_) return;
    saved_ = dup(fd);
    if (saved_ < 0 || dup2(fileno(kept_), fd) < 0) {
        // Nothing is kept aside: the output goes where it went.
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
        std::fclose(kept_);
        kept_ = nullptr;
    }
}

OutputToSystemLog::~OutputToSystemLog() {
    if (!kept_) return;
    std::fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
    std::rewind(kept_);
    char buffer[1024];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, kept_)) {
        line += buffer;
        if (line.back() != '\n') continue;
        SystemLog::log(line);
        line.clear();
    }
    if (!line.empty()) SystemLog::log(line);
    std::fclose(kept_);
}

}  // namespace halden::cli
