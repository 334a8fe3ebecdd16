// halden convert: the conversions of the print option dictionary.
//
//   halden convert to-internal  [--bundle DIR]   canonical -> internal form
//   halden convert to-canonical [--bundle DIR]   internal -> canonical form
//   halden convert to-inputmgr  [--bundle DIR]   canonical -> input-manager form (convert table)
//   halden convert to-ppd       [--bundle DIR]   input-manager -> canonical form (convert table)
//
// The dictionary comes as a JSON object of strings, numbers and booleans on standard
// input and goes to standard output as JSON. DIR is the plug-in bundle (default: the
// sample bundle); its application information names the convert table, and its resource
// folder holds the password encoder (the setting "encoder-library" may name another).
// Exits 1 when the input is no such object or the bundle does not open.
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "Commands.h"
#include "StdoutToStderr.h"
#include "Common/Util/EncDec.h"
#include "PDE/BundleStuffInPde.h"
#include "options/PrintOptionConverter.h"
#include "platform/Bundle.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"

namespace halden::cli {
namespace {

using json = nlohmann::ordered_json;

enum class Direction { ToInternal, ToCanonical, ToInputMgr, ToPpd };

json toJson(const Value& value) {
    if (auto* s = value.string()) return *s;
    if (auto b = value.boolean()) return *b;
    if (auto i = value.integer()) return *i;
    if (auto d = value.real()) return *d;
    return value.stringValue();
}

std::optional<Dict> dictFromJson(const json& in) {
    if (!in.is_object()) return std::nullopt;
    Dict dict;
    for (const auto& [key, value] : in.items()) {
        if (value.is_string()) dict.set(key, Value(value.get<std::string>()));
        else if (value.is_boolean()) dict.set(key, Value(value.get<bool>()));
        else if (value.is_number_integer()) dict.set(key, Value(value.get<long long>()));
        else if (value.is_number()) dict.set(key, Value(value.get<double>()));
        else return std::nullopt;
    }
    return dict;
}

void loadEncoder(const Bundle& bundle) {
    // A build tree keeps the stand-in encoder beside the programs rather than in the
    // sample bundle.
    std::string built = std::string(HALDEN_BINARY_DIR) + "/encoder/libencryption.so";
    if (Settings::getString("encoder-library").empty() &&
        !std::filesystem::exists(bundle.resourcePath() + "/libencryption.so") && std::filesystem::exists(built)) {
        Settings::set("encoder-library", built);
    }
    int status = loadEncDec(bundle.resourcePath().c_str());
    if (status != 0) SystemLog::logf("###loadEncDec: error %d", status);
}

int convert(Direction direction, const std::string& bundlePath) {
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    json parsed = json::parse(input, nullptr, false);
    if (parsed.is_discarded()) fail("standard input is no JSON");
    auto dict = dictFromJson(parsed);
    if (!dict) fail("the dictionary must be a JSON object of strings, numbers and booleans");

    auto bundle = Bundle::open(bundlePath);
    if (!bundle) fail("\"" + bundlePath + "\" is no bundle");
    SetNSBundleForPrincipalBundle(bundle);

    Dict result;
    {
        StdoutToStderr redirect;
        switch (direction) {
        case Direction::ToInternal:
            loadEncoder(*bundle);
            ConvertToInternalPpdKeyword(&*dict);
            result = *dict;
            break;
        case Direction::ToCanonical:
            loadEncoder(*bundle);
            ConvertToCanonicalPpdKeyword(&*dict);
            result = *dict;
            break;
        case Direction::ToInputMgr: result = ToInputMgrFormat(&*dict).value_or(Dict()); break;
        case Direction::ToPpd: result = ToPpdKeywordFormat(&*dict).value_or(Dict()); break;
        }
        unloadEncDec();
    }
    json out = json::object();
    for (const auto& [key, value] : result) out[key] = toJson(value);
    std::cout << out.dump(2) << "\n";
    return 0;
}

Registrar convertCommand([](CLI::App& app) {
    auto* command = app.add_subcommand("convert", "Convert a print option dictionary (JSON on standard input)");
    command->require_subcommand(1);
    static std::string bundlePath = std::string(HALDEN_SOURCE_DIR) + "/resources/Halden.plugin";
    struct Verb {
        const char* name;
        const char* help;
        Direction direction;
    };
    static const Verb verbs[] = {
        {"to-internal", "canonical form -> internal form", Direction::ToInternal},
        {"to-canonical", "internal form -> canonical form", Direction::ToCanonical},
        {"to-inputmgr", "canonical form -> input-manager form", Direction::ToInputMgr},
        {"to-ppd", "input-manager form -> canonical form", Direction::ToPpd},
    };
    for (const Verb& verb : verbs) {
        auto* sub = command->add_subcommand(verb.name, verb.help);
        sub->add_option("--bundle", bundlePath, "the plug-in bundle")->check(CLI::ExistingDirectory);
        Direction direction = verb.direction;
        sub->callback([direction] { exitWith(convert(direction, bundlePath)); });
    }
});

}  // namespace
}  // namespace halden::cli
