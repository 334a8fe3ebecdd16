// halden favorite / halden profile: favourite and profile files.
//
//   halden favorite read FILE
//       prints {"version": 2, "iotType": 9, "encoding": 0, "comment": "...", "options": {...}}
//       (comment null when the file has no comment line); exits 1 when the file does not
//       read as a favourite.
//   halden favorite write FILE [--comment TEXT]
//       reads the options as a JSON object of strings, integers and booleans from standard
//       input and writes them as the favourite FILE in the local encoding of the preferred
//       language; prints {"path": FILE}. Exits 1 when the favourite cannot be written (the
//       file on disk is then unchanged).
//   halden profile read FILE
//       prints the key-value pairs of the profile FILE as a JSON object; exits 1 when the
//       file is missing, empty, not text (control characters other than tab and line
//       ends), has no KEY=VALUE line, or has a key that is not one word (a PPD's lines,
//       for one, are no profile entries).
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <iterator>

#include "Commands.h"
#include "JsonValue.h"
#include "favorites/AppPreference.h"
#include "favorites/FavoriteFile.h"
#include "platform/Exception.h"

namespace halden::cli {
namespace {

using nlohmann::json;
using Ordered = nlohmann::ordered_json;  // output keeps the file's order

Ordered toJson(const Dict& dict) {
    Ordered out = Ordered::object();
    for (const auto& [key, value] : dict) out[key] = value.stringValue();
    return out;
}

// The options of the JSON object; nullopt when it holds anything but strings, integers
// and booleans.
std::optional<Dict> optionsFromJson(const json& in) {
    if (!in.is_object()) return std::nullopt;
    Dict options;
    for (const auto& [key, value] : in.items()) {
        if (value.is_string()) options.set(key, Value(value.get<std::string>()));
        else if (value.is_boolean()) options.set(key, Value(value.get<bool>()));
        else if (value.is_number_integer()) options.set(key, Value(value.get<long long>()));
        else return std::nullopt;
    }
    return options;
}

int readFavorite(const std::string& path) {
    requireFile(path);
    FavoriteFile favorite(path);
    if (!favorite.options()) fail(shown(path), "does not read as a favourite");
    Ordered out = {{"version", favorite.version()},
                   {"iotType", favorite.iotType()},
                   {"encoding", favorite.encoding()},
                   {"comment", favorite.comment() ? Ordered(*favorite.comment()) : Ordered(nullptr)},
                   {"options", toJson(*favorite.options())}};
    std::cout << out.dump(2) << "\n";
    return std::cout.flush() ? 0 : 1;
}

int writeFavorite(const std::string& path, const std::optional<std::string>& comment) {
    json parsed = jsonFromStandardInput<json>();
    auto options = optionsFromJson(parsed);
    if (!options) fail("standard input", "not a JSON object of strings, integers and booleans");
    FavoriteFile favorite;
    favorite.setOptions(options);
    favorite.setComment(comment);
    std::string why;
    if (!favorite.writeToFile(path, &why)) fail(shown(path), "the favourite cannot be written (" + why + ")");
    std::cout << json{{"path", path}}.dump(2) << "\n";
    return std::cout.flush() ? 0 : 1;
}

// Why the bytes of a file are no text a profile can be, or nullopt when they may be one.
std::optional<std::string> notProfileText(const std::string& bytes) {
    if (bytes.empty()) return "an empty file, not a profile";
    for (unsigned char c : bytes) {
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) return "not a text file";
    }
    return std::nullopt;
}

int readProfile(const std::string& path) {
    requireFile(path);
    std::ifstream in(path, std::ios::binary);
    if (auto why = notProfileText(std::string(std::istreambuf_iterator<char>(in), {}))) fail(shown(path), *why);
    std::optional<Dict> profile;
    try {
        profile = AppPreference::sharedInstance().profileDictionaryWithContentsOfFile(path);
    } catch (const Exception& e) {
        fail(shown(path), e.reason());
    }
    if (!profile) fail(shown(path), "does not read as a profile");
    if (profile->empty()) fail(shown(path), "no KEY=VALUE line, not a profile");
    // A key is one word: lines such as a PPD's ("*% ===", "*Name: \"a=b\"") are no entries.
    for (const auto& [key, value] : *profile) {
        if (key.find_first_of(" \t\"") != std::string::npos) {
            fail(shown(path), "not a profile (the key \"" + shown(key, 32) + "\" is not one word)");
        }
    }
    std::cout << toJson(*profile).dump(2) << "\n";
    return std::cout.flush() ? 0 : 1;
}

Registrar favoriteCommand("favorite", [](CLI::App& app) {
    auto* favorite = app.add_subcommand("favorite", "Read and write favourite files");
    favorite->require_subcommand(1);

    auto* read = favorite->add_subcommand("read", "Print a favourite file as JSON");
    static std::string readPath;
    read->add_option("FILE", readPath, "the favourite file")->required();
    read->callback([] { exitAfter(readFavorite(readPath)); });

    auto* write = favorite->add_subcommand("write", "Write the JSON options on standard input as a favourite");
    static std::string writePath;
    static std::optional<std::string> comment;
    write->add_option("FILE", writePath, "the favourite file")->required();
    write->add_option("--comment", comment, "the favourite's comment");
    write->callback([] { exitAfter(writeFavorite(writePath, comment)); });
});

Registrar profileCommand("profile", [](CLI::App& app) {
    auto* profile = app.add_subcommand("profile", "Read profile files");
    profile->require_subcommand(1);
    auto* read = profile->add_subcommand("read", "Print a profile file as JSON");
    static std::string path;
    read->add_option("FILE", path, "the profile file")->required();
    read->callback([] { exitAfter(readProfile(path)); });
});

}  // namespace
}  // namespace halden::cli
