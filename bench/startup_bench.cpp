// Process start-up: running the halden host against running a small C program that does
// the same PPD work with libcups alone (ppd_probe), each started and waited for with its
// output thrown away, as the pairs
//   startup_help  "halden --help" against "ppd_probe --help" (start-up and a usage line);
//   startup_ppd   "halden ppd SAMPLE" against "ppd_probe SAMPLE".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kSample = HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources/Halden.ppd";

// Runs the program with its arguments, output to /dev/null; answers the exit status.
int run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

void start(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state)
        if (run(command) != 0) state.SkipWithError("the program failed");
}

}  // namespace

BENCHMARK_CAPTURE(start, help_ours, std::vector<std::string>{HALDEN_HOST, "--help"})
    ->Name("startup_help/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(start, help_raw, std::vector<std::string>{HALDEN_PPD_PROBE, "--help"})
    ->Name("startup_help/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(start, ppd_ours, std::vector<std::string>{HALDEN_HOST, "ppd", kSample})
    ->Name("startup_ppd/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(start, ppd_raw, std::vector<std::string>{HALDEN_PPD_PROBE, kSample})
    ->Name("startup_ppd/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
