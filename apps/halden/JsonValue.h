// Plain values of the property-list model as JSON and back, for the commands that print
// option dictionaries or read them.
#pragma once

#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Commands.h"
#include "platform/Value.h"

namespace halden::cli {

// A text, boolean or number as its JSON value; any other value as its text.
inline nlohmann::ordered_json scalarJson(const Value& value) {
    if (auto* s = value.string()) return *s;
    if (auto b = value.boolean()) return *b;
    if (auto i = value.integer()) return *i;
    if (auto d = value.real()) return *d;
    return value.stringValue();
}

// Any value as nested JSON: dictionaries as objects, arrays as arrays, none as null.
inline nlohmann::ordered_json nestedJson(const Value& value) {
    if (const Dict* dict = value.dict()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        // A dictionary's keys are unique: each member goes at the end, in room made for all
        // of them (a member list that grows copies its members, their keys being constant).
        auto& members = out.get_ref<nlohmann::ordered_json::object_t&>();
        members.reserve(dict->size());
        for (const auto& [key, entry] : *dict) members.emplace_back(key, nestedJson(entry));
        return out;
    }
    if (const Array* array = value.array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& entry : *array) out.push_back(nestedJson(entry));
        return out;
    }
    if (value.isNone()) return nullptr;
    return scalarJson(value);
}

// A JSON text, boolean or number as a value; nullopt for anything else.
inline std::optional<Value> scalarFromJson(const nlohmann::ordered_json& value) {
    if (value.is_string()) return Value(value.get<std::string>());
    if (value.is_boolean()) return Value(value.get<bool>());
    if (value.is_number_integer()) return Value(value.get<long long>());
    if (value.is_number()) return Value(value.get<double>());
    return std::nullopt;
}

// Standard input read whole as JSON; fails (exit 1) when it is none.
template <class Json = nlohmann::ordered_json>
Json jsonFromStandardInput() {
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    Json parsed = Json::parse(input, nullptr, false);
    if (parsed.is_discarded()) fail("standard input", "not JSON");
    return parsed;
}

}  // namespace halden::cli
