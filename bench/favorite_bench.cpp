// Favourites in bulk, 1,000 files in one folder, each against plain stdio doing the same
// work on the same files:
//   favorite_write  writing them (temporary file, fsync, rename; raw: the same sequence);
//   favorite_read   reading each back into its options (raw: fopen, fread, splitting
//                   the pairs at "=" and tab);
//   favorite_list   listing the folder (raw: readdir and a stat per favourite name).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PDE/BundleStuffInPde.h"
#include "favorites/AppPreference.h"
#include "favorites/FavoriteFile.h"
#include "platform/Bundle.h"
#include "platform/Language.h"
#include "platform/PropertyList.h"

using namespace halden;
namespace fs = std::filesystem;

namespace {

// The checks in the read and list benchmarks and the item counts all use this number, so the
// reported rates are per file.
constexpr int kFavorites = 1000;

Dict sampleOptions() {
    Dict options;
    // Twenty keys here and one more below make 21 pairs per file. Both read benchmarks check for
    // that total, so a change here must be matched there.
    for (int i = 0; i < 20; ++i) options.set("OPT_KEY" + std::to_string(i), "value" + std::to_string(i * 37));
    options.set("CL_RGBMD", 1);
    return options;
}

FavoriteFile sampleFavorite() {
    FavoriteFile favorite;
    favorite.setOptions(sampleOptions());
    favorite.setComment(std::string("Proof copies"));
    return favorite;
}

// A bundle whose application information puts the favourite folder under root/config,
// and that folder filled with the sample favourite under kFavorites names.
struct Sandbox {
    // The process id keeps two runs at the same time in separate folders. This member must stay
    // before folder, which is initialized from it.
    fs::path root = fs::temp_directory_path() / ("halden-bench-fav-" + std::to_string(::getpid()));
    // The end of this path repeats the P and S that the constructor writes into
    // miscellaneous.plist. If they differ, the listing through AppPreference looks elsewhere than
    // where the files are.
    fs::path folder = root / "config/ORVANE/P/S/favorite";
    std::vector<std::string> paths;

    Sandbox() {
        fs::remove_all(root);
        fs::create_directories(root / "X.plugin/Contents/Resources");
        // Both property lists have to be on disk before the bundle is opened and made the
        // principal one.
        PropertyList::writeFile((root / "X.plugin/Contents/Info.plist").string(), Value(Dict{{"CFBundleName", "X"}}));
        PropertyList::writeFile((root / "X.plugin/Contents/Resources/miscellaneous.plist").string(),
                                Value(Dict{{"X", Value(Dict{{"productFolderName", "P"}, {"subFolderName", "S"}})}}));
        SetNSBundleForPrincipalBundle(Bundle::open((root / "X.plugin").string()));
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        Language::setPreferredLanguages({"en"});
        clear();
        for (int i = 0; i < kFavorites; ++i)
            paths.push_back(*FavoriteFile::pathWithNameFolder("Favorite " + std::to_string(i), folder.string()));
        // Filling the folder here lets the read and list benchmarks run on their own, for instance
        // under a filter that leaves out the write ones.
        FavoriteFile favorite = sampleFavorite();
        for (const auto& path : paths) favorite.writeToFile(path);
    }
    ~Sandbox() { fs::remove_all(root); }
    void clear() const {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
};

// Built by the first benchmark that asks and shared by the rest; its destructor removes the folder
// tree at program exit.
Sandbox& sandbox() {
    static Sandbox s;
    return s;
}

void favoriteWriteOurs(benchmark::State& state) {
    Sandbox& s = sandbox();
    FavoriteFile favorite = sampleFavorite();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the folder is kept out of the timing, and makes each pass create new files
        // instead of replacing old ones. The last pass leaves the folder full for the benchmarks
        // that follow.
        s.clear();
        state.ResumeTiming();
        for (const auto& path : s.paths)
            if (!favorite.writeToFile(path)) state.SkipWithError("a favourite was not written");
    }
    state.SetItemsProcessed(state.iterations() * kFavorites);
}

void favoriteWriteRaw(benchmark::State& state) {
    Sandbox& s = sandbox();
    // Four lines come before the pairs, which is the number splitFavorite skips. The reader under
    // test may also get these files, so the layout has to stay one that FavoriteFile can read.
    std::string bytes = "2\n9\n0\nComment=Proof copies\n";
    for (const auto& [key, value] : sampleOptions()) bytes += key + "=" + value.stringValue() + "\t\t";
    for (auto _ : state) {
        state.PauseTiming();
        s.clear();
        state.ResumeTiming();
        for (const auto& path : s.paths) {
            // The temporary file is in the target's own folder, so the rename stays within one
            // file system.
            std::string temporary = s.folder.string() + "/." + fs::path(path).filename().string() + ".tmp";
            std::FILE* f = std::fopen(temporary.c_str(), "wb");
            if (!f) {
                state.SkipWithError("cannot create");
                break;
            }
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            // fsync only covers what the kernel already has, so the stdio buffer must be flushed
            // first.
            std::fflush(f);
            ::fsync(::fileno(f));
            std::fclose(f);
            std::rename(temporary.c_str(), path.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFavorites);
}

void favoriteReadOurs(benchmark::State& state) {
    Sandbox& s = sandbox();
    for (auto _ : state) {
        std::size_t pairs = 0;
        // A new FavoriteFile for each path, so no object carries its options over from an earlier
        // pass.
        for (const auto& path : s.paths) pairs += FavoriteFile(path).options()->size();
        if (pairs != kFavorites * 21u) state.SkipWithError("favourites lost");
    }
    state.SetItemsProcessed(state.iterations() * kFavorites);
}

// The header lines and the comment, then key "=" value pairs ending in two tabs.
std::vector<std::pair<std::string, std::string>> splitFavorite(std::string_view bytes) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Without a newline, find gives npos and adding 1 wraps to 0, so nothing is removed.
    for (int line = 0; line < 4; ++line) bytes.remove_prefix(std::min(bytes.size(), bytes.find('\n') + 1));
    while (!bytes.empty()) {
        std::size_t equals = bytes.find('=');
        // For "OPT_KEY1=37" and two tabs, equals is 8 and tab is 11: the value is the 2 characters
        // from 9, and 13 characters are dropped.
        std::size_t tab = bytes.find('\t', equals);
        if (equals == std::string_view::npos || tab == std::string_view::npos) break;
        pairs.emplace_back(bytes.substr(0, equals), bytes.substr(equals + 1, tab - equals - 1));
        // The bound covers input that ends after a single tab.
        bytes.remove_prefix(std::min(bytes.size(), tab + 2));
    }
    return pairs;
}

void favoriteReadRaw(benchmark::State& state) {
    Sandbox& s = sandbox();
    // A sample file is only a few hundred bytes, so one fread takes it whole. Larger samples would
    // be cut off here and fail the pair count.
    char buffer[4096];
    for (auto _ : state) {
        std::size_t pairs = 0;
        for (const auto& path : s.paths) {
            std::FILE* f = std::fopen(path.c_str(), "rb");
            // A file that does not open counts as empty, and the total below then shows the loss.
            std::size_t n = f ? std::fread(buffer, 1, sizeof buffer, f) : 0;
            if (f) std::fclose(f);
            pairs += splitFavorite(std::string_view(buffer, n)).size();
        }
        if (pairs != kFavorites * 21u) state.SkipWithError("files lost");
    }
    state.SetItemsProcessed(state.iterations() * kFavorites);
}

void favoriteListOurs(benchmark::State& state) {
    // Called for its effect: it sets the principal bundle and the configuration folder, since the
    // listing takes no path.
    sandbox();
    for (auto _ : state) {
        auto listed = AppPreference::sharedInstance().arrayForFavoritePath();
        if (listed.size() != kFavorites) state.SkipWithError("favourites lost");
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * kFavorites);
}

void favoriteListRaw(benchmark::State& state) {
    Sandbox& s = sandbox();
    const std::string folder = s.folder.string();
    for (auto _ : state) {
        std::vector<std::string> listed;
        DIR* dir = ::opendir(folder.c_str());
        while (dirent* e = ::readdir(dir)) {
            std::size_t n = std::strlen(e->d_name);
            // The length test comes before the suffix comparison, which would otherwise start
            // ahead of a short name. "Favorite 7.pfj" has 14 characters and is compared from
            // offset 10.
            if (e->d_name[0] == '.' || n <= 4 || std::strcmp(e->d_name + n - 4, ".pfj") != 0) continue;
            std::string path = folder + "/" + e->d_name;
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) listed.push_back(std::move(path));
        }
        ::closedir(dir);
        if (listed.size() != kFavorites) state.SkipWithError("files lost");
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * kFavorites);
}

}  // namespace

// Benchmarks run in the order registered, so in a full run the readers get the files the raw
// writer left. Real time is used because waiting in fsync takes hardly any processor time.
BENCHMARK(favoriteWriteOurs)->Name("favorite_write/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(favoriteWriteRaw)->Name("favorite_write/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(favoriteReadOurs)->Name("favorite_read/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(favoriteReadRaw)->Name("favorite_read/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(favoriteListOurs)->Name("favorite_list/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(favoriteListRaw)->Name("favorite_list/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
