// PpdFileExt against the same work done straight with libcups, on the sample PPD of the
// bundle and on the largest PPD installed on this machine (the printer-driver packages
// put theirs under /usr/share/ppd and /usr/share/cups/model), as pairs NAME/ours and
// NAME/raw:
//   ppd_open_LABEL       opening (and closing) the PPD;
//   ppd_QUERY_LABEL      each query asked once for every option of the PPD;
//   ppd_mark_all_LABEL   the save cycle's marking: every option's last choice checked
//                        against the PPD and marked through the host (raw: ppdMarkOption).
//
// Without an installed PPD the "large" benchmarks are not registered (a note goes to
// stderr); everything else runs.
#include <benchmark/benchmark.h>
#include <cups/ppd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "options/PpdFile.h"
#include "platform/MemoryHost.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

namespace fs = std::filesystem;
using halden::Dict;
using halden::PpdFileExt;
using halden::Value;

// The largest *.ppd or *.ppd.gz (libcups reads both) under the usual folders, or "".
std::string largestInstalledPpd() {
    std::string best;
    std::uintmax_t bestSize = 0;
    for (const char* root : {"/usr/share/ppd", "/usr/share/cups/model"}) {
        std::error_code ec;
        // A root that does not exist sets ec and leaves the iterator at its end, so the loop body
        // is skipped and the next root is still tried. The same holds when a later increment
        // fails: it ends the walk of this root alone, because ec is declared anew for each one.
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            bool isPpd = name.ends_with(".ppd") || name.ends_with(".ppd.gz") || name.ends_with(".PPD");
            // Kept apart from ec, so a file whose type or size cannot be read is passed over
            // without ending the walk.
            std::error_code sizeError;
            if (!isPpd || !it->is_regular_file(sizeError)) continue;
            std::uintmax_t size = it->file_size(sizeError);
            // Sizes are those on disk, so a compressed PPD competes with its compressed size: a
            // 300 KB .ppd wins over a 200 KB .ppd.gz whatever that unpacks to. Of equal sizes the
            // first found stays, and an empty file is never chosen.
            if (!sizeError && size > bestSize) {
                bestSize = size;
                best = it->path().string();
            }
        }
    }
    return best;
}

// One PPD opened twice: once for our queries, once raw, so that marks do not interfere.
struct Subject {
    std::shared_ptr<PpdFileExt> ours;
    ppd_file_t* raw = nullptr;
    std::vector<std::string> mains;    // every option keyword, in PPD order
    std::vector<std::string> choices;  // the last choice of each, parallel to mains

    // When either open fails, the constructor returns with both lists empty, so callers must ask
    // ok() before using the subject.
    explicit Subject(const std::string& path) : ours(PpdFileExt::createWithContentsOfFile(path)) {
        raw = ppdOpenFile(path.c_str());
        if (!ours || !raw) return;
        // Both copies start from the same marks; without this step findMarkedChoice would have no
        // default choices to find.
        ppdMarkDefaults(ours->ppd());
        ppdMarkDefaults(raw);
        for (int g = 0; g < raw->num_groups; ++g) {
            const ppd_group_t& group = raw->groups[g];
            for (int o = 0; o < group.num_options; ++o) {
                const ppd_option_t& option = group.options[o];
                mains.emplace_back(option.keyword);
                // An option without choices still gets an entry, an empty string, because the
                // queries use one index for mains and choices. With three choices the entry is the
                // one at index 2.
                choices.emplace_back(option.num_choices > 0 ? option.choices[option.num_choices - 1].choice : "");
            }
        }
    }
    ~Subject() {
        if (raw) ppdClose(raw);
    }
    bool ok() const { return ours && raw; }
};

// --- the same queries, straight with libcups -------------------------------------------

std::vector<std::string> rawOptionKeywords(ppd_file_t* ppd, const std::string& main) {
    std::vector<std::string> keywords;
    ppd_option_t* option = ppdFindOption(ppd, main.c_str());
    if (!option) return keywords;
    keywords.reserve(static_cast<std::size_t>(option->num_choices));
    for (int i = 0; i < option->num_choices; ++i) keywords.emplace_back(option->choices[i].choice);
    return keywords;
}

// A linear scan by content. The benchmark asks for the last choice of each option, so the scan
// goes through the whole list rather than stopping early.
bool rawIsExistsOptionKeyword(ppd_file_t* ppd, const std::string& main, const std::string& choice) {
    ppd_option_t* option = ppdFindOption(ppd, main.c_str());
    if (!option) return false;
    for (int i = 0; i < option->num_choices; ++i) {
        if (choice == option->choices[i].choice) return true;
    }
    return false;
}

// An option that is unknown or has nothing marked gives an empty Value. A boolean option becomes a
// real bool, true just for the exact text "True"; other kinds keep the choice keyword as a string.
Value rawFindMarkedChoice(ppd_file_t* ppd, const std::string& main) {
    ppd_choice_t* choice = ppdFindMarkedChoice(ppd, main.c_str());
    if (!choice) return Value();
    if (choice->option->ui == PPD_UI_BOOLEAN) return Value(std::strcmp(choice->choice, "True") == 0);
    return Value(std::string(choice->choice));
}

// Converts as rawFindMarkedChoice does, but from the default the PPD declares, so marks have no
// influence on it.
Value rawDefault(const ppd_option_t& option) {
    if (option.ui == PPD_UI_BOOLEAN) return Value(std::strcmp(option.defchoice, "True") == 0);
    return Value(std::string(option.defchoice));
}

// Options sit directly in a group or one level down in its subgroups, so both are walked into one
// flat dictionary.
Dict rawDefaultValueDictionary(ppd_file_t* ppd) {
    Dict defaults;
    for (int g = 0; g < ppd->num_groups; ++g) {
        const ppd_group_t& group = ppd->groups[g];
        for (int o = 0; o < group.num_options; ++o) defaults.set(group.options[o].keyword, rawDefault(group.options[o]));
        for (int s = 0; s < group.num_subgroups; ++s) {
            const ppd_group_t& sub = group.subgroups[s];
            for (int o = 0; o < sub.num_options; ++o) defaults.set(sub.options[o].keyword, rawDefault(sub.options[o]));
        }
    }
    return defaults;
}

// --- registration -----------------------------------------------------------------------

void registerFor(const std::string& label, const std::string& path) {
    // Shared because the benchmarks run after this function has returned: each closure made by reg
    // holds a reference that keeps both PPDs open.
    auto subject = std::make_shared<Subject>(path);
    if (!subject->ok()) {
        std::cerr << "ppd_bench: cannot open " << path << ", skipping " << label << "\n";
        return;
    }
    // One iteration runs fn over the whole PPD, and the item count is scaled to match: 1000
    // iterations over 200 options report 200,000 items. The inner lambda captures by value since
    // it outlives this call.
    auto reg = [&](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(("ppd_" + name).c_str(), [subject, fn](benchmark::State& state) {
            for (auto _ : state) fn(*subject);
            state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(subject->mains.size()));
        });
    };
    const std::string at = "_" + label;

    reg("optionKeywords" + at + "/ours", [](Subject& s) {
        for (const auto& main : s.mains) benchmark::DoNotOptimize(s.ours->optionKeywords(main));
    });
    reg("optionKeywords" + at + "/raw", [](Subject& s) {
        for (const auto& main : s.mains) benchmark::DoNotOptimize(rawOptionKeywords(s.raw, main));
    });
    reg("isExistsOptionKeyword" + at + "/ours", [](Subject& s) {
        for (std::size_t i = 0; i < s.mains.size(); ++i)
            benchmark::DoNotOptimize(s.ours->isExistsOptionKeyword(s.mains[i], s.choices[i]));
    });
    reg("isExistsOptionKeyword" + at + "/raw", [](Subject& s) {
        for (std::size_t i = 0; i < s.mains.size(); ++i)
            benchmark::DoNotOptimize(rawIsExistsOptionKeyword(s.raw, s.mains[i], s.choices[i]));
    });
    reg("findMarkedChoice" + at + "/ours", [](Subject& s) {
        for (const auto& main : s.mains) benchmark::DoNotOptimize(s.ours->findMarkedChoice(main));
    });
    reg("findMarkedChoice" + at + "/raw", [](Subject& s) {
        for (const auto& main : s.mains) benchmark::DoNotOptimize(rawFindMarkedChoice(s.raw, main));
    });
    // A single call covers the whole PPD here, so there is no loop over mains.
    reg("defaultValueDictionary" + at + "/ours", [](Subject& s) { benchmark::DoNotOptimize(s.ours->defaultValueDictionary()); });
    reg("defaultValueDictionary" + at + "/raw", [](Subject& s) { benchmark::DoNotOptimize(rawDefaultValueDictionary(s.raw)); });

    // The save stores every option: a choice the PPD knows is marked through the host.
    auto host = std::make_shared<halden::MemoryHost>();
    host->setChoiceMarking(true);
    // The host gets the very ppd_file_t that ours holds, not a third copy. The closure below keeps
    // the host alive, and reg adds the subject that owns the PPD.
    host->setPpdFile(subject->ours->ppd());
    // The check and the marking are timed together, and a pair the check refuses never reaches the
    // host.
    reg("mark_all" + at + "/ours", [host](Subject& s) {
        for (std::size_t i = 0; i < s.mains.size(); ++i)
            if (s.ours->isExistsOptionKeyword(s.mains[i], s.choices[i]))
                host->willChangePPDOptionKeyValuePpdChoice(s.mains[i], s.choices[i]);
    });
    reg("mark_all" + at + "/raw", [](Subject& s) {
        for (std::size_t i = 0; i < s.mains.size(); ++i) ppdMarkOption(s.raw, s.mains[i].c_str(), s.choices[i].c_str());
    });

    // Registered without reg, since each iteration needs a fresh PPD instead of the shared
    // subject. The pointer goes out of scope inside the loop, so releasing the PPD is timed too.
    benchmark::RegisterBenchmark(("ppd_open" + at + "/ours").c_str(), [path](benchmark::State& state) {
        for (auto _ : state) {
            auto ppd = PpdFileExt::createWithContentsOfFile(path);
            if (!ppd) state.SkipWithError("did not open");
            benchmark::DoNotOptimize(ppd);
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ppd_open" + at + "/raw").c_str(), [path](benchmark::State& state) {
        for (auto _ : state) {
            ppd_file_t* ppd = ppdOpenFile(path.c_str());
            if (!ppd) state.SkipWithError("did not open");
            benchmark::DoNotOptimize(ppd);
            // Closed inside the timed loop to match the release in the pair above.
            ppdClose(ppd);
        }
    })->Unit(benchmark::kMillisecond);
}

// The initializer runs during static initialization, before main, so the benchmarks are registered
// by the time the library looks for them. The folder search therefore happens at each start of the
// program, whichever benchmarks are selected.
const bool kRegistered = [] {
    registerFor("sample", std::string(HALDEN_SOURCE_DIR) + "/resources/Halden.plugin/Contents/Resources/Halden.ppd");
    std::string large = largestInstalledPpd();
    if (large.empty()) {
        std::cerr << "ppd_bench: no installed PPD under /usr/share/ppd or /usr/share/cups/model, skipping large\n";
    } else {
        // The file differs from machine to machine, so its path is printed to show what the
        // "large" figures refer to.
        std::cerr << "ppd_bench: large = " << large << "\n";
        registerFor("large", large);
    }
    return true;
}();

}  // namespace
