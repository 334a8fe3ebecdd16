// The panel on the sample bundle as the build assembles it, over a host in memory that
// holds the sample printer's PPD and offers choice marking.
//
// "panel_cycle/ours": what a print dialog runs for one job: the host opens the PPD, the
// panel is created (start-up on the shared pane manager), restores the job's settings and
// saves them; "panel_cycle/raw": ppdOpenFile, ppdMarkDefaults and one cupsMarkOptions of
// the choices that save marks. Target: ours <= 5x raw.
//
// "save_mark/ours": the save's marking step: every option of the panel's defaults stored
// through the print-settings bridge (a PPD choice marked through the host, or a custom
// settings key); "save_mark/raw": one cupsMarkOptions of the same options on the same
// PPD. Target: ours <= 1.2x raw.
#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <cups/ppd.h>

#include <memory>
#include <string>

#include "PDE/VoskPDEByCocoa.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/MemoryHost.h"
#include "platform/SystemLog.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using namespace halden;

const std::string kBundle = HALDEN_BINARY_DIR "/Halden.plugin";
const std::string kPpd = kBundle + "/Contents/Resources/Halden.ppd";

// The panel bundle, opened once as a print dialog does.
const std::shared_ptr<Bundle>& panelBundle() {
    static auto bundle = Bundle::open(kBundle);
    return bundle;
}

// A started panel on a host with the sample PPD, and the options its save stores.
struct PanelFixture {
    std::shared_ptr<MemoryHost> host = std::make_shared<MemoryHost>();
    std::shared_ptr<VoskPDEByCocoa> panel;
    Dict options;

    PanelFixture() {
        SystemLog::setSink([](std::string_view) {});
        host->openPpdFile(kPpd);
        host->setChoiceMarking(true);
        panel = VoskPDEByCocoa::createWithCallbackBundle(host, panelBundle());
        for (const auto& [key, value] : panel->defaultPrintOption().value_or(Dict())) {
            Value text = VoskPDEByCocoa::_stringFromBooleanIfNeed(value);
            if (text.string()) options.set(key, text);
        }
    }
};

// The choices a save of the defaults passes to the host, as libcups options.
struct MarkedChoices {
    cups_option_t* options = nullptr;
    int count = 0;
    explicit MarkedChoices(const Dict& choices) {
        for (const auto& [key, value] : choices) {
            count = cupsAddOption(key.c_str(), value.stringOr().c_str(), count, &options);
        }
    }
    ~MarkedChoices() { cupsFreeOptions(count, options); }
};

void panel_cycle_ours(benchmark::State& state) {
    PanelFixture warm;  // the shared pane manager has loaded its panes
    std::size_t marked = 0;
    for (auto _ : state) {
        auto host = std::make_shared<MemoryHost>();
        host->openPpdFile(kPpd);
        host->setChoiceMarking(true);
        auto panel = VoskPDEByCocoa::createWithCallbackBundle(host, panelBundle());
        panel->restoreValuesAndReturnError();
        panel->saveValuesAndReturnError();
        marked = host->ppdChoices().size();
        benchmark::DoNotOptimize(panel);
    }
    state.counters["choices"] = double(marked);
}
BENCHMARK(panel_cycle_ours)->Name("panel_cycle/ours")->Unit(benchmark::kMillisecond);

void panel_cycle_raw(benchmark::State& state) {
    PanelFixture f;
    f.panel->restoreValuesAndReturnError();
    f.panel->saveValuesAndReturnError();
    MarkedChoices choices(f.host->ppdChoices());
    for (auto _ : state) {
        ppd_file_t* ppd = ppdOpenFile(kPpd.c_str());
        ppdMarkDefaults(ppd);
        benchmark::DoNotOptimize(cupsMarkOptions(ppd, choices.count, choices.options));
        ppdClose(ppd);
    }
    state.counters["choices"] = double(choices.count);
}
BENCHMARK(panel_cycle_raw)->Name("panel_cycle/raw")->Unit(benchmark::kMillisecond);

void save_mark_ours(benchmark::State& state) {
    PanelFixture f;
    for (auto _ : state) f.panel->storeOptions(nullptr, nullptr, f.options);
    state.counters["options"] = double(f.options.size());
}
BENCHMARK(save_mark_ours)->Name("save_mark/ours")->Unit(benchmark::kMicrosecond);

void save_mark_raw(benchmark::State& state) {
    PanelFixture f;
    MarkedChoices choices(f.options);
    for (auto _ : state) benchmark::DoNotOptimize(cupsMarkOptions(f.host->ppdFile(), choices.count, choices.options));
    state.counters["options"] = double(choices.count);
}
BENCHMARK(save_mark_raw)->Name("save_mark/raw")->Unit(benchmark::kMicrosecond);

}  // namespace
