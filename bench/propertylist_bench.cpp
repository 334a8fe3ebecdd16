// A binary property list of shared references (an array of N references to one array of
// N references to one 86-character string): the reader refuses it from its bytes alone,
// while libplist copies the shared objects at every reference and builds all N * N
// strings. N = 1670 is 3,483 bytes that stand for 2.8 million strings.
//
// Peak memory: run one benchmark at a time under /usr/bin/time -v (maximum resident set
// size); each run also reports the process's peak as the counter "maxrss_MiB".
#include <benchmark/benchmark.h>
#include <plist/plist.h>
#include <sys/resource.h>

#include <string>

#include "../tests/support/SharedReferenceList.h"
#include "platform/PropertyList.h"

namespace {

void reportMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_SharedReferences_ours(benchmark::State& state) {
    const std::string list = halden::test::sharedReferenceList(static_cast<std::size_t>(state.range(0)), 86);
    const auto budget = halden::PropertyList::descriptionBudget();
    for (auto _ : state) {
        std::string why;
        halden::Value v = halden::PropertyList::parse(list, budget, &why);
        if (!v.isNone() || why.empty()) state.SkipWithError("the list was not refused");
        benchmark::DoNotOptimize(v);
    }
    reportMemory(state);
}

void BM_SharedReferences_raw(benchmark::State& state) {
    const std::string list = halden::test::sharedReferenceList(static_cast<std::size_t>(state.range(0)), 86);
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_memory(list.data(), static_cast<uint32_t>(list.size()), &root);
        if (!root) state.SkipWithError("libplist did not parse the list");
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    reportMemory(state);
}

BENCHMARK(BM_SharedReferences_ours)->Name("SharedReferences/ours")->Arg(1670)->Unit(benchmark::kMillisecond);
// A single iteration: one parse takes seconds and gigabytes.
BENCHMARK(BM_SharedReferences_raw)->Name("SharedReferences/raw")->Arg(1670)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
