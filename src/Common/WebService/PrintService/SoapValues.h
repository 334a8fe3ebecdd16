// SOAP value support of the print service client: the body-part base, SOAP fault
// values (SOAP 1.1 and 1.2), the namespace table used to resolve xsi:type names, and the
// small readers every message type shares (element text, leading integers).
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace halden {

// One parsed child of a response Body: an operation's answer object or a SOAP fault.
class PrintServiceSoapBodyPart {
public:
    virtual ~PrintServiceSoapBodyPart() = default;
};

class SOAPFault final : public PrintServiceSoapBodyPart {
public:
    std::optional<std::string> faultcode;
    std::optional<std::string> faultstring;
    std::optional<std::string> faultactor;
    std::optional<std::string> detail;

    // Reads a Fault element by its own namespace: SOAP 1.1 (faultcode, faultstring,
    // faultactor, detail children), SOAP 1.2 (Code/Value, Reason, Node, Detail); any other
    // namespace gives a fault whose fields are all none.
    static std::shared_ptr<SOAPFault> deserializeNode(xmlNodePtr node);

    // faultstring without the server's exception class prefix and stack trace; none when
    // there is no faultstring.
    std::optional<std::string> simpleFaultString() const;
};

namespace soap {

inline constexpr const char* kSoap11EnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoap12EnvelopeNamespace = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kServiceNamespace = "zq:tesk";

// The type-name prefix the namespace table gives a namespace URI; nullopt when the URI
// is not in the table.
std::optional<std::string_view> prefixForNamespace(std::string_view uri);

// The element's xsi:type resolved to a type name ("PrintService_PropDict" for
// 'x:PropDict' with x bound to "zq:tesk", "_int" for 'xsd:int'; an unprefixed type is its
// own name). nullopt when the element has no xsi:type or its prefix is bound to nothing
// at the element, so it reads as if untyped. A prefix bound to a namespace the table does
// not know gives a name that matches no type.
std::optional<std::string> resolvedXsiType(xmlNodePtr node);

// The concatenated text and CDATA nodes directly under node; none when there are none.
// Entity references contribute nothing (their content is never substituted).
std::optional<std::string> textOf(xmlNodePtr node);
// The text of every text and CDATA node below node, in document order.
std::string wholeTextOf(xmlNodePtr node);

// True when node is an element whose local name is name.
bool isElementNamed(xmlNodePtr node, std::string_view name);

// The leading integer of text (blanks, a sign, digits), clamped to the 32-bit range; 0
// when there is none.
std::int32_t leadingInt32(std::string_view text);

}  // namespace soap
}  // namespace halden
