/*
 * Drives a CUPS scheduler through the start and stop commands of a shell script, both given the
 * same temporary folder. The constructor sorts the outcome of start into an address, a skip reason
 * or a failure. Later calls use that address to reach the scheduler, and read job records and the
 * log straight from files under the folder.
 */
#include "support/PrivateScheduler.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace halden::test {
namespace {

namespace fs = std::filesystem;

const std::string kScheduler = std::string(HALDEN_SOURCE_DIR) + "/scripts/cups-scheduler";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "name=value" lines as a map (the first "=" ends the name).
Lines nameValueLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        // A line "a=b=c" gives a the value "b=c"; a line without "=" is dropped, and a repeated
        // name keeps its last value.
        if (eq != std::string::npos) lines[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return lines;
}

}  // namespace

PrivateScheduler::PrivateScheduler() {
    char folder[] = "/tmp/halden-cups-XXXXXX";
    if (!::mkdtemp(folder)) {
        failure_ = "no temporary folder";
        return;
    }
    dir_ = folder;
    CliRun run = runProgram("bash", "'" + kScheduler + "' start '" + dir_ + "' '" + HALDEN_RECORDER + "' '" +
                                        kSamplePpd + "' " + kSchedulerQueue);
    // Exit code 3 means skip and any other nonzero code is a failure, each explained by the error
    // stream; on 0 the first output line is the address.
    if (run.exitCode == 3) skip_ = run.err;
    if (run.exitCode != 0 && run.exitCode != 3) failure_ = run.err;
    if (run.exitCode == 0) server_ = run.out.substr(0, run.out.find('\n'));
}

PrivateScheduler::~PrivateScheduler() {
    // The folder is set before start runs, so stop also follows a start that failed or was
    // skipped.
    if (!dir_.empty()) runProgram("bash", "'" + kScheduler + "' stop '" + dir_ + "'");
}

CliRun PrivateScheduler::halden(const std::string& arguments, const std::string& environment) const {
    // The caller's environment comes last, so its assignments win over the ones here.
    return runHalden(arguments, "env -u LANGUAGE LC_ALL=C.UTF-8 CUPS_SERVER='" + server_ + "' " + environment);
}

std::optional<Record> PrivateScheduler::job(int id) const {
    fs::path base = fs::path(dir_) / "out" / std::to_string(id);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The .done file is the signal that the other three can be read; without it the wait ends
    // after 10 seconds with no record.
    while (!fs::exists(base.string() + ".done")) {
        if (std::chrono::steady_clock::now() > until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Record{readFile(base.string() + ".options"), nameValueLines(readFile(base.string() + ".parsed")),
                  nameValueLines(readFile(base.string() + ".marks"))};
}

std::string PrivateScheduler::log() const { return readFile(fs::path(dir_) / "log" / "error_log"); }

}  // namespace halden::test
