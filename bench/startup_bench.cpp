// Process start-up: running the halden host against running a small C program that does
// the same PPD work with libcups alone (ppd_probe), each started and waited for with its
// output thrown away, as the pairs
//   startup_help  "halden --help" against "ppd_probe --help" (start-up and a usage line);
//   startup_ppd   "halden ppd SAMPLE" against "ppd_probe SAMPLE".
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string kSample = HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources/Halden.ppd";

void start(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state)
        if (runProgram(command) != 0) state.SkipWithError("the program failed");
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
