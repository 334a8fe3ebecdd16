// A sandbox for preference tests: a fresh temporary folder holding the user's
// configuration folder ($XDG_CONFIG_HOME), the machine-wide preference folder (setting
// "machine-preferences-folder") and a plug-in bundle "X.plugin" registered as principal
// and localisation bundle, whose application information names product folder "P" and
// sub folder "S". Everything is put back and removed at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "PDE/BundleStuffInPde.h"
#include "PDE/LocalizedStringInPde.h"
#include "favorites/AppPreference.h"
#include "platform/Bundle.h"
#include "platform/Language.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "support/ScratchDir.h"

namespace halden::testing {

namespace fs = std::filesystem;

// Sets an environment variable for the fixture's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (previous_) ::setenv(name_, previous_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PreferenceSandbox : public ::testing::Test {
protected:
    test::ScratchDir scratch{"halden-prefs"};
    fs::path root = scratch.path();
    fs::path config = root / "config";
    fs::path machine = root / "machine";
    fs::path bundlePath = root / "X.plugin";
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.string()};
    ScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").string()};
    Settings::Scoped machineFolder{"machine-preferences-folder", Value(machine.string())};

    void SetUp() override {
        writeBundle(Dict{{"X", Value(Dict{{"productFolderName", "P"},
                                          {"subFolderName", "S"},
                                          {"convertTableFileName", "ConvertTable"},
                                          {"panesTreeFileName", "PanesTree"},
                                          {"ppdFileName", "X.ppd"}})}});
        Language::setPreferredLanguages({"en"});
    }
    void TearDown() override {
        SetNSBundleForPrincipalBundle(nullptr);
        SetNSBundleForLocalizedString(nullptr);
        Language::setPreferredLanguages({});
    }

    // (Re)writes the bundle with that application information and registers it.
    void writeBundle(const Dict& information) {
        fs::path resources = bundlePath / "Contents" / "Resources";
        fs::create_directories(resources / "en.lproj");
        PropertyList::writeFile((bundlePath / "Contents" / "Info.plist").string(),
                                Value(Dict{{"CFBundleName", "X"}, {"CFBundleDevelopmentRegion", "en"}}));
        PropertyList::writeFile((resources / "miscellaneous.plist").string(), Value(information));
        PropertyList::writeFile((resources / "en.lproj" / "Localizable.strings").string(),
                                Value(Dict{{"DefaultFavorite", "Default settings"}, {"none", "None"}}));
        auto bundle = Bundle::open(bundlePath.string());
        SetNSBundleForPrincipalBundle(bundle);
        SetNSBundleForLocalizedString(bundle);
    }

    fs::path favoriteFolder() const { return config / "ORVANE" / "P" / "S" / "favorite"; }
    fs::path profileFolder() const { return machine / "ORVANE" / "P" / "S" / "profile"; }
    AppPreference& prefs() const { return AppPreference::sharedInstance(); }
};

}  // namespace halden::testing
