// halden convert: the conversions of the print option dictionary.
//
//   halden convert to-internal  [--bundle DIR]   canonical -> internal form
//   halden convert to-canonical [--bundle DIR]   internal -> canonical form
//   halden convert to-inputmgr  [--bundle DIR]   canonical -> input-manager form (convert table)
//   halden convert to-ppd       [--bundle DIR]   input-manager -> canonical form (convert table)
//
// The dictionary comes as a JSON object of strings, numbers and booleans on standard
// input and goes to standard output as JSON. DIR is the plug-in bundle (default: the one
// the help names); its application information names the convert table, and its resource
// folder holds the password encoder (the setting "encoder-library" may name another).
// Exits 1 when the input is no such object, the bundle does not open or has no convert
// table, or a password cannot be encoded or decoded.
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "Commands.h"
#include "JsonValue.h"
#include "Common/Util/EncDec.h"
#include "PDE/BundleStuffInPde.h"
#include "PDE/ConvertTableSource.h"
#include "options/PrintOptionConverter.h"
#include "platform/Bundle.h"
#include "platform/SystemLog.h"

namespace halden::cli {
namespace {

using json = nlohmann::ordered_json;

enum class Direction { ToInternal, ToCanonical, ToInputMgr, ToPpd };

std::optional<Dict> dictFromJson(const json& in) {
    if (!in.is_object()) return std::nullopt;
    Dict dict;
    for (const auto& [key, value] : in.items()) {
        auto scalar = scalarFromJson(value);
        if (!scalar) return std::nullopt;
        dict.set(key, std::move(*scalar));
    }
    return dict;
}

// Loads the password encoder from the bundle's resource folder (or the setting
// "encoder-library"); false when it does not load.
bool loadEncoder(const Bundle& bundle) {
    int status = loadEncDec(bundle.resourcePath().c_str());
    if (status != 0) SystemLog::logf("###loadEncDec: error %d", status);
    return status == 0;
}

// Fails when a password of `before` did not survive the conversion into `after`: a
// secret that cannot be encoded (or decoded) is lost, and that is no success.
void requirePasswordsKept(const Dict& before, const Dict& after, bool encoderLoaded, const char* verb) {
    for (const char* key : PrintOptionConverter::kPasswordKeys) {
        const Value* given = before.find(key);
        if (!given || given->stringValue().empty() || !after[key].stringValue().empty()) continue;
        fail(key, std::string("cannot be ") + verb +
                      (encoderLoaded ? ": the password encoder refused it (setting \"encoder-key\")"
                                     : ": no password encoder loaded (setting \"encoder-library\")"));
    }
}

int convert(Direction direction, const std::string& bundlePath) {
    auto bundle = openBundle(bundlePath);
    SetNSBundleForPrincipalBundle(bundle);
    PrintOptionConverter::setConvertTableSource(&convertTableOfPrincipalBundle);
    json parsed = jsonFromStandardInput();
    auto dict = dictFromJson(parsed);
    if (!dict) fail("standard input", "not a JSON object of strings, numbers and booleans");

    bool byTable = direction == Direction::ToInputMgr || direction == Direction::ToPpd;
    if (byTable && PrintOptionConverter::sharedInstance().convertTable().isNone()) {
        fail(shown(bundlePath), "the bundle has no convert table");
    }

    Dict result;
    {
        // The encoder glue reports on standard output; that goes to the system log, so
        // that standard output carries the JSON answer alone.
        OutputToSystemLog encoderNotes(STDOUT_FILENO);
        switch (direction) {
        case Direction::ToInternal: {
            bool loaded = loadEncoder(*bundle);
            result = *dict;
            ConvertToInternalPpdKeyword(&result);
            requirePasswordsKept(*dict, result, loaded, "decoded");
            break;
        }
        case Direction::ToCanonical: {
            bool loaded = loadEncoder(*bundle);
            result = *dict;
            ConvertToCanonicalPpdKeyword(&result);
            requirePasswordsKept(*dict, result, loaded, "encoded");
            break;
        }
        case Direction::ToInputMgr: result = ToInputMgrFormat(&*dict).value_or(Dict()); break;
        case Direction::ToPpd: result = ToPpdKeywordFormat(&*dict).value_or(Dict()); break;
        }
        unloadEncDec();
    }
    json out = json::object();
    for (const auto& [key, value] : result) out[key] = scalarJson(value);
    std::cout << out.dump(2) << "\n";
    return std::cout.flush() ? 0 : 1;
}

Registrar convertCommand("convert", [](CLI::App& app) {
    auto* command = app.add_subcommand("convert", "Convert a print option dictionary (JSON on standard input)");
    command->require_subcommand(1);
    static std::string bundlePath;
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
        addBundleOption(sub, bundlePath, "the plug-in bundle: convert table and password encoder");
        Direction direction = verb.direction;
        sub->callback([direction] { exitAfter(convert(direction, bundlePath)); });
    }
});

}  // namespace
}  // namespace halden::cli
