/*
 * Turns libxml2 nodes into the plain values the message types are built from: strings, clamped
 * integers, resolved type names and SOAP faults. The readers walk the tree without changing it and
 * copy text out, so a returned string does not depend on the document staying alive.
 * SOAPFault::deserializeNode chooses which child names to look for by the envelope namespace and
 * fills its fields through the shared text readers. simpleFaultString works later on a copy, so
 * the stored faultstring stays complete.
 */
#include "Common/WebService/PrintService/SoapValues.h"

#include <array>
#include <climits>
#include <cstring>

#include "Common/WebService/PrintService/LibXml.h"

namespace halden {
namespace soap {
namespace {

// Namespace URI -> the prefix that forms type names when an xsi:type is resolved.
struct NamespaceEntry {
    std::string_view uri;
    std::string_view prefix;
};
constexpr std::array<NamespaceEntry, 5> kNamespaceTable{{
    {"zq:tesk", "PrintService"},
    {"http://www.w3.org/2001/XMLSchema", ""},
    {"http://schemas.xmlsoap.org/soap/envelope/", "SOAPENV"},
    {"http://schemas.xmlsoap.org/soap/encoding/", "SOAPENC"},
    {"http://www.w3.org/2001/XMLSchema-instance", "xsi"},
}};

const char* chars(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
const xmlChar* xml(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool isText(xmlNodePtr n) { return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE; }

}  // namespace

std::optional<std::string_view> prefixForNamespace(std::string_view uri) {
    for (const auto& e : kNamespaceTable)
        if (e.uri == uri) return e.prefix;
    return std::nullopt;
}

std::optional<std::string> resolvedXsiType(xmlNodePtr node) {
    const libxml::Api& lib = libxml::api();
    // getNsProp hands back an allocated string, so it is copied and released before any later
    // return. Without the loaded library every element reads as untyped.
    xmlChar* raw = lib.loaded ? lib.getNsProp(node, xml("type"), xml(kSchemaInstanceNamespace)) : nullptr;
    if (!raw) return std::nullopt;
    std::string type = chars(raw);
    lib.free(raw);
    std::size_t colon = type.find(':');
    if (colon == std::string::npos) return type;
    std::string prefix = type.substr(0, colon);
    // The prefix is only a local alias, so the lookup goes through the URI bound at this element:
    // a:PropDict and b:PropDict resolve alike when both prefixes name the same namespace.
    xmlNsPtr ns = lib.searchNs(node->doc, node, xml(prefix.c_str()));
    if (!ns || !ns->href) return std::nullopt;
    auto mapped = prefixForNamespace(chars(ns->href));
    if (!mapped) return "?" + type;  // names no type
    return std::string(*mapped) + "_" + type.substr(colon + 1);
}

std::optional<std::string> textOf(xmlNodePtr node) {
    std::optional<std::string> text;
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (!isText(c) || !c->content) continue;
        // Created at the first text node, so an element holding only child elements stays none
        // instead of turning into an empty string.
        if (!text) text.emplace();
        text->append(chars(c->content));
    }
    return text;
}

std::string wholeTextOf(xmlNodePtr node) {
    // Iterative walk: the nesting depth of a document must not reach the stack.
    std::string text;
    xmlNodePtr n = node->children;
    while (n && n != node) {
        if (isText(n) && n->content) text.append(chars(n->content));
        // Only elements are entered. The children of an entity reference belong to the entity's
        // declaration, and climbing from there would not lead back to node.
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        while (n != node && !n->next) n = n->parent;
        // Stops before node's own sibling is looked at, so text following the element is not
        // collected.
        if (n == node) break;
        n = n->next;
    }
    return text;
}

bool isElementNamed(xmlNodePtr node, std::string_view name) {
    return node && node->type == XML_ELEMENT_NODE && node->name && name == chars(node->name);
}

std::int32_t leadingInt32(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX so that -2147483648 stays reachable, and it keeps long
        // digit runs from overflowing: "99999999999" gives 2147483647, "-99999999999" gives
        // -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(value > INT_MAX ? INT_MAX : value);
}

}  // namespace soap

std::shared_ptr<SOAPFault> SOAPFault::deserializeNode(xmlNodePtr node) {
    auto fault = std::make_shared<SOAPFault>();
    const char* uri = node->ns && node->ns->href ? reinterpret_cast<const char*>(node->ns->href) : "";
    if (std::strcmp(uri, soap::kSoap11EnvelopeNamespace) == 0) {
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (soap::isElementNamed(c, "faultcode")) fault->faultcode = soap::textOf(c);
            else if (soap::isElementNamed(c, "faultstring")) fault->faultstring = soap::textOf(c);
            else if (soap::isElementNamed(c, "faultactor")) fault->faultactor = soap::textOf(c);
            else if (soap::isElementNamed(c, "detail")) fault->detail = soap::textOf(c);
        }
    } else if (std::strcmp(uri, soap::kSoap12EnvelopeNamespace) == 0) {
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (soap::isElementNamed(c, "Code")) {
                // Only direct children of Code are looked at, so a Value nested inside a Subcode
                // never replaces the main code.
                for (xmlNodePtr v = c->children; v; v = v->next) {
                    if (!soap::isElementNamed(v, "Value")) continue;
                    fault->faultcode = soap::textOf(v);
                    break;
                }
            } else if (soap::isElementNamed(c, "Reason")) {
                // SOAP 1.2 puts the message in Text elements below Reason, where textOf would not
                // find it. Several Text elements are joined, with any whitespace between them.
                fault->faultstring = soap::wholeTextOf(c);
            } else if (soap::isElementNamed(c, "Node")) {
                fault->faultactor = soap::textOf(c);
            } else if (soap::isElementNamed(c, "Detail")) {
                fault->detail = soap::textOf(c);
            }
        }
    }
    return fault;
}

std::optional<std::string> SOAPFault::simpleFaultString() const {
    if (!faultstring) return std::nullopt;
    static constexpr std::string_view kExceptionPrefix = "System.Web.Services.Protocols.SoapException: ";
    static constexpr std::string_view kStackTrace = "\n   at ";
    std::string s = *faultstring;
    // The search resumes at the erased position because the text behind the prefix has moved
    // there.
    for (std::size_t at = s.find(kExceptionPrefix); at != std::string::npos; at = s.find(kExceptionPrefix, at))
        s.erase(at, kExceptionPrefix.size());
    // Cuts from the first stack frame on: "Bad job\n   at X.Y()" becomes "Bad job".
    if (std::size_t cut = s.find(kStackTrace); cut != std::string::npos) s.erase(cut);
    return s;
}

}  // namespace halden
