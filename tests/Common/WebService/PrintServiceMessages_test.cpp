// The print service's messages: request texts byte for byte, the generic value types
// with xsi:type resolution, answer fields and the result enumerations; and hostile
// documents (entities, external DTDs, deep nesting).
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include "Common/WebService/LoopbackSoapServer.h"
#include "Common/WebService/PrintService/PrintServiceSoap.h"
#include "platform/Language.h"

using namespace halden;

namespace {

// Declared ahead of its definition because the dictionary and array overloads below call it for
// their members and it calls them back, so a value nested to any depth becomes one string.
std::string describe(const PrintService_PropValue& v);

// Pairs are written in stored order and without merging, so a repeated key stays visible: k=1
// followed by k=2 gives {d=0 k='1' k='2'}. A pair whose key is unset prints <nokey>, which keeps
// it apart from a pair with an empty key.
std::string describe(const PrintService_PropDict& d) {
    std::string out = "{d=" + std::to_string(d.d);
    for (const auto& pair : d.item) out += " " + pair.key.value_or("<nokey>") + "=" + describe(pair.val);
    return out + "}";
}

// Each member brings its own leading space, so an array without members is just [d=0]. The square
// brackets tell it from a dictionary, which the type resolution cases below depend on.
std::string describe(const PrintService_PropArray& a) {
    std::string out = "[d=" + std::to_string(a.d);
    for (const auto& v : a.item) out += " " + describe(v);
    return out + "]";
}

// The three accessors are tried in turn and a null pointer means the value is not of that kind.
// Text is quoted so that an empty string, '', cannot be confused with a value holding nothing,
// which prints as none.
std::string describe(const PrintService_PropValue& v) {
    if (auto* s = v.string()) return "'" + *s + "'";
    if (auto* d = v.dict()) return describe(*d);
    if (auto* a = v.array()) return describe(*a);
    return "none";
}

// Parses xml (namespaces x -> the service, xsd, xsi declared on a wrapper) and hands the
// wrapper's first element child to read.
template <class Read>
std::string readWrapped(const std::string& xml, Read read) {
    // No default namespace is declared here, so unprefixed elements in xml are in no namespace,
    // while xsi:type="x:PropArray" can be resolved through the x binding. A case that needs
    // another prefix declares it on its own element.
    std::string doc = "<w xmlns:x=\"zq:tesk\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" + xml + "</w>";
    // Neither entity substitution nor CDATA merging is requested, so a CDATA section stays a node
    // of its own beside the text. The reader under test has to join them:
    // a&amp;b&#x41;<![CDATA[<c>]]> must come out as a&bA<c>.
    xmlDocPtr d = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), nullptr, nullptr, XML_PARSE_NONET);
    // A malformed snippet turns into a string that matches no expectation, so the case fails with
    // a readable message instead of going on with a null document.
    if (!d) return "<not xml>";
    // Text and comment nodes before the first element are stepped over. If xml holds no element at
    // all, read receives null.
    xmlNodePtr n = xmlDocGetRootElement(d)->children;
    while (n && n->type != XML_ELEMENT_NODE) n = n->next;
    // The nodes belong to the document, which is freed on the next line, so read has to finish its
    // work here and return text of its own. A callback that kept a node pointer for later would be
    // left with freed memory.
    std::string out = read(n);
    xmlFreeDoc(d);
    return out;
}

}  // namespace

TEST(PrintServiceMessages, RequestTextsAreExact) {
    // xsi and xsd are bound on the Body element, which is why the expected bodies below can use
    // xsi:type and xsd: names without declaring them again.
    const std::string head =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
    const std::string tail = "</s:Body></s:Envelope>";
    // This has to come before the table: bodyElement() runs while the array is being initialised,
    // and the lang element of getFontList depends on the preferred languages. With en in front it
    // reads en-US.
    Language::setPreferredLanguages({"en"});
    // The spelling, case and type of each key are part of what is checked. The requests differ
    // among themselves, for example iotId as xsd:unsignedInt in one dictionary and IotId as
    // xsd:int in another, so making them uniform would change the bytes sent. Empty strings are
    // expected as a self-closed val that still carries its type.
    struct Case {
        std::string body;
        std::string expected;
    } cases[] = {
        {PrintService_getStackerInfoList{}.bodyElement(),
         R"(<getStackerInfoList xmlns="zq:tesk"><iotId>1</iotId></getStackerInfoList>)"},
        {PrintService_getFeederInfoList{}.bodyElement(),
         R"(<getFeederInfoList xmlns="zq:tesk"><iotId>1</iotId></getFeederInfoList>)"},
        {PrintService_getJobFolderList{}.bodyElement(), R"(<getJobFolderList xmlns="zq:tesk"/>)"},
        {PrintService_getPrePostDeviceList{}.bodyElement(),
         R"(<getPrePostDeviceList xmlns="zq:tesk"><iotId>1</iotId></getPrePostDeviceList>)"},
        {PrintService_getCmsSpotGetAllListData{}.bodyElement(),
         R"(<getCmsSpotGetAllListData xmlns="zq:tesk"><dict d="0"><item key="Print"><val xsi:type="xsd:string">1</val></item><item key="ColorMode"><val xsi:type="xsd:int">1</val></item><item key="ProfileType"><val xsi:type="xsd:string"/></item><item key="ProfileName"><val xsi:type="xsd:string"/></item><item key="Intent"><val xsi:type="xsd:int">2</val></item><item key="iotId"><val xsi:type="xsd:unsignedInt">1</val></item><item key="IsWithouDelete"><val xsi:type="xsd:boolean">true</val></item></dict></getCmsSpotGetAllListData>)"},
        {PrintService_getSpotColorAllInfoListData{}.bodyElement(),
         R"(<getSpotColorAllInfoListData xmlns="zq:tesk"><dict d="0"><item key="iotId"><val xsi:type="xsd:unsignedInt">1</val></item></dict></getSpotColorAllInfoListData>)"},
        {PrintService_getColorSubstListData{}.bodyElement(),
         R"(<getColorSubstListData xmlns="zq:tesk"><dict d="0"><item key="IotId"><val xsi:type="xsd:int">1</val></item></dict></getColorSubstListData>)"},
        {PrintService_GetJobResourceList{3, "SYSTEM_DEFAULT"}.bodyElement(),
         R"(<GetJobResourceList xmlns="zq:tesk"><type>3</type><select>SYSTEM_DEFAULT</select></GetJobResourceList>)"},
        {PrintService_getCalibFileList{}.bodyElement(),
         R"(<getCalibFileList xmlns="zq:tesk"><initDict d="0"><item key="IotId"><val xsi:type="xsd:unsignedInt">1</val></item></initDict></getCalibFileList>)"},
        {PrintService_getDensityAdjustProfileList{}.bodyElement(),
         R"(<getDensityAdjustProfileList xmlns="zq:tesk"><iotId>1</iotId><resourceSet>SYSTEM_DEFAULT</resourceSet></getDensityAdjustProfileList>)"},
        {PrintService_getUserTrcProfileList{}.bodyElement(),
         R"(<getUserTrcProfileList xmlns="zq:tesk"><iotId>1</iotId><resourceSet>SYSTEM_DEFAULT</resourceSet></getUserTrcProfileList>)"},
        {PrintService_getFontList{}.bodyElement(), R"(<getFontList xmlns="zq:tesk"><lang>en-US</lang></getFontList>)"},
        {PrintService_getOutputProfileList{}.bodyElement(),
         R"(<getOutputProfileList xmlns="zq:tesk"><iotId>1</iotId></getOutputProfileList>)"},
        {PrintService_getRGBInputProfileList{}.bodyElement(), R"(<getRGBInputProfileList xmlns="zq:tesk"/>)"},
        {PrintService_getCMYKInputProfileList{}.bodyElement(), R"(<getCMYKInputProfileList xmlns="zq:tesk"/>)"},
        {PrintService_getDeviceLinkFileList{}.bodyElement(),
         R"(<getDeviceLinkFileList xmlns="zq:tesk"><initDict d="0"><item key="IotId"><val xsi:type="xsd:int">1</val></item></initDict></getDeviceLinkFileList>)"},
    };
    // The whole envelope is compared, not only the body, so a change in the wrapper shows up as a
    // failure in each case.
    for (const Case& c : cases) EXPECT_EQ(PrintService_requestText(c.body), head + c.expected + tail);

    // The body is built afresh after the switch, which shows that the language is looked up per
    // request and not fixed by the earlier getFontList.
    Language::setPreferredLanguages({"ja", "en"});
    EXPECT_EQ(PrintService_getFontList{}.bodyElement(), R"(<getFontList xmlns="zq:tesk"><lang>ja-HJP</lang></getFontList>)");
    // The preference is static state that outlives this test, so the Japanese setting must not
    // stay behind for the tests that follow. The checks above are EXPECT and not ASSERT, so a
    // mismatch there still reaches this line.
    Language::setPreferredLanguages({});
}

// The type name is the prefix's namespace mapped to PrintService_ plus the local part, so
// x:PropDict and a bare PrintService_PropDict mean the same. A prefix that is unbound, or bound to
// a namespace such as urn:other, yields no type and the content is read as plain text.
TEST(PrintServiceMessages, ReadsValuesByTheirType) {
    // Two rules are easy to mix up in these cases. An empty item in an array is dropped, so a, an
    // empty item and b give two members, whereas a dictionary pair without a val is kept with the
    // value none. The d attribute is read as a leading number: absent or abc gives 0, 12abc gives
    // 12, and values out of range stop at the 32-bit limits.
    struct Case {
        const char* name;
        std::string xml;
        std::string expected;
    } cases[] = {
        {"typed number is text", R"(<val xsi:type="xsd:int">7</val>)", "'7'"},
        {"empty val is none", R"(<val xsi:type="xsd:string"/>)", "none"},
        {"array item typed as a dictionary",
         R"(<val xsi:type="x:PropArray" d="0"><item xsi:type="x:PropDict" d="0"><item key="a"><val>1</val></item>)"
         R"(<item key="b"><val>2</val></item><item key="c"><val>3</val></item></item></val>)",
         "[d=0 {d=0 a='1' b='2' c='3'}]"},
        {"duplicate keys stay, in order",
         R"(<val xsi:type="x:PropDict"><item key="k"><val>1</val></item><item key="k"><val>2</val></item></val>)",
         "{d=0 k='1' k='2'}"},
        {"type without prefix is the type name", R"(<val xsi:type="PrintService_PropDict" d="5"/>)", "{d=5}"},
        {"unbound prefix reads as untyped", R"(<val xsi:type="nope:PropDict">text</val>)", "'text'"},
        {"namespace outside the table names no type", R"(<val xmlns:o="urn:other" xsi:type="o:PropDict">t</val>)",
         "'t'"},
        {"text, comments and other elements between items",
         "<val xsi:type=\"x:PropArray\">\n  <!-- c -->\n  <item>a</item> <other>x</other><item/><item>b</item></val>",
         "[d=0 'a' 'b']"},
        {"dictionary items of another type are skipped",
         R"(<val xsi:type="x:PropDict"><item xsi:type="xsd:string">s</item><item xsi:type="x:PropKeyValue" key="k"><val>v</val></item><item key="n"/></val>)",
         "{d=0 k='v' n=none}"},
        {"nested array in a pair",
         R"(<val xsi:type="x:PropDict"><item key="L"><val xsi:type="x:PropArray"><item>1</item></val></item></val>)",
         "{d=0 L=[d=0 '1']}"},
        {"pair without key", R"(<val xsi:type="x:PropDict"><item><val>v</val></item></val>)", "{d=0 <nokey>='v'}"},
        {"d with trailing text", R"(<val xsi:type="x:PropDict" d="12abc"/>)", "{d=12}"},
        {"d not a number", R"(<val xsi:type="x:PropDict" d="abc"/>)", "{d=0}"},
        {"huge d clamps", R"(<val xsi:type="x:PropDict" d="999999999999999999999999"/>)", "{d=2147483647}"},
        {"huge negative d clamps", R"(<val xsi:type="x:PropDict" d="-999999999999999999999999"/>)", "{d=-2147483648}"},
        {"entity references add nothing",
         R"(<val>a&amp;b&#x41;<![CDATA[<c>]]></val>)", "'a&bA<c>'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // describe() builds its string inside the callback, while the document that the nodes
        // belong to still exists.
        EXPECT_EQ(readWrapped(c.xml, [](xmlNodePtr n) { return describe(PrintService_deserializeValue(n)); }), c.expected);
    }
}

// Covers the step after parsing, where the ordered list of pairs becomes a dictionary with unique
// keys.
TEST(PrintServiceMessages, ValuesConvertToPlatformValues) {
    std::string got = readWrapped(
        R"(<val xsi:type="x:PropDict"><item key="k"><val>1</val></item><item key="L"><val xsi:type="x:PropArray">)"
        R"(<item>a</item></val></item><item key="k"><val>2</val></item><item key="e"/></val>)",
        [](xmlNodePtr n) { return PrintService_deserializeValue(n).toValue().describe(); });
    // The input has k twice, first 1 and then 2, and the later one wins. The pair e has no val and
    // stays as a key with an empty Value instead of vanishing. The d numbers have no counterpart
    // on this side.
    Value expected(Dict{{"k", "2"}, {"L", Value(Array{Value("a")})}, {"e", Value()}});
    EXPECT_EQ(got, expected.describe());
}

// Fields are matched by element name, in whatever order they arrive, and a repeated one
// overwrites: OK followed by Error leaves status 41, not 1. A status that is missing or not
// recognised is 0, and nDetail text that is not a number is 0 but still counts as present.
TEST(PrintServiceMessages, ReadsAnswerFields) {
    struct Case {
        const char* name;
        std::string xml;
        std::string expected;  // status nDetail bResult resInfo
    } cases[] = {
        {"all fields",
         "<r><status>OK</status><resInfo><item>x</item></resInfo><bResult>true</bResult><nDetail>0</nDetail></r>",
         "1 0 true [d=0 'x']"},
        {"lower-case name is unknown", "<r><status>ok</status></r>", "0 - - -"},
        {"later duplicate replaces", "<r><status>OK</status><status>Error</status><nDetail>7.5</nDetail></r>",
         "41 7.5 - -"},
        {"other boolean text", "<r><bResult>yes</bResult><bResult>false</bResult></r>", "0 - false -"},
        {"unknown children ignored", "<r><extra>1</extra><nDetail>abc</nDetail></r>", "0 0 - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got = readWrapped(c.xml, [](xmlNodePtr n) {
            auto a = PrintService_GetJobResourceListResponse::deserializeNode(n);
            std::ostringstream out;
            // status is a plain number with 0 as its default, while the other three can be absent.
            // Absent ones print as a dash so that they differ from a received 0 or false.
            out << a->status << " ";
            if (a->nDetail) out << *a->nDetail;
            else out << "-";
            out << " " << (a->bResult ? (*a->bResult ? "true" : "false") : "-") << " "
                << (a->resInfo ? describe(*a->resInfo) : "-");
            return out.str();
        });
        EXPECT_EQ(got, c.expected);
    }
}

// Names are matched exactly, including case, and 0 stands for a name that is not in the table.
// Each enumeration has its own table: IccVersionError is 51 among the resource results but unknown
// among the CmsResResult names. Odd spellings such as Unsupperted are the strings to be matched
// and must stay as they are.
TEST(PrintServiceMessages, ResultEnumerationsConvertBothWays) {
    EXPECT_EQ(PrintService_ServiceResult_enumFromString("OK"), 1);
    EXPECT_EQ(PrintService_ServiceResult_enumFromString("ok"), 0);
    EXPECT_EQ(PrintService_ServiceResult_enumFromString("Error"), 41);
    EXPECT_EQ(PrintService_ResourceResult_enumFromString("IccVersionError"), 51);
    EXPECT_EQ(PrintService_ResourceResult_enumFromString("Unsupperted"), 16);
    EXPECT_EQ(PrintService_ResourceResult_enumFromString("InndevDataError"), 42);
    EXPECT_EQ(PrintService_CmsResResult_enumFromString("CalibPrtPapsizeTooSmall"), 6);
    EXPECT_EQ(PrintService_CmsResResult_enumFromString("IccVersionError"), 0);
    // size is the highest value, with the values running from 1 without gaps. The lambdas turn
    // each parser's result into std::int32_t, so that the three fit one function pointer type and
    // share the loop below.
    struct Table {
        const char* name;
        int size;
        std::string (*toName)(std::int32_t);
        std::int32_t (*toValue)(std::string_view);
    } tables[] = {
        {"ServiceResult", 41, PrintService_ServiceResult_stringFromEnum,
         [](std::string_view s) -> std::int32_t { return PrintService_ServiceResult_enumFromString(s); }},
        {"ResourceResult", 51, PrintService_ResourceResult_stringFromEnum,
         [](std::string_view s) -> std::int32_t { return PrintService_ResourceResult_enumFromString(s); }},
        {"CmsResResult", 6, PrintService_CmsResResult_stringFromEnum,
         [](std::string_view s) -> std::int32_t { return PrintService_CmsResResult_enumFromString(s); }},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.toName(0), "");
        // The value just past the end must have no name. If an enumeration gains an entry, this
        // line fails until size is raised, so the new entry cannot escape the round trip.
        EXPECT_EQ(t.toName(t.size + 1), "");
        EXPECT_EQ(t.toName(-1), "");
        EXPECT_EQ(t.toName(1), "OK");
        // The round trip also proves the names distinct: if two values shared a name, at least one
        // of them would come back as the other.
        for (std::int32_t v = 1; v <= t.size; ++v) EXPECT_EQ(t.toValue(t.toName(v)), v) << v;
    }
}

TEST(PrintServiceMessages, ResponseBodyParts) {
    const std::string answer = "<getStackerInfoListResponse xmlns=\"zq:tesk\"><status>OK</status></getStackerInfoListResponse>";
    // The fault relies on the soap prefix bound by the envelope around it, and its children carry
    // no prefix, as SOAP 1.1 has them.
    const std::string fault11 =
        "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Bad id</faultstring>"
        "<faultactor>svc</faultactor><detail>d</detail></soap:Fault>";
    // Both soap and s are bound to the same namespace, so s:Fault and soap:Fault are the same name
    // to an XML parser. The case with s:Fault expects it to be skipped, which pins down that the
    // fault is recognised by its literal prefix, while Body is accepted under any prefix or
    // namespace used here.
    auto envelope = [](const std::string& ns, const std::string& inner) {
        return "<soap:Envelope xmlns:soap=\"" + ns + "\" xmlns:s=\"" + ns + "\">" + inner + "</soap:Envelope>";
    };
    const std::string soap11 = soap::kSoap11EnvelopeNamespace;
    // A SOAP 1.2 fault lands in the same four fields as a 1.1 fault: Code/Value becomes faultcode,
    // the text of Reason faultstring, Node faultactor and Detail detail. Reason is joined across
    // its children, so Bad inside Text plus the following " id" gives Bad id. In an unknown
    // namespace the fault object is still produced, with its fields unset.
    struct Case {
        const char* name;
        std::string xml;
        std::string expected;
    } cases[] = {
        {"answer and fault, in document order", envelope(soap11, "<soap:Body>" + answer + fault11 + "</soap:Body>"),
         "answer(1) fault(soap:Server|Bad id|svc|d)"},
        {"fault with another prefix is skipped",
         envelope(soap11, "<s:Body><s:Fault><faultstring>x</faultstring></s:Fault>" + answer + "</s:Body>"), "answer(1)"},
        {"Body in another namespace",
         envelope(soap11, "<b:Body xmlns:b=\"urn:elsewhere\">" + answer + "</b:Body>"), "answer(1)"},
        {"Body not under the root is not looked at",
         envelope(soap11, "<soap:Header><soap:Body>" + answer + "</soap:Body></soap:Header>"), ""},
        {"text and comments between elements",
         envelope(soap11, "\n <!-- a -->\n<soap:Body>\n  <!-- b -->\n  " + answer + "\n</soap:Body>\n"), "answer(1)"},
        {"a later Body replaces an earlier one",
         envelope(soap11, "<soap:Body>" + answer + "</soap:Body><soap:Body>" + fault11 + "</soap:Body>"),
         "fault(soap:Server|Bad id|svc|d)"},
        {"SOAP 1.2 fault",
         envelope(soap::kSoap12EnvelopeNamespace,
                  "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                  "<soap:Reason><soap:Text xml:lang=\"en\">Bad</soap:Text> id</soap:Reason><soap:Node>n</soap:Node>"
                  "<soap:Detail>dd</soap:Detail></soap:Fault></soap:Body>"),
         "fault(soap:Receiver|Bad id|n|dd)"},
        {"fault in an unknown namespace",
         envelope("urn:other", "<soap:Body><soap:Fault><faultstring>x</faultstring></soap:Fault></soap:Body>"),
         "fault(-|-|-|-)"},
        {"no Body", envelope(soap11, ""), ""},
    };
    auto field = [](const std::optional<std::string>& s) { return s.value_or("-"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exchange serves only as a parser here: the XML is handed to it directly, so no
        // server or delegate is needed.
        PrintServiceSoap_getStackerInfoList exchange(nullptr, nullptr, {});
        PrintServiceSoapResponse response;
        exchange.parseResponseData(c.xml, response);
        // A missing Body counts as an empty answer and not as an error. ASSERT leaves the whole
        // test at the first parse error, so later cases are not run then.
        ASSERT_FALSE(response.error);
        std::string got;
        // The concrete type tells answers from faults, and the list order is kept in the string,
        // so a swapped answer and fault would be noticed.
        for (const auto& part : response.bodyParts) {
            if (!got.empty()) got += " ";
            if (auto* a = dynamic_cast<const PrintService_getStackerInfoListResponse*>(part.get()))
                got += "answer(" + std::to_string(a->status) + ")";
            else if (auto* f = dynamic_cast<const SOAPFault*>(part.get()))
                got += "fault(" + field(f->faultcode) + "|" + field(f->faultstring) + "|" + field(f->faultactor) + "|" +
                       field(f->detail) + ")";
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PrintServiceMessages, SimpleFaultString) {
    // The exception marker is removed wherever it occurs, not just at the start, so "A marker B"
    // becomes "A B". The text then ends before the first line that begins with three spaces and
    // "at". Other line breaks survive, as in "Line one\nline two", and an unset string stays
    // unset.
    struct Case {
        std::optional<std::string> faultstring;
        std::optional<std::string> expected;
    } cases[] = {
        {"System.Web.Services.Protocols.SoapException: Bad id\n   at X", "Bad id"},
        {"Plain", "Plain"},
        {"System.Web.Services.Protocols.SoapException: A System.Web.Services.Protocols.SoapException: B", "A B"},
        {"Line one\nline two\n   at Y\n   at Z", "Line one\nline two"},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SOAPFault f;
        f.faultstring = c.faultstring;
        EXPECT_EQ(f.simpleFaultString(), c.expected);
    }
}

TEST(PrintServiceMessages, HostileDocumentsAreReadSafely) {
    // A loopback server that every external reference points at: it must never be asked.
    halden::test::LoopbackSoapServer trap([](auto&, auto& res, int) { res.body = "<!ENTITY x 'leak'>"; });
    // The port is picked by the system when the server starts, so the documents that refer to it
    // have to be put together at run time.
    const std::string trapUrl = trap.url() + "/";
    const std::string answerHead = "<getStackerInfoListResponse xmlns=\"zq:tesk\"><status>OK</status><ary>";
    const std::string answerTail = "</ary></getStackerInfoListResponse>";
    auto inEnvelope = [&](const std::string& doctype, const std::string& items) {
        std::string doc = halden::test::soapEnvelope(answerHead + items + answerTail);
        // A DOCTYPE is only allowed between the XML declaration and the root element, so it goes
        // in right behind the two characters of "?>". An empty doctype leaves the envelope
        // unchanged.
        return doc.insert(doc.find("?>") + 2, doctype);
    };
    // Each entity refers four times to the one before it, so a11 stands for 4^11 = 4,194,304
    // copies of "lol", about 12.6 million characters from a document of a few hundred bytes.
    std::string laughs = "<!DOCTYPE soap:Envelope [<!ENTITY a0 \"lol\">";
    for (int i = 1; i < 12; ++i)
        laughs += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) +
                  ";&a" + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";\">";
    laughs += "]>";
    std::string deep;
    // The type is given without a prefix because this envelope binds none for the service
    // namespace. 5000 levels go well past the depth libxml2 accepts by default, so the parser is
    // expected to stop before any value is read.
    for (int i = 0; i < 5000; ++i) deep += "<item xsi:type=\"PrintService_PropArray\">";
    for (int i = 0; i < 5000; ++i) deep += "</item>";

    // An entity reference that is not expanded leaves its item without content, and empty array
    // items are dropped, hence just 'ok' in those cases. The cut at 150 characters falls inside
    // the Envelope start tag, and the bytes ff and fe cannot occur in UTF-8, which the document
    // declares.
    struct Case {
        const char* name;
        std::string xml;
        std::string expected;  // "error" or the array items read
    } cases[] = {
        // libxml2 refuses the amplification itself, without substituting anything.
        {"entity expansion", inEnvelope(laughs, "<item>&a11;</item><item>ok</item>"), "error"},
        {"entity declared, never expanded", inEnvelope("<!DOCTYPE soap:Envelope [<!ENTITY e \"boom\">]>",
                                                       "<item>&e;</item><item>ok</item>"),
         "'ok'"},
        {"external entity", inEnvelope("<!DOCTYPE soap:Envelope [<!ENTITY x SYSTEM \"" + trapUrl + "\">]>",
                                       "<item>&x;</item><item>ok</item>"),
         "'ok'"},
        {"local file entity", inEnvelope("<!DOCTYPE soap:Envelope [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>",
                                         "<item>&x;</item><item>ok</item>"),
         "'ok'"},
        {"external DTD", inEnvelope("<!DOCTYPE soap:Envelope SYSTEM \"" + trapUrl + "\">", "<item>ok</item>"), "'ok'"},
        {"external parameter entity",
         inEnvelope("<!DOCTYPE soap:Envelope [<!ENTITY % p SYSTEM \"" + trapUrl + "\"> %p;]>", "<item>ok</item>"),
         "'ok'"},
        {"deep nesting", inEnvelope("", deep), "error"},
        {"truncated", inEnvelope("", "<item>ok</item>").substr(0, 150), "error"},
        {"not UTF-8", inEnvelope("", "<item>\xff\xfe</item>"), "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintServiceSoap_getStackerInfoList exchange(nullptr, nullptr, {});
        PrintServiceSoapResponse response;
        exchange.parseResponseData(c.xml, response);
        std::string got;
        if (response.error) {
            EXPECT_EQ(response.error->domain, kPrintServiceResponseXMLDomain);
            got = "error";
        }
        // The parts are read even after an error. Items delivered along with one would be
        // appended, giving "error 'ok'" instead of "error", so the expected text also demands that
        // a failed parse yields no array items.
        for (const auto& part : response.bodyParts)
            if (auto* a = dynamic_cast<const PrintService_getStackerInfoListResponse*>(part.get()); a && a->ary)
                for (const auto& v : a->ary->item) got += (got.empty() ? "" : " ") + describe(v);
        EXPECT_EQ(got, c.expected);
    }
    // The server records a request before it calls the handler, so a fetch would show here even if
    // its answer had been thrown away and had left no trace in the values.
    EXPECT_TRUE(trap.received().empty());
}
