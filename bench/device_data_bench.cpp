// Reading a device list: the reader (PPD attributes, base64 pieces, inflate, parse into a
// Value) against the bare libraries on the same bytes (one
// zlib inflate into a buffer of the known size, one libplist parse), as the pairs
// device_list_1MiB and device_list_16MiB.
//
// Lists of about 1 MiB and 16 MiB: a resource list of the print server's shape, rows of
// name, comment and time. Counters: "peak_bytes", the most heap the benchmark held beyond
// what was in use when it began, and "list_bytes", the size of the inflated list.
#include <benchmark/benchmark.h>
#include <cups/ppd.h>
#include <plist/plist.h>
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
#include "peak_bytes.h"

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

void report(benchmark::State& state, std::size_t bytes) {
    state.counters["list_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void readerAndParse(benchmark::State& state, std::size_t target) {
    Fixture& f = fixture(target);
    {
        halden::bench::PeakScope peak(state);
        for (auto _ : state) {
            Value list = DeviceData::read(f.ppd, "CalibFile");
            if (!list.isArray()) state.SkipWithError("list did not read back");
            benchmark::DoNotOptimize(list);
        }
    }
    report(state, f.list.size());
}

void rawInflateAndLibplist(benchmark::State& state, std::size_t target) {
    Fixture& f = fixture(target);
    {
        halden::bench::PeakScope peak(state);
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
    }
    report(state, f.list.size());
}

constexpr std::size_t kOneMiB = 1 << 20;
constexpr std::size_t kSixteenMiB = 16 << 20;

void list1Ours(benchmark::State& state) { readerAndParse(state, kOneMiB); }
void list1Raw(benchmark::State& state) { rawInflateAndLibplist(state, kOneMiB); }
void list16Ours(benchmark::State& state) { readerAndParse(state, kSixteenMiB); }
void list16Raw(benchmark::State& state) { rawInflateAndLibplist(state, kSixteenMiB); }

// The halves of our side on their own, to show where the time goes.
void readerOnly(benchmark::State& state) {
    Fixture& f = fixture(kSixteenMiB);
    for (auto _ : state) {
        std::size_t size = 0;
        DeviceData::Buffer buffer(ppdxReadDataNameSize(f.ppd, "CalibFile", &size));
        benchmark::DoNotOptimize(buffer.get());
    }
    report(state, f.list.size());
}

void parseOnly(benchmark::State& state) {
    Fixture& f = fixture(kSixteenMiB);
    {
        halden::bench::PeakScope peak(state);
        for (auto _ : state) {
            Value list = DeviceData::parse(f.list.data(), f.list.size());
            benchmark::DoNotOptimize(list);
        }
    }
    report(state, f.list.size());
}

BENCHMARK(list1Ours)->Name("device_list_1MiB/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(list1Raw)->Name("device_list_1MiB/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(list16Ours)->Name("device_list_16MiB/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(list16Raw)->Name("device_list_16MiB/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readerOnly)->Name("device_list_16MiB_reader_only")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseOnly)->Name("device_list_16MiB_parse_only")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
