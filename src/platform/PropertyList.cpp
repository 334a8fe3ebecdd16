#include "platform/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace halden::PropertyList {
namespace {

// Seconds between 1970-01-01 and 2001-01-01, the property-list epoch.
constexpr double kEpochOffset = 978307200.0;

struct PlistDeleter {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

bool fromPlist(plist_t node, int depth, Value& out) {
    if (depth > kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = Value(b != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // libplist keeps negative integers as their two's-complement pattern.
        out = Value(static_cast<long long>(u));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = Value(d);
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* s = nullptr;
        if (plist_get_node_type(node) == PLIST_STRING) plist_get_string_val(node, &s);
        else plist_get_key_val(node, &s);
        out = Value(std::string(s ? s : ""));
        std::free(s);
        return true;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        Data data(reinterpret_cast<uint8_t*>(d), reinterpret_cast<uint8_t*>(d) + (d ? len : 0));
        std::free(d);
        out = Value(std::move(data));
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        out = Value(Date{kEpochOffset + sec + usec / 1e6});
        return true;
    }
    case PLIST_ARRAY: {
        Array arr;
        uint32_t n = plist_array_get_size(node);
        arr.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            Value v;
            if (!fromPlist(plist_array_get_item(node, i), depth + 1, v)) return false;
            arr.push_back(std::move(v));
        }
        out = Value(std::move(arr));
        return true;
    }
    case PLIST_DICT: {
        Dict dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = true;
        while (it) {
            char* key = nullptr;
            plist_t val = nullptr;
            plist_dict_next_item(node, it, &key, &val);
            if (!key) break;
            Value v;
            if (val && !fromPlist(val, depth + 1, v)) ok = false;
            if (ok) dict.set(key, std::move(v));
            std::free(key);
            if (!ok) break;
        }
        std::free(it);
        if (!ok) return false;
        out = Value(std::move(dict));
        return true;
    }
    default:
        out = Value();
        return true;
    }
}

plist_t toPlist(const Value& v, int depth) {
    if (depth > kMaxDepth) return nullptr;
    switch (v.type()) {
    case Value::Type::None: return nullptr;
    case Value::Type::String: return plist_new_string(v.string()->c_str());
    case Value::Type::Boolean: return plist_new_bool(*v.boolean() ? 1 : 0);
    case Value::Type::Integer: return plist_new_uint(static_cast<uint64_t>(*v.integer()));
    case Value::Type::Real: return plist_new_real(*v.real());
    case Value::Type::Date: {
        double rel = v.date()->secondsSince1970 - kEpochOffset;
        double sec = std::floor(rel);
        return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>((rel - sec) * 1e6));
    }
    case Value::Type::Data: {
        const Data& d = *v.data();
        return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Array: {
        plist_t arr = plist_new_array();
        for (auto& e : *v.array()) {
            if (e.isNone()) continue;
            plist_t child = toPlist(e, depth + 1);
            if (!child) {
                plist_free(arr);
                return nullptr;
            }
            plist_array_append_item(arr, child);
        }
        return arr;
    }
    case Value::Type::Dict: {
        plist_t dict = plist_new_dict();
        for (auto& [k, e] : *v.dict()) {
            if (e.isNone()) continue;
            plist_t child = toPlist(e, depth + 1);
            if (!child) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, k.c_str(), child);
        }
        return dict;
    }
    }
    return nullptr;
}

}  // namespace

Value parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > UINT32_MAX) return Value();
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return Value();
    PlistPtr holder(root);
    Value out;
    if (!fromPlist(root, 0, out)) return Value();
    return out;
}

Value readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Value();
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str());
}

std::optional<std::string> toXml(const Value& value) {
    plist_t root = toPlist(value, 0);
    if (!root) return std::nullopt;
    PlistPtr holder(root);
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root, &xml, &len);
    if (!xml) return std::nullopt;
    std::string out(xml, len);
    plist_to_xml_free(xml);
    return out;
}

bool writeFile(const std::string& path, const Value& value) {
    auto xml = toXml(value);
    if (!xml) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << *xml;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace halden::PropertyList
