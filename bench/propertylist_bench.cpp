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

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/SharedReferenceList.h"
#include "platform/FileSystem.h"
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

// Every XML property list and strings table of the bundle, read from memory: the
// description files a panel reads at start-up.
void BM_BundleXml_ours(benchmark::State& state) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(HALDEN_SOURCE_DIR "/resources")) {
        const auto ext = entry.path().extension();
        if (ext != ".plist" && ext != ".strings") continue;
        auto read = halden::FileSystem::readFileUpTo(entry.path().string(), 64u << 20);
        if (read.bytes) files.push_back(*read.bytes);
    }
    std::sort(files.begin(), files.end());
    const auto budget = halden::PropertyList::descriptionBudget();
    std::size_t bytes = 0;
    for (const auto& f : files) bytes += f.size();
    for (auto _ : state) {
        for (const auto& f : files) {
            halden::Value v = halden::PropertyList::parse(f, budget);
            if (v.isNone()) state.SkipWithError("a bundle file did not read");
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_BundleXml_ours)->Name("BundleXml/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedReferences_ours)->Name("SharedReferences/ours")->Arg(1670)->Unit(benchmark::kMillisecond);
// A single iteration: one parse takes seconds and gigabytes.
BENCHMARK(BM_SharedReferences_raw)->Name("SharedReferences/raw")->Arg(1670)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
