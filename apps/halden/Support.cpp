// The helpers every subcommand shares: messages, the default bundle, opening inputs, and
// keeping diagnostics that code prints itself off the terminal.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Commands.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden::cli {
namespace {

namespace fs = std::filesystem;

// How much of its start a cut text keeps.
constexpr std::size_t kShownHead = 24;

std::string findDefaultBundle() {
    std::string configured = Settings::getString("bundle.path");
    if (!configured.empty()) return configured;
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    fs::path installed = (program.parent_path() / HALDEN_INSTALLED_BUNDLE).lexically_normal();
    if (ec) return installed.string();
    for (const fs::path& candidate : {installed, (program.parent_path() / HALDEN_BUILT_BUNDLE).lexically_normal()}) {
        if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return installed.string();
}

}  // namespace

void fail(const std::string& what, const std::string& why) { fail(what + ": " + why); }

void usageError(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "halden: %s: %s\n", what.c_str(), why.c_str());
    exitWith(2);
}

std::string shown(const std::string& text, std::size_t limit) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    limit = std::max(limit, kShownHead + 16);
    if (out.size() <= limit) return out;
    std::size_t tail = limit - kShownHead - 3;
    std::size_t from = out.size() - tail;
    // Cut at character boundaries: never inside a UTF-8 sequence.
    std::size_t head = kShownHead;
    while (head > 0 && (static_cast<unsigned char>(out[head]) & 0xC0) == 0x80) --head;
    while (from < out.size() && (static_cast<unsigned char>(out[from]) & 0xC0) == 0x80) ++from;
    return out.substr(0, head) + "..." + out.substr(from);
}

std::string shownChoices(const std::vector<std::string>& choices) {
    std::string known;
    for (const auto& c : choices) known += (known.empty() ? "" : ", ") + c;
    return "(choices: " + shown(known) + ")";
}

const std::string& defaultBundlePath() {
    static const std::string path = findDefaultBundle();
    return path;
}

CLI::Option* addBundleOption(CLI::App* cmd, std::string& target, const std::string& purpose) {
    target = defaultBundlePath();
    return cmd->add_option("--bundle", target, purpose + " (default: " + defaultBundlePath() + ")");
}

std::shared_ptr<Bundle> openBundle(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) fail(shown(path), "no such bundle");
    auto bundle = Bundle::open(path);
    if (!bundle || bundle->infoDictionary().empty()) fail(shown(path), "not a bundle (no Contents/Info.plist)");
    return bundle;
}

void requireFile(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) fail(shown(path), "no such file");
    if (fs::is_directory(path, ec)) fail(shown(path), "a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(shown(path), std::strerror(errno));
}

void PpdCloser::operator()(ppd_file_t* ppd) const { ppdClose(ppd); }

PpdHandle openPpd(const std::string& path) {
    requireFile(path);
    PpdHandle ppd(ppdOpenFile(path.c_str()));
    if (!ppd) failNotPpd(path);
    return ppd;
}

void failNotPpd(const std::string& path) {
    int line = 0;
    ppd_status_t status = ppdLastError(&line);
    std::string reason = status == PPD_OK ? "unreadable" : ppdErrorString(status);
    if (status != PPD_OK && line > 0) reason += " on line " + std::to_string(line);
    fail(shown(path), "not a PPD file (" + reason + ")");
}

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
