// Favourites in bulk: writing 1,000 favourites into one folder, reading each back and
// listing the folder, against plain stdio doing the same I/O. Two baselines: the same
// durable sequence (temporary file, fsync, rename) and a bare fopen/fwrite/fclose.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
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

constexpr int kFavorites = 1000;

// A bundle whose application information puts the favourite folder under root/config.
struct Sandbox {
    fs::path root = fs::temp_directory_path() / ("halden-bench-fav-" + std::to_string(::getpid()));
    fs::path folder = root / "config/ORVANE/P/S/favorite";
    Sandbox() {
        fs::remove_all(root);
        fs::create_directories(root / "X.plugin/Contents/Resources");
        PropertyList::writeFile((root / "X.plugin/Contents/Info.plist").string(), Value(Dict{{"CFBundleName", "X"}}));
        PropertyList::writeFile((root / "X.plugin/Contents/Resources/miscellaneous.plist").string(),
                                Value(Dict{{"X", Value(Dict{{"productFolderName", "P"}, {"subFolderName", "S"}})}}));
        SetNSBundleForPrincipalBundle(Bundle::open((root / "X.plugin").string()));
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        Language::setPreferredLanguages({"en"});
    }
    ~Sandbox() { fs::remove_all(root); }
    void clear() const {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
};

Dict sampleOptions() {
    Dict options;
    for (int i = 0; i < 20; ++i) options.set("OPT_KEY" + std::to_string(i), "value" + std::to_string(i * 37));
    options.set("CL_RGBMD", 1);
    return options;
}

std::string name(int i) { return "Favorite " + std::to_string(i); }

void BM_FavoriteFiles(benchmark::State& state) {
    Sandbox sandbox;
    FavoriteFile favorite;
    favorite.setOptions(sampleOptions());
    favorite.setComment(std::string("Proof copies"));
    for (auto _ : state) {
        state.PauseTiming();
        sandbox.clear();
        state.ResumeTiming();
        for (int i = 0; i < kFavorites; ++i)
            favorite.writeToFile(*FavoriteFile::pathWithNameFolder(name(i), sandbox.folder.string()));
        std::size_t pairs = 0;
        for (int i = 0; i < kFavorites; ++i)
            pairs += FavoriteFile(FavoriteFile::pathWithNameFolder(name(i), sandbox.folder.string())).options()->size();
        auto listed = AppPreference::sharedInstance().arrayForFavoritePath();
        if (listed.size() != kFavorites || pairs != kFavorites * 21u) state.SkipWithError("favourites lost");
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * kFavorites);
}

// The same bytes through stdio; durable: temporary file, fsync and rename like the
// favourite writer.
void stdioRun(benchmark::State& state, bool durable) {
    Sandbox sandbox;
    std::string bytes = "2\n9\n0\nComment=Proof copies\n";
    for (const auto& [key, value] : sampleOptions()) bytes += key + "=" + value.stringValue() + "\t\t";
    for (auto _ : state) {
        state.PauseTiming();
        sandbox.clear();
        state.ResumeTiming();
        for (int i = 0; i < kFavorites; ++i) {
            std::string path = (sandbox.folder / (name(i) + ".pfj")).string();
            std::string temporary = durable ? (sandbox.folder / ("." + name(i) + ".tmp")).string() : path;
            std::FILE* f = std::fopen(temporary.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            if (durable) {
                std::fflush(f);
                ::fsync(::fileno(f));
            }
            std::fclose(f);
            if (durable) std::rename(temporary.c_str(), path.c_str());
        }
        std::size_t read = 0;
        char buffer[4096];
        for (int i = 0; i < kFavorites; ++i) {
            std::FILE* f = std::fopen((sandbox.folder / (name(i) + ".pfj")).c_str(), "rb");
            read += std::fread(buffer, 1, sizeof buffer, f);
            std::fclose(f);
        }
        std::vector<std::string> listed;
        DIR* dir = ::opendir(sandbox.folder.c_str());
        while (dirent* e = ::readdir(dir)) {
            std::size_t n = std::strlen(e->d_name);
            struct stat st {};
            std::string path = (sandbox.folder / e->d_name).string();
            if (e->d_name[0] != '.' && n > 4 && std::strcmp(e->d_name + n - 4, ".pfj") == 0 &&
                ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                listed.push_back(path);
        }
        ::closedir(dir);
        if (listed.size() != kFavorites || read != kFavorites * bytes.size()) state.SkipWithError("files lost");
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * kFavorites);
}

void BM_StdioDurable(benchmark::State& state) { stdioRun(state, true); }
void BM_StdioPlain(benchmark::State& state) { stdioRun(state, false); }

}  // namespace

BENCHMARK(BM_FavoriteFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StdioDurable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StdioPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
