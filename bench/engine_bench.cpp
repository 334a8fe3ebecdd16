// The constraint engine's cascade. "Chain/N": N+1 pop-ups where each forces the next
// through a "cooperation" rule; one change of the head runs the whole chain (every post
// re-enters the engine). The cascade should be linear in what it touches: compare the
// time per change of Chain/N with Chain/2N (the ratio should stay near 2). A ratio is
// only as good as its two times: each size warms up before it is timed and runs nine
// times; read the medians (scripts/bench interleaves the runs of all sizes, so that a
// change in the machine's load falls on every size alike).
// "SetSettings/500": one collective change of 500 keys. Counter "per_control": seconds
// per control touched.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Util/NotifyUnit.h"
#include "controls/TeskMgr.h"
#include "controls/TeskUI.h"
#include "platform/Bundle.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"

namespace {

using halden::Array;
using halden::Dict;
using halden::Value;

Dict popup(const std::string& key, Dict rules) {
    Dict d{{"mainKeyword", Value(key)},
           {"control_type", Value("PopupButton")},
           {"text", Value(key)},
           {"defchoice", Value("a")},
           {"choices", Array{Dict{{"choice", Value("a")}, {"text", Value("A")}},
                             Dict{{"choice", Value("b")}, {"text", Value("B")}}}}};
    d.merge(rules);
    return d;
}

struct Engine {
    std::unique_ptr<halden::TeskMgr> mgr = std::make_unique<halden::TeskMgr>();
    std::vector<halden::TeskUI::Ptr> controls;

    explicit Engine(const std::vector<Dict>& descriptions) {
        static auto bundle = halden::Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin");
        for (const auto& d : descriptions) {
            auto c = halden::TeskUI::create(halden::ui::Rect(0, 0, 400, 60));
            c->setControlDictionaryPluginBundle(d, bundle);
            c->createControls(d);
            controls.push_back(c);
        }
        for (const auto& c : controls) mgr->addControl(c);
    }
};

std::string key(long i) { return "K" + std::to_string(i); }

void Chain(benchmark::State& state) {
    halden::SystemLog::setSink([](std::string_view) {});
    halden::Settings::set("engine.cascade-depth-limit", Value(100000));
    long n = state.range(0);
    std::vector<Dict> descriptions;
    for (long i = 0; i <= n; ++i) {
        Dict rules;
        if (i < n) {
            rules.set("cooperation", Dict{{"a", Dict{{key(i + 1), Value("a")}}}, {"b", Dict{{key(i + 1), Value("b")}}}});
        }
        descriptions.push_back(popup(key(i), rules));
    }
    Engine engine(descriptions);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        halden::NotifyUnit::postNotificationNameUserInfo(key(0), Dict{{"Paramater", Value(flip ? "b" : "a")}});
    }
    if (engine.mgr->getStringValue(key(n)) != (flip ? "b" : "a")) state.SkipWithError("the chain did not reach its end");
    state.counters["per_control"] =
        benchmark::Counter(double(n + 1) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Chain)
    ->Arg(10)
    ->Arg(20)
    ->Arg(100)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(2000)
    ->MinWarmUpTime(0.2)
    ->Repetitions(9)
    ->Unit(benchmark::kMicrosecond);

void SetSettings(benchmark::State& state) {
    halden::SystemLog::setSink([](std::string_view) {});
    long n = state.range(0);
    std::vector<Dict> descriptions;
    for (long i = 0; i < n; ++i) {
        // Every tenth key carries a condition on its neighbour, as real descriptions do.
        Dict rules;
        if (i % 10 == 0 && i + 1 < n) {
            rules.set("condition", Dict{{"b", Dict{{key(i + 1), Value(false)}}}, {"a", Dict{{key(i + 1), Value(true)}}}});
        }
        descriptions.push_back(popup(key(i), rules));
    }
    Engine engine(descriptions);
    Dict a;
    Dict b;
    for (long i = 0; i < n; ++i) {
        a.set(key(i), Value("a"));
        b.set(key(i), Value("b"));
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        engine.mgr->setSettings(flip ? b : a);
    }
    state.counters["per_control"] =
        benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SetSettings)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
