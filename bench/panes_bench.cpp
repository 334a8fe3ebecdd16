// The pane plug-in manager on the sample bundle as the build assembles it.
//
// "panes_startup/ours": a new manager for the bundle: bundle description, UI description
// path, panes tree, every pane loaded in its roles, every view built from its window
// description with its controls bound and registered, and the defaults snapshot.
// "panes_startup/raw": libplist parsing the same files (bundle description, application
// information, panes tree, UI description, each pane's description and window
// descriptions) read from disk. Target: ours <= 5x raw.
//
// "panes_restore/ours": restorePrintOptionValues of the defaults with every pop-up of
// the panes moved to another choice, and back; "panes_restore/raw": the engine's
// setSettings of the same dictionaries. Target: ours <= 1.3x raw.
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "panes/PanePlugInMgr.h"
#include "platform/PrincipalBundle.h"
#include "platform/SystemLog.h"

namespace {

namespace fs = std::filesystem;
using halden::Dict;
using halden::PanePlugInMgr;

const std::string kBundle = HALDEN_BINARY_DIR "/Halden.plugin";

std::shared_ptr<halden::Bundle> sampleBundle() {
    static auto bundle = [] {
        halden::SystemLog::setSink([](std::string_view) {});
        auto b = halden::Bundle::open(kBundle);
        halden::SetNSBundleForPrincipalBundle(b);
        return b;
    }();
    return bundle;
}

std::shared_ptr<PanePlugInMgr> startedManager() {
    auto mgr = PanePlugInMgr::createWithBundle(sampleBundle());
    mgr->loadPlugIns();
    while (mgr->loadPanelView()) {
    }
    mgr->defaultSettings();
    return mgr;
}

// Every property list the start-up reads.
std::vector<std::string> startupFiles() {
    const fs::path contents = fs::path(kBundle) / "Contents";
    std::vector<std::string> files = {(contents / "Info.plist").string(),
                                      (contents / "Resources/miscellaneous.plist").string(),
                                      (contents / "Resources/PanesTree.plist").string(),
                                      (contents / "Resources/UISetting.plist").string()};
    for (const auto& pane : fs::directory_iterator(contents / "PlugIns")) {
        files.push_back((pane.path() / "Contents/Info.plist").string());
        for (const auto& file : fs::directory_iterator(pane.path() / "Contents/Resources")) {
            if (file.path().extension() == ".plist") files.push_back(file.path().string());
        }
    }
    return files;
}

void panes_startup_ours(benchmark::State& state) {
    sampleBundle();
    std::size_t panes = 0;
    for (auto _ : state) {
        auto mgr = startedManager();
        panes = mgr->plugInTable().size();
        benchmark::DoNotOptimize(mgr);
    }
    state.counters["panes"] = double(panes);
}
BENCHMARK(panes_startup_ours)->Name("panes_startup/ours")->Unit(benchmark::kMillisecond);

void panes_startup_raw(benchmark::State& state) {
    const auto files = startupFiles();
    for (auto _ : state) {
        for (const auto& path : files) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string text = bytes.str();
            plist_t root = nullptr;
            plist_from_memory(text.data(), static_cast<uint32_t>(text.size()), &root);
            benchmark::DoNotOptimize(root);
            plist_free(root);
        }
    }
    state.counters["files"] = double(files.size());
}
BENCHMARK(panes_startup_raw)->Name("panes_startup/raw")->Unit(benchmark::kMillisecond);

// The defaults, and the defaults with every pop-up of the panes on another choice.
struct RestoreFixture {
    std::shared_ptr<PanePlugInMgr> mgr = startedManager();
    Dict defaults = *mgr->defaultSettings();
    Dict changed = defaults;

    RestoreFixture() {
        for (const auto& key : mgr->teskMgr().registeredKeywords()) {
            auto control = mgr->teskMgr().firstControl(key);
            if (!control || control->controlType() != "PopupButton") continue;
            const halden::Array* choices = control->controlDictionary()["choices"].array();
            if (!choices) continue;
            for (const auto& choice : *choices) {
                auto keyword = choice["choice"].string();
                if (keyword && *keyword != defaults[key].stringOr()) {
                    changed.set(key, *keyword);
                    break;
                }
            }
        }
    }
};

void panes_restore_ours(benchmark::State& state) {
    sampleBundle();
    RestoreFixture f;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        f.mgr->restorePrintOptionValues(flip ? f.changed : f.defaults);
    }
    state.counters["keys"] = double(f.changed.size());
}
BENCHMARK(panes_restore_ours)->Name("panes_restore/ours")->Unit(benchmark::kMicrosecond);

void panes_restore_raw(benchmark::State& state) {
    sampleBundle();
    RestoreFixture f;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        f.mgr->teskMgr().setSettings(flip ? f.changed : f.defaults);
    }
    state.counters["keys"] = double(f.changed.size());
}
BENCHMARK(panes_restore_raw)->Name("panes_restore/raw")->Unit(benchmark::kMicrosecond);

}  // namespace
