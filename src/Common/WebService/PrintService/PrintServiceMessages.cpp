#include "Common/WebService/PrintService/PrintServiceMessages.h"

#include <cstdlib>

#include "platform/Language.h"

namespace halden {
namespace {

constexpr std::string_view kEnvelopeHead =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
constexpr std::string_view kEnvelopeTail = "</s:Body></s:Envelope>";

// ---- Field readers shared by the answers ----

template <class Enum>
Enum readResult(xmlNodePtr node, Enum (*fromString)(std::string_view)) {
    auto text = soap::textOf(node);
    return text ? fromString(*text) : static_cast<Enum>(0);
}
PrintService_ServiceResult serviceResult(xmlNodePtr n) {
    return readResult(n, PrintService_ServiceResult_enumFromString);
}
PrintService_ResourceResult resourceResult(xmlNodePtr n) {
    return readResult(n, PrintService_ResourceResult_enumFromString);
}
PrintService_CmsResResult cmsResResult(xmlNodePtr n) {
    return readResult(n, PrintService_CmsResResult_enumFromString);
}
PrintService_PropArrayRef propArray(xmlNodePtr n) { return PrintService_PropArray::deserializeNode(n); }
PrintService_PropDictRef propDict(xmlNodePtr n) { return PrintService_PropDict::deserializeNode(n); }

std::optional<bool> boolean(xmlNodePtr n) {
    auto text = soap::textOf(n);
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::optional<double> number(xmlNodePtr n) {
    auto text = soap::textOf(n);
    if (!text) return std::nullopt;
    return std::strtod(text->c_str(), nullptr);
}

// Runs field(answer, name, child) for each element child of node, in document order.
template <class Answer, class Field>
std::shared_ptr<Answer> readAnswer(xmlNodePtr node, Field field) {
    auto answer = std::make_shared<Answer>();
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || !c->name) continue;
        field(*answer, std::string_view(reinterpret_cast<const char*>(c->name)), c);
    }
    return answer;
}

}  // namespace

std::string PrintService_requestText(std::string_view bodyElement) {
    std::string text;
    text.reserve(kEnvelopeHead.size() + bodyElement.size() + kEnvelopeTail.size());
    text.append(kEnvelopeHead).append(bodyElement).append(kEnvelopeTail);
    return text;
}

// ---- Requests ---------------------------------------------------------------------------

std::string PrintService_getStackerInfoList::bodyElement() const {
    return "<getStackerInfoList xmlns=\"zq:tesk\"><iotId>1</iotId></getStackerInfoList>";
}
std::string PrintService_getFeederInfoList::bodyElement() const {
    return "<getFeederInfoList xmlns=\"zq:tesk\"><iotId>1</iotId></getFeederInfoList>";
}
std::string PrintService_getJobFolderList::bodyElement() const { return "<getJobFolderList xmlns=\"zq:tesk\"/>"; }
std::string PrintService_getPrePostDeviceList::bodyElement() const {
    return "<getPrePostDeviceList xmlns=\"zq:tesk\"><iotId>1</iotId></getPrePostDeviceList>";
}
std::string PrintService_getCmsSpotGetAllListData::bodyElement() const {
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
    return "<GetJobResourceList xmlns=\"zq:tesk\"><type>" + std::to_string(type) +
           "</type><select>SYSTEM_DEFAULT</select></GetJobResourceList>";
}
std::string PrintService_getCalibFileList::bodyElement() const {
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
    return "<getDeviceLinkFileList xmlns=\"zq:tesk\"><initDict d=\"0\">"
           "<item key=\"IotId\"><val xsi:type=\"xsd:int\">1</val></item>"
           "</initDict></getDeviceLinkFileList>";
}

// ---- Answers ----------------------------------------------------------------------------

#define HALDEN_ANSWER_READER(Class, ...)                                                    \
    std::shared_ptr<Class> Class::deserializeNode(xmlNodePtr node) {                        \
        return readAnswer<Class>(node, [](Class& a, std::string_view name, xmlNodePtr c) { \
            (void)a;                                                                        \
            __VA_ARGS__                                                                     \
        });                                                                                 \
    }

HALDEN_ANSWER_READER(PrintService_getStackerInfoListResponse,
                     if (name == "status") a.status = serviceResult(c); else if (name == "ary") a.ary = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getFeederInfoListResponse,
                     if (name == "status") a.status = serviceResult(c); else if (name == "ary") a.ary = propArray(c);)
HALDEN_ANSWER_READER(PrintService_GetJobFolderListResponse,
                     if (name == "status") a.status = serviceResult(c); else if (name == "dict") a.dict = propDict(c);)
HALDEN_ANSWER_READER(PrintService_getPrePostDeviceResponse,
                     if (name == "status") a.status = serviceResult(c); else if (name == "dict") a.dict = propDict(c);)
HALDEN_ANSWER_READER(PrintService_getCmsSpotGetAllListDataResponse,
                     if (name == "status") a.status = serviceResult(c);
                     else if (name == "resInfo") a.resInfo = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getSpotColorAllInfoListDataResponse,
                     if (name == "status") a.status = resourceResult(c);
                     else if (name == "resInfo") a.resInfo = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getColorSubstListDataResponse,
                     if (name == "status") a.status = resourceResult(c);
                     else if (name == "resInfo") a.resInfo = propArray(c);)
HALDEN_ANSWER_READER(PrintService_GetJobResourceListResponse,
                     if (name == "status") a.status = serviceResult(c);
                     else if (name == "resInfo") a.resInfo = propArray(c);
                     else if (name == "bResult") a.bResult = boolean(c);
                     else if (name == "nDetail") a.nDetail = number(c);)
HALDEN_ANSWER_READER(PrintService_getCalibFileListResponse,
                     if (name == "status") a.status = resourceResult(c); else if (name == "arry") a.arry = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getDensityAdjustProfileListResponse,
                     if (name == "status") a.status = resourceResult(c);
                     else if (name == "resInfo") a.resInfo = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getUserTrcProfileListResponse,
                     if (name == "status") a.status = resourceResult(c);
                     else if (name == "resInfo") a.resInfo = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getFontListResponse,
                     if (name == "result") a.result = serviceResult(c);
                     else if (name == "stdFontList") a.stdFontList = propArray(c);
                     else if (name == "optFontList") a.optFontList = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getOutputProfileListResponse,
                     if (name == "status") a.status = resourceResult(c);
                     else if (name == "resInfo") a.resInfo = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getRGBInputProfileListResponse,
                     if (name == "status") a.status = resourceResult(c);
                     else if (name == "resInfo") a.resInfo = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getCMYKInputProfileListResponse,
                     if (name == "status") a.status = resourceResult(c);
                     else if (name == "resInfo") a.resInfo = propArray(c);)
HALDEN_ANSWER_READER(PrintService_getDeviceLinkFileListResponse,
                     if (name == "status") a.status = cmsResResult(c); else if (name == "arry") a.arry = propArray(c);)

#undef HALDEN_ANSWER_READER

}  // namespace halden
