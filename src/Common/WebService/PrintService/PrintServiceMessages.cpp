/*
 * Builds the print service's SOAP request texts and turns its parsed answers into typed objects. A
 * request's bodyElement yields one XML element, which PrintService_requestText wraps in the
 * envelope. On the way back, an answer's deserializeNode hands readAnswer a table of element
 * names, each tied at compile time to a member and a reader, and the children of the answer
 * element are matched against it. A missing element leaves its field at the default and does not
 * fail the answer. No state is kept between calls.
 */
#include "Common/WebService/PrintService/PrintServiceMessages.h"

#include <cstdlib>

#include "platform/Language.h"

namespace halden {
namespace {

// The xsi and xsd prefixes are declared here on Body, and the request elements use them in
// xsi:type="xsd:int" without declaring them again. Removing either declaration would leave those
// prefixes unbound.
constexpr std::string_view kEnvelopeHead =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
constexpr std::string_view kEnvelopeTail = "</s:Body></s:Envelope>";

// ---- Field readers shared by the answers ----

template <class Enum>
Enum readResult(xmlNodePtr node, Enum (*fromString)(std::string_view)) {
    // An element without text gives the enumeration's 0, the same result as a name that fromString
    // does not know, so the two cases cannot be told apart afterwards.
    auto text = soap::textOf(node);
    return text ? fromString(*text) : static_cast<Enum>(0);
}
// The readers from here on share the shape "node in, value out", which lets each be passed to
// field as a template argument. This one and the next two fix the enumeration and its name table
// for readResult.
PrintService_ServiceResult serviceResult(xmlNodePtr n) {
    return readResult(n, PrintService_ServiceResult_enumFromString);
}
PrintService_ResourceResult resourceResult(xmlNodePtr n) {
    return readResult(n, PrintService_ResourceResult_enumFromString);
}
PrintService_CmsResResult cmsResResult(xmlNodePtr n) {
    return readResult(n, PrintService_CmsResResult_enumFromString);
}
// Gives the static deserializeNode the same reader shape; the result is converted to a pointer to
// const, so holders of an answer cannot change the array through it.
PrintService_PropArrayRef propArray(xmlNodePtr n) { return PrintService_PropArray::deserializeNode(n); }
PrintService_PropDictRef propDict(xmlNodePtr n) { return PrintService_PropDict::deserializeNode(n); }

std::optional<bool> boolean(xmlNodePtr n) {
    auto text = soap::textOf(n);
    // Comparing an optional with a literal is false when the optional is empty, so absent text
    // falls through to nullopt without a test of its own. The match is exact: "True" and "1" give
    // none as well.
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::optional<double> number(xmlNodePtr n) {
    auto text = soap::textOf(n);
    if (!text) return std::nullopt;
    // strtod stops at the first character that does not fit and answers 0 when no number starts
    // the text: "12.5" gives 12.5, "abc" gives 0. None therefore means that there was no text, not
    // that it was no number.
    return std::strtod(text->c_str(), nullptr);
}

// One field of an answer: the name of its element and how the element's text is read
// into the answer.
template <class Answer>
struct AnswerField {
    // A view, not a copy: the name must outlive the table, which the string literals passed to
    // field do.
    std::string_view name;
    // A plain function pointer, so fields of different types fit in one list; the member and its
    // reader are fixed inside the function pointed to.
    void (*read)(Answer&, xmlNodePtr);
};

// Declared without a body on purpose of use with member pointers: anything else given as Member
// fails to compile.
template <class Member>
struct MemberOf;
// Splits a member pointer into its class and its type. For &A::status, Answer is A, which spares
// callers of field from naming the class again.
template <class Class, class Type>
struct MemberOf<Type Class::*> {
    using Answer = Class;
};

// Each pair of Member and Read makes its own function, all with the signature AnswerField stores.
// A reader whose result cannot be assigned to the member is refused at compile time.
template <auto Member, auto Read>
void assign(typename MemberOf<decltype(Member)>::Answer& answer, xmlNodePtr node) {
    answer.*Member = Read(node);
}

// The field read by Read into Member from the element named name.
template <auto Member, auto Read>
constexpr AnswerField<typename MemberOf<decltype(Member)>::Answer> field(std::string_view name) {
    // Only the element name is a run-time value here; the member and the reader are already part
    // of the address of assign.
    return {name, &assign<Member, Read>};
}

// Reads each element child of node, in document order, into the field of its name;
// children that name no field are passed over.
template <class Answer>
std::shared_ptr<Answer> readAnswer(xmlNodePtr node, std::initializer_list<AnswerField<Answer>> fields) {
    // The answer starts with the defaults of its class, which is what fields without an element
    // keep. node must not be null, since its children are read straight away.
    auto answer = std::make_shared<Answer>();
    for (xmlNodePtr c = node->children; c; c = c->next) {
        // White space between elements arrives as text nodes, which are passed over here along
        // with comments.
        if (c->type != XML_ELEMENT_NODE || !c->name) continue;
        // libxml2 stores a name without its declared namespace prefix, so "status" and "x:status"
        // both match "status"; the namespace itself is not compared. The cast is needed because
        // xmlChar is an unsigned char.
        std::string_view name(reinterpret_cast<const char*>(c->name));
        for (const auto& f : fields) {
            if (f.name != name) continue;
            f.read(*answer, c);
            // Ends the search through the fields, not the walk over the children, so a later
            // element of the same name is read again and overwrites the field.
            break;
        }
    }
    return answer;
}

}  // namespace

std::string PrintService_requestText(std::string_view bodyElement) {
    std::string text;
    // The final size is known, so the three appends need no reallocation. bodyElement goes in as
    // it is: it must already be well-formed XML with its values escaped.
    text.reserve(kEnvelopeHead.size() + bodyElement.size() + kEnvelopeTail.size());
    text.append(kEnvelopeHead).append(bodyElement).append(kEnvelopeTail);
    return text;
}

// ---- Requests ---------------------------------------------------------------------------

std::string PrintService_getStackerInfoList::bodyElement() const {
    // The default namespace set on the outer element also covers iotId inside it, so the children
    // need no prefix.
    return "<getStackerInfoList xmlns=\"zq:tesk\"><iotId>1</iotId></getStackerInfoList>";
}
std::string PrintService_getFeederInfoList::bodyElement() const {
    return "<getFeederInfoList xmlns=\"zq:tesk\"><iotId>1</iotId></getFeederInfoList>";
}
// This operation takes no arguments, hence an empty element.
std::string PrintService_getJobFolderList::bodyElement() const { return "<getJobFolderList xmlns=\"zq:tesk\"/>"; }
std::string PrintService_getPrePostDeviceList::bodyElement() const {
    return "<getPrePostDeviceList xmlns=\"zq:tesk\"><iotId>1</iotId></getPrePostDeviceList>";
}
std::string PrintService_getCmsSpotGetAllListData::bodyElement() const {
    // The item types are stated through xsi:type, so this text is complete only inside the
    // envelope that declares the prefixes. ProfileType and ProfileName are sent as strings without
    // text rather than left out.
    return "<getCmsSpotGetAllListData xmlns=\"zq:tesk\"><dict d=\"0\">"
           "<item key=\"Print\"><val xsi:type=\"xsd:string\">1</val></item>"
           "<item key=\"ColorMode\"><val xsi:type=\"xsd:int\">1</val></item>"
           "<item key=\"ProfileType\"><val xsi:type=\"xsd:string\"/></item>"
           "<item key=\"ProfileName\"><val xsi:type=\"xsd:string\"/></item>"
           "<item key=\"Intent\"><val xsi:type=\"xsd:int\">2</val></item>"
           "<item key=\"iotId\"><val xsi:type=\"xsd:unsignedInt\">1</val></item>"
           "<item key=\"IsWithouDelete\"><val xsi:type=\"xsd:boolean\">true</val></item>"
           "</dict></getCmsSpotGetAllListData>";
}
std::string PrintService_getSpotColorAllInfoListData::bodyElement() const {
    // The device number is an item of the dictionary here, under "iotId" as xsd:unsignedInt, not
    // an element of its own as in getStackerInfoList.
    return "<getSpotColorAllInfoListData xmlns=\"zq:tesk\"><dict d=\"0\">"
           "<item key=\"iotId\"><val xsi:type=\"xsd:unsignedInt\">1</val></item>"
           "</dict></getSpotColorAllInfoListData>";
}
std::string PrintService_getColorSubstListData::bodyElement() const {
    return "<getColorSubstListData xmlns=\"zq:tesk\"><dict d=\"0\">"
           "<item key=\"IotId\"><val xsi:type=\"xsd:int\">1</val></item>"
           "</dict></getColorSubstListData>";
}
std::string PrintService_GetJobResourceList::bodyElement() const {
    // std::to_string yields digits and at most a minus sign, so the value needs no XML escaping:
    // type 3 gives "<type>3</type>".
    return "<GetJobResourceList xmlns=\"zq:tesk\"><type>" + std::to_string(type) +
           "</type><select>SYSTEM_DEFAULT</select></GetJobResourceList>";
}
std::string PrintService_getCalibFileList::bodyElement() const {
    // The dictionary element is called initDict here, not dict, and its "IotId" is an
    // xsd:unsignedInt.
    return "<getCalibFileList xmlns=\"zq:tesk\"><initDict d=\"0\">"
           "<item key=\"IotId\"><val xsi:type=\"xsd:unsignedInt\">1</val></item>"
           "</initDict></getCalibFileList>";
}
std::string PrintService_getDensityAdjustProfileList::bodyElement() const {
    return "<getDensityAdjustProfileList xmlns=\"zq:tesk\"><iotId>1</iotId><resourceSet>SYSTEM_DEFAULT</resourceSet>"
           "</getDensityAdjustProfileList>";
}
std::string PrintService_getUserTrcProfileList::bodyElement() const {
    return "<getUserTrcProfileList xmlns=\"zq:tesk\"><iotId>1</iotId><resourceSet>SYSTEM_DEFAULT</resourceSet>"
           "</getUserTrcProfileList>";
}
std::string PrintService_getFontList::bodyElement() const {
    // A substring test, so "ja" and "ja-JP" both count as Japanese; other languages share the
    // English request.
    bool japanese = Language::preferredLanguage().find("ja") != std::string::npos;
    return japanese ? "<getFontList xmlns=\"zq:tesk\"><lang>ja-HJP</lang></getFontList>"
                    : "<getFontList xmlns=\"zq:tesk\"><lang>en-US</lang></getFontList>";
}
std::string PrintService_getOutputProfileList::bodyElement() const {
    return "<getOutputProfileList xmlns=\"zq:tesk\"><iotId>1</iotId></getOutputProfileList>";
}
std::string PrintService_getRGBInputProfileList::bodyElement() const {
    return "<getRGBInputProfileList xmlns=\"zq:tesk\"/>";
}
std::string PrintService_getCMYKInputProfileList::bodyElement() const {
    return "<getCMYKInputProfileList xmlns=\"zq:tesk\"/>";
}
std::string PrintService_getDeviceLinkFileList::bodyElement() const {
    // Same shape as getCalibFileList, but "IotId" is typed xsd:int here.
    return "<getDeviceLinkFileList xmlns=\"zq:tesk\"><initDict d=\"0\">"
           "<item key=\"IotId\"><val xsi:type=\"xsd:int\">1</val></item>"
           "</initDict></getDeviceLinkFileList>";
}

// ---- Answers ----------------------------------------------------------------------------
// Each answer names its fields: element name, member and reader.

std::shared_ptr<PrintService_getStackerInfoListResponse>
PrintService_getStackerInfoListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getStackerInfoListResponse;
    // The table ties XML names to members: the string must match the element's name exactly, while
    // the member may be renamed freely. The order of the entries does not matter, since they are
    // looked up by name.
    return readAnswer<A>(node, {field<&A::status, serviceResult>("status"), field<&A::ary, propArray>("ary")});
}

std::shared_ptr<PrintService_getFeederInfoListResponse>
PrintService_getFeederInfoListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getFeederInfoListResponse;
    return readAnswer<A>(node, {field<&A::status, serviceResult>("status"), field<&A::ary, propArray>("ary")});
}

std::shared_ptr<PrintService_GetJobFolderListResponse>
PrintService_GetJobFolderListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_GetJobFolderListResponse;
    // One dictionary is expected here rather than an array, hence the propDict reader.
    return readAnswer<A>(node, {field<&A::status, serviceResult>("status"), field<&A::dict, propDict>("dict")});
}

std::shared_ptr<PrintService_getPrePostDeviceResponse>
PrintService_getPrePostDeviceResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getPrePostDeviceResponse;
    return readAnswer<A>(node, {field<&A::status, serviceResult>("status"), field<&A::dict, propDict>("dict")});
}

std::shared_ptr<PrintService_getCmsSpotGetAllListDataResponse>
PrintService_getCmsSpotGetAllListDataResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getCmsSpotGetAllListDataResponse;
    // This status is read with the ServiceResult names, unlike the two spot colour and
    // substitution answers that follow, which use the ResourceResult names. With the wrong reader
    // a valid name could read as 0.
    return readAnswer<A>(node, {field<&A::status, serviceResult>("status"), field<&A::resInfo, propArray>("resInfo")});
}

std::shared_ptr<PrintService_getSpotColorAllInfoListDataResponse>
PrintService_getSpotColorAllInfoListDataResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getSpotColorAllInfoListDataResponse;
    return readAnswer<A>(node, {field<&A::status, resourceResult>("status"), field<&A::resInfo, propArray>("resInfo")});
}

std::shared_ptr<PrintService_getColorSubstListDataResponse>
PrintService_getColorSubstListDataResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getColorSubstListDataResponse;
    return readAnswer<A>(node, {field<&A::status, resourceResult>("status"), field<&A::resInfo, propArray>("resInfo")});
}

std::shared_ptr<PrintService_GetJobResourceListResponse>
PrintService_GetJobResourceListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_GetJobResourceListResponse;
    // bResult and nDetail are optional, so their readers can report "nothing there", which the
    // status reader expresses as 0.
    return readAnswer<A>(node, {field<&A::status, serviceResult>("status"),
                                field<&A::resInfo, propArray>("resInfo"),
                                field<&A::bResult, boolean>("bResult"),
                                field<&A::nDetail, number>("nDetail")});
}

std::shared_ptr<PrintService_getCalibFileListResponse>
PrintService_getCalibFileListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getCalibFileListResponse;
    // The list element is spelled "arry" here, against "ary" for the stacker and feeder lists and
    // "resInfo" elsewhere; a changed spelling would leave the list null without an error.
    return readAnswer<A>(node, {field<&A::status, resourceResult>("status"), field<&A::arry, propArray>("arry")});
}

std::shared_ptr<PrintService_getDensityAdjustProfileListResponse>
PrintService_getDensityAdjustProfileListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getDensityAdjustProfileListResponse;
    return readAnswer<A>(node, {field<&A::status, resourceResult>("status"), field<&A::resInfo, propArray>("resInfo")});
}

std::shared_ptr<PrintService_getUserTrcProfileListResponse>
PrintService_getUserTrcProfileListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getUserTrcProfileListResponse;
    return readAnswer<A>(node, {field<&A::status, resourceResult>("status"), field<&A::resInfo, propArray>("resInfo")});
}

std::shared_ptr<PrintService_getFontListResponse>
PrintService_getFontListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getFontListResponse;
    // The outcome element is named "result", not "status", and the fonts come in two separate
    // lists, each read on its own.
    return readAnswer<A>(node, {field<&A::result, serviceResult>("result"),
                                field<&A::stdFontList, propArray>("stdFontList"),
                                field<&A::optFontList, propArray>("optFontList")});
}

std::shared_ptr<PrintService_getOutputProfileListResponse>
PrintService_getOutputProfileListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getOutputProfileListResponse;
    return readAnswer<A>(node, {field<&A::status, resourceResult>("status"), field<&A::resInfo, propArray>("resInfo")});
}

std::shared_ptr<PrintService_getRGBInputProfileListResponse>
PrintService_getRGBInputProfileListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getRGBInputProfileListResponse;
    return readAnswer<A>(node, {field<&A::status, resourceResult>("status"), field<&A::resInfo, propArray>("resInfo")});
}

std::shared_ptr<PrintService_getCMYKInputProfileListResponse>
PrintService_getCMYKInputProfileListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getCMYKInputProfileListResponse;
    return readAnswer<A>(node, {field<&A::status, resourceResult>("status"), field<&A::resInfo, propArray>("resInfo")});
}

std::shared_ptr<PrintService_getDeviceLinkFileListResponse>
PrintService_getDeviceLinkFileListResponse::deserializeNode(xmlNodePtr node) {
    using A = PrintService_getDeviceLinkFileListResponse;
    // The one answer whose status goes through the CmsResResult names.
    return readAnswer<A>(node, {field<&A::status, cmsResResult>("status"), field<&A::arry, propArray>("arry")});
}

}  // namespace halden
