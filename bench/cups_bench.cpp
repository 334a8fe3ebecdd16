// The panel on a CUPS queue as a whole process: "halden panel --printer Q" (fetch the
// queue's PPD and device URI from the scheduler, load the bundle, run the panel's cycle,
// print the job) against "lpoptions -p Q -l" (fetch the same PPD and list its options),
// both on the sample queue of a private scheduler (scripts/cups-scheduler) started for
// this program, as the pair
//   panel_printer  halden panel --printer Q  against  lpoptions -p Q -l.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string kQueue = "HaldenSample";

// A loopback port no one listens on now.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// The private scheduler of this program, with CUPS_SERVER pointing at it while it runs.
// lpoptions reaches a queue through the printer URI the scheduler reports, which names
// the scheduler's TCP port, so both programs reach it on a loopback port. Both are run
// once first, and must print something (lpoptions exits 0 when it fails too).
class Scheduler {
public:
    Scheduler() {
        char folder[] = "/tmp/halden-cups-bench-XXXXXX";
        if (!::mkdtemp(folder)) return;
        dir_ = folder;
        std::string output = dir_ + ".out";
        int port = freePort();
        bool started = runProgram({"bash", HALDEN_SOURCE_DIR "/scripts/cups-scheduler", "start", dir_, HALDEN_RECORDER,
                                   HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources/Halden.ppd", kQueue,
                                   std::to_string(port)},
                                  output.c_str()) == 0;
        if (started) ::setenv("CUPS_SERVER", ("localhost:" + std::to_string(port)).c_str(), 1);
        ready_ = started && printsSomething({HALDEN_HOST, "panel", "--printer", kQueue}, output) &&
                 printsSomething({"lpoptions", "-p", kQueue, "-l"}, output);
        std::remove(output.c_str());
    }
    ~Scheduler() {
        if (!dir_.empty()) runProgram({"bash", HALDEN_SOURCE_DIR "/scripts/cups-scheduler", "stop", dir_});
    }
    bool ready() const { return ready_; }

private:
    static bool printsSomething(const std::vector<std::string>& command, const std::string& output) {
        struct stat info {};
        return runProgram(command, output.c_str()) == 0 && ::stat(output.c_str(), &info) == 0 && info.st_size > 0;
    }

    std::string dir_;
    bool ready_ = false;
};

Scheduler& scheduler() {
    static Scheduler instance;
    return instance;
}

void process(benchmark::State& state, const std::vector<std::string>& command) {
    if (!scheduler().ready()) {
        state.SkipWithError("the private scheduler did not start, or a program printed nothing on it");
        return;
    }
    for (auto _ : state)
        if (runProgram(command) != 0) state.SkipWithError("the program failed");
}

}  // namespace

BENCHMARK_CAPTURE(process, ours, std::vector<std::string>{HALDEN_HOST, "panel", "--printer", kQueue})
    ->Name("panel_printer/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(process, raw, std::vector<std::string>{"lpoptions", "-p", kQueue, "-l"})
    ->Name("panel_printer/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
