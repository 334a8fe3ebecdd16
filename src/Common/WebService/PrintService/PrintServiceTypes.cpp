/*
 * Reads typed property trees out of XML nodes and turns them into the program's own Value, and
 * maps result names to numbers and back. PrintService_deserializeValue picks dictionary, array or
 * text by the node's xsi:type; dictionaries and arrays call it again for their contents, with a
 * depth that bounds the recursion. The toValue() methods walk the finished tree the same way. The
 * result enumerations rest on name tables in which position decides the number.
 */
#include "Common/WebService/PrintService/PrintServiceTypes.h"

#include <array>

#include "Common/WebService/PrintService/LibXml.h"
#include "Common/WebService/PrintService/SoapValues.h"

namespace halden {
namespace {

constexpr std::string_view kPropDictType = "PrintService_PropDict";
constexpr std::string_view kPropArrayType = "PrintService_PropArray";
constexpr std::string_view kPropKeyValueType = "PrintService_PropKeyValue";

const xmlChar* xml(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Answers 0 for a missing attribute as well as for a written 0. getProp returns an allocated copy,
// so the number is read before the copy is released with the library's own free.
std::int32_t readD(xmlNodePtr node) {
    const libxml::Api& lib = libxml::api();
    xmlChar* d = lib.loaded ? lib.getProp(node, xml("d")) : nullptr;
    if (!d) return 0;
    std::int32_t value = soap::leadingInt32(reinterpret_cast<const char*>(d));
    lib.free(d);
    return value;
}

}  // namespace

// Null when the value holds something else. The pointer is borrowed and lasts as long as something
// still shares the dictionary.
const PrintService_PropDict* PrintService_PropValue::dict() const {
    auto* p = std::get_if<std::shared_ptr<const PrintService_PropDict>>(&v_);
    return p ? p->get() : nullptr;
}

const PrintService_PropArray* PrintService_PropValue::array() const {
    auto* p = std::get_if<std::shared_ptr<const PrintService_PropArray>>(&v_);
    return p ? p->get() : nullptr;
}

Value PrintService_PropValue::toValue() const {
    if (auto* s = string()) return Value(*s);
    if (auto* d = dict()) return d->toValue();
    if (auto* a = array()) return a->toValue();
    return Value();
}

// Pairs without a key are left out here, though item keeps them.
Value PrintService_PropDict::toValue() const {
    Dict out;
    for (const auto& pair : item)
        if (pair.key) out.set(*pair.key, pair.val.toValue());
    return Value(std::move(out));
}

Value PrintService_PropArray::toValue() const {
    Array out;
    out.reserve(item.size());
    for (const auto& v : item) out.push_back(v.toValue());
    return Value(std::move(out));
}

// Depth grows by one with each dictionary or array, not with a key-value pair. At
// kPrintServiceMaxNesting a further dictionary or array is read as an empty value, while text is
// still read. Nodes with another type, or none, are taken as text.
PrintService_PropValue PrintService_deserializeValue(xmlNodePtr node, int depth) {
    auto type = soap::resolvedXsiType(node);
    if (type && (*type == kPropDictType || *type == kPropArrayType)) {
        if (depth >= kPrintServiceMaxNesting) return {};
        if (*type == kPropDictType) return PrintService_PropValue(PrintService_PropDict::deserializeNode(node, depth + 1));
        return PrintService_PropValue(PrintService_PropArray::deserializeNode(node, depth + 1));
    }
    auto text = soap::textOf(node);
    if (!text) return {};
    return PrintService_PropValue(std::move(*text));
}

// A missing attribute leaves key unset, whereas key="" gives a present, empty key. Of several val
// children the first counts.
PrintService_PropKeyValue PrintService_PropKeyValue::deserializeNode(xmlNodePtr node, int depth) {
    PrintService_PropKeyValue pair;
    const libxml::Api& lib = libxml::api();
    if (xmlChar* key = lib.loaded ? lib.getProp(node, xml("key")) : nullptr) {
        pair.key = reinterpret_cast<const char*>(key);
        lib.free(key);
    }
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (!soap::isElementNamed(c, "val")) continue;
        pair.val = PrintService_deserializeValue(c, depth);
        break;
    }
    return pair;
}

std::shared_ptr<PrintService_PropDict> PrintService_PropDict::deserializeNode(xmlNodePtr node, int depth) {
    auto dict = std::make_shared<PrintService_PropDict>();
    dict->d = readD(node);
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (!soap::isElementNamed(c, "item")) continue;
        // An item without a type is accepted as a pair; one with a different type is skipped.
        auto type = soap::resolvedXsiType(c);
        if (type && *type != kPropKeyValueType) continue;  // not a pair: nothing to keep
        dict->item.push_back(PrintService_PropKeyValue::deserializeNode(c, depth));
    }
    return dict;
}

std::shared_ptr<PrintService_PropArray> PrintService_PropArray::deserializeNode(xmlNodePtr node, int depth) {
    auto array = std::make_shared<PrintService_PropArray>();
    array->d = readD(node);
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (!soap::isElementNamed(c, "item")) continue;
        PrintService_PropValue v = PrintService_deserializeValue(c, depth);
        // Empty values are dropped and later ones move up: if the second of three items is empty,
        // the third ends at index 1.
        if (v) array->item.push_back(std::move(v));
    }
    return array;
}

// ---- Result enumerations --------------------------------------------------------------

namespace {

#define HALDEN_ENUM_NAME(name) #name,
constexpr std::array kServiceResultNames{HALDEN_SERVICE_RESULT_NAMES(HALDEN_ENUM_NAME)};
constexpr std::array kResourceResultNames{HALDEN_RESOURCE_RESULT_NAMES(HALDEN_ENUM_NAME)};
constexpr std::array kCmsResResultNames{HALDEN_CMS_RES_RESULT_NAMES(HALDEN_ENUM_NAME)};
#undef HALDEN_ENUM_NAME

// Numbers follow from position, so a name added or removed in the middle shifts those after it.
// These checks catch a changed count, but not a changed order.
static_assert(kServiceResultNames.size() == 41);
static_assert(kResourceResultNames.size() == 51);
static_assert(kCmsResResultNames.size() == 6);

// Exact, case-sensitive search. The first name gives 1, the last N, and an unknown name 0.
template <std::size_t N>
std::int32_t valueOfName(const std::array<const char*, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<std::int32_t>(i + 1);
    return 0;
}

template <std::size_t N>
std::string nameOfValue(const std::array<const char*, N>& names, std::int32_t value) {
    // Negative numbers are turned away before the cast to an unsigned type. With 6 names, 6 reads
    // index 5 and 7 gives an empty string.
    if (value < 1 || static_cast<std::size_t>(value) > N) return "";
    return names[static_cast<std::size_t>(value) - 1];
}

}  // namespace

// An unknown name comes back as 0, which stands for no name in the table, so callers should test
// for it.
PrintService_ServiceResult PrintService_ServiceResult_enumFromString(std::string_view name) {
    return static_cast<PrintService_ServiceResult>(valueOfName(kServiceResultNames, name));
}
std::string PrintService_ServiceResult_stringFromEnum(std::int32_t value) {
    return nameOfValue(kServiceResultNames, value);
}
PrintService_ResourceResult PrintService_ResourceResult_enumFromString(std::string_view name) {
    return static_cast<PrintService_ResourceResult>(valueOfName(kResourceResultNames, name));
}
std::string PrintService_ResourceResult_stringFromEnum(std::int32_t value) {
    return nameOfValue(kResourceResultNames, value);
}
PrintService_CmsResResult PrintService_CmsResResult_enumFromString(std::string_view name) {
    return static_cast<PrintService_CmsResResult>(valueOfName(kCmsResResultNames, name));
}
std::string PrintService_CmsResResult_stringFromEnum(std::int32_t value) {
    return nameOfValue(kCmsResResultNames, value);
}

}  // namespace halden
