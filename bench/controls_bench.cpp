// Building and laying out 1,000 declarative controls from one UI description file, with
// one read and one write of each control's value, against parsing the same file with
// libplist alone. The file repeats the sample bundle's descriptions (every control type,
// a group with child controls) under 1,000 keys. Counters: "per_control" (seconds per
// control) and "ratio_to_libplist" (building time over libplist's parse of the file).
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "controls/TeskUI.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/RunLoop.h"
#include "platform/SystemLog.h"

namespace {

constexpr int kControls = 1000;

struct Fixture {
    std::string path;
    std::string bytes;
    std::vector<std::string> keys;
    std::shared_ptr<halden::Bundle> bundle;
    double parseSeconds = 0;  // libplist's parse of the file, per iteration

    Fixture() {
        halden::SystemLog::setSink([](std::string_view) {});
        bundle = halden::Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin");
        halden::Value sample =
            halden::PropertyList::readFile(HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources/UISetting.plist");
        const halden::Dict& originals = *sample.dict();
        // Children are referenced by their original keys: keep those, then fill up.
        halden::Dict file = originals;
        std::vector<std::string> names = originals.keys();
        for (int i = 0; static_cast<int>(file.size()) < kControls; ++i) {
            const std::string& name = names[static_cast<std::size_t>(i) % names.size()];
            halden::Dict d = *originals[name].dict();
            std::string key = name + "_" + std::to_string(i);
            d.set("mainKeyword", key);
            file.set(key, d);
        }
        keys = file.keys();
        path = (std::filesystem::temp_directory_path() / ("controls_bench_" + std::to_string(::getpid()) + ".plist")).string();
        halden::PropertyList::writeFile(path, halden::Value(file));
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        bytes = ss.str();
    }
    ~Fixture() { std::filesystem::remove(path); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_LibplistParse(benchmark::State& state) {
    Fixture& f = fixture();
    auto start = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_memory(f.bytes.data(), static_cast<uint32_t>(f.bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
        ++n;
    }
    f.parseSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(n);
    state.counters["file_bytes"] = static_cast<double>(f.bytes.size());
}
BENCHMARK(BM_LibplistParse)->Unit(benchmark::kMillisecond);

void BM_BuildControls(benchmark::State& state) {
    Fixture& f = fixture();
    auto start = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    std::int64_t built = 0;
    for (auto _ : state) {
        halden::Value parsed = halden::PropertyList::parse(f.bytes);
        auto file = std::make_shared<const halden::Dict>(*parsed.dict());
        std::vector<halden::TeskUI::Ptr> controls;
        controls.reserve(f.keys.size());
        for (const auto& key : f.keys) {
            const halden::Dict& d = *(*file)[key].dict();
            auto c = halden::TeskUI::create(halden::ui::Rect(0, 0, 400, 120));
            c->setControlDictionaryPluginBundle(d, f.bundle);
            c->setUIDescription(file);
            c->createControls(d);
            auto v = c->getStringValue();
            c->setStringValue(v);
            controls.push_back(std::move(c));
        }
        // Radio groups apply their selection again on the next modal-panel pass.
        halden::RunLoop::main().drain(halden::RunLoop::kModalPanelMode);
        built = static_cast<std::int64_t>(controls.size());
        benchmark::DoNotOptimize(controls.data());
        ++n;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(n);
    state.counters["per_control"] = seconds / static_cast<double>(built);
    if (f.parseSeconds > 0) state.counters["ratio_to_libplist"] = seconds / f.parseSeconds;
    state.SetItemsProcessed(state.iterations() * built);
}
BENCHMARK(BM_BuildControls)->Unit(benchmark::kMillisecond);

}  // namespace
