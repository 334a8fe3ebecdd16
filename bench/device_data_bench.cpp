// Reading a device list: the reader (PPD attributes, base64 pieces, inflate into the
// growing buffer, property-list parse into a Value) against the bare libraries on the
// same bytes (one zlib inflate into a buffer of the known size, one libplist parse).
//
// Lists of about 1 MiB and 16 MiB: a resource list of the print server's shape, rows of
// name, comment and time. Peak memory: run one benchmark at a time under
// /usr/bin/time -v (maximum resident set size); each run also reports the process's peak
// as the counter "maxrss_MiB".
#include <benchmark/benchmark.h>
#include <cups/ppd.h>
#include <plist/plist.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "PDE/DeviceDataReader.h"
#include "PDE/DeviceDataWriter.h"
#include "platform/PropertyList.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using namespace halden;

// An XML resource list of at least `target` bytes and at most the reader's cap.
std::string resourceList(std::size_t target) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    const std::string close = "</array>\n</plist>\n";
    for (unsigned i = 0;; ++i) {
        char row[320];
        std::snprintf(row, sizeof row,
                      "\t<array><string>Profile_%06u.icc</string><string>Coated stock, lot %u, press %u</string>"
                      "<string>2026-%02u-%02uT%02u:%02u:00</string><integer>%u</integer></array>\n",
                      i, i * 7919u % 100000u, i % 12u, i % 12u + 1u, i % 28u + 1u, i % 24u, i % 60u, i * 31u);
        if (xml.size() + std::strlen(row) + close.size() > DeviceData::kMaxBufferSize) break;
        xml += row;
        if (xml.size() + close.size() >= target) break;
    }
    return xml + close;
}

struct Fixture {
    std::string list;     // the inflated list
    std::string stream;   // the zlib stream the pieces carry
    std::string ppdPath;
    ppd_file_t* ppd = nullptr;
};

// One fixture per size, built once: the list written into a PPD by the writer.
Fixture& fixture(std::size_t size) {
    static std::map<std::size_t, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[size];
    if (f) return *f;
    f = std::make_unique<Fixture>();
    f->list = resourceList(size);
    std::string error;
    auto text = DeviceData::putList("*PPD-Adobe: \"4.3\"\n*ModelName: \"Bench\"\n", "CalibFile", f->list, &error);
    f->ppdPath = "/tmp/halden-device-data-bench-" + std::to_string(getpid()) + "-" + std::to_string(size) + ".ppd";
    std::ofstream(f->ppdPath, std::ios::binary) << *text;
    f->ppd = ppdOpenFile(f->ppdPath.c_str());
    std::remove(f->ppdPath.c_str());
    uLongf bound = compressBound(f->list.size());
    f->stream.resize(bound);
    compress2(reinterpret_cast<Bytef*>(f->stream.data()), &bound, reinterpret_cast<const Bytef*>(f->list.data()),
              f->list.size(), Z_BEST_COMPRESSION);
    f->stream.resize(bound);
    return *f;
}

void reportMemory(benchmark::State& state, std::size_t bytes) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ReaderAndParse(benchmark::State& state) {
    Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t size = 0;
        DeviceData::Buffer buffer(ppdxReadDataNameSize(f.ppd, "CalibFile", &size));
        Value list = DeviceData::parse(buffer.get(), size);
        if (size != f.list.size() || !list.isArray()) state.SkipWithError("list did not read back");
        benchmark::DoNotOptimize(list);
    }
    reportMemory(state, f.list.size());
}

void BM_RawInflateAndLibplist(benchmark::State& state) {
    Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto out = std::make_unique_for_overwrite<char[]>(f.list.size());
        uLongf size = f.list.size();
        uncompress(reinterpret_cast<Bytef*>(out.get()), &size, reinterpret_cast<const Bytef*>(f.stream.data()),
                   f.stream.size());
        plist_t root = nullptr;
        plist_from_memory(out.get(), static_cast<uint32_t>(size), &root);
        if (!root) state.SkipWithError("list did not parse");
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    reportMemory(state, f.list.size());
}

// The two halves of each side on their own, to show where the difference lies.
void BM_ReaderOnly(benchmark::State& state) {
    Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t size = 0;
        DeviceData::Buffer buffer(ppdxReadDataNameSize(f.ppd, "CalibFile", &size));
        benchmark::DoNotOptimize(buffer.get());
    }
    reportMemory(state, f.list.size());
}

void BM_RawInflateOnly(benchmark::State& state) {
    Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto out = std::make_unique_for_overwrite<char[]>(f.list.size());
        uLongf size = f.list.size();
        uncompress(reinterpret_cast<Bytef*>(out.get()), &size, reinterpret_cast<const Bytef*>(f.stream.data()),
                   f.stream.size());
        benchmark::DoNotOptimize(out.get());
    }
    reportMemory(state, f.list.size());
}

void BM_ParseOnly(benchmark::State& state) {
    Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Value list = DeviceData::parse(f.list.data(), f.list.size());
        benchmark::DoNotOptimize(list);
    }
    reportMemory(state, f.list.size());
}

void BM_LibplistOnly(benchmark::State& state) {
    Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_memory(f.list.data(), static_cast<uint32_t>(f.list.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    reportMemory(state, f.list.size());
}

constexpr std::int64_t kOneMiB = 1 << 20;
constexpr std::int64_t kSixteenMiB = 16 << 20;

BENCHMARK(BM_ReaderAndParse)->Arg(kOneMiB)->Arg(kSixteenMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInflateAndLibplist)->Arg(kOneMiB)->Arg(kSixteenMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderOnly)->Arg(kOneMiB)->Arg(kSixteenMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInflateOnly)->Arg(kOneMiB)->Arg(kSixteenMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Arg(kOneMiB)->Arg(kSixteenMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistOnly)->Arg(kOneMiB)->Arg(kSixteenMiB)->Unit(benchmark::kMillisecond);

}  // namespace
