// The print service's messages: for each of its sixteen operations a request object
// (PrintService_<operation>) that yields the request's body element, and an answer object
// (PrintService_<answer element>) read from the response Body.
//
// The request texts are fixed: device number 1, resource set "SYSTEM_DEFAULT"; only
// GetJobResourceList's "type" and getFontList's language (from the user's preferred
// language) vary. The request objects' other fields are kept with the exchange only.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Common/WebService/PrintService/PrintServiceTypes.h"
#include "Common/WebService/PrintService/SoapValues.h"
#include "platform/Value.h"

namespace halden {

// The whole request text: the envelope head, bodyElement, the envelope tail.
std::string PrintService_requestText(std::string_view bodyElement);

// ---- Requests ---------------------------------------------------------------------------

struct PrintService_getStackerInfoList {
    // bodyElement writes the device number as literal text, so sending another device means
    // changing that text as well as this value.
    std::int32_t iotId = 1;
    std::string bodyElement() const;
};
struct PrintService_getFeederInfoList {
    std::int32_t iotId = 1;
    std::string bodyElement() const;
};
struct PrintService_getJobFolderList {
    // Needs no data from the object: the text is one empty element.
    std::string bodyElement() const;
};
struct PrintService_getPrePostDeviceList {
    std::int32_t iotId = 1;
    std::string bodyElement() const;
};
struct PrintService_getCmsSpotGetAllListData {
    // The seven items sent are spelled out in bodyElement; an entry added here does not reach the
    // request text.
    Dict dict;
    std::string bodyElement() const;
};
struct PrintService_getSpotColorAllInfoListData {
    // The request text carries a single item, the device number, written in bodyElement.
    Dict dict;
    std::string bodyElement() const;
};
struct PrintService_getColorSubstListData {
    // As in the other dictionary requests, the item sent comes from the literal in bodyElement.
    Dict dict;
    std::string bodyElement() const;
};
struct PrintService_GetJobResourceList {
    std::int32_t type = 0;  // fills the request's "type" element
    // The "select" element is sent as SYSTEM_DEFAULT whatever this holds.
    std::string select;
    std::string bodyElement() const;
};
struct PrintService_getCalibFileList {
    // Named after the element initDict that bodyElement writes in place of dict.
    Dict initDict;
    std::string bodyElement() const;
};
struct PrintService_getDensityAdjustProfileList {
    std::int32_t iotId = 1;
    // The text sent is the literal SYSTEM_DEFAULT; this string is not inserted, so it needs no XML
    // escaping.
    std::string resourceSet;
    std::string bodyElement() const;
};
struct PrintService_getUserTrcProfileList {
    std::int32_t iotId = 1;
    std::string resourceSet;
    std::string bodyElement() const;
};
struct PrintService_getFontList {
    // bodyElement is const and works out the language itself, so this is neither read nor updated
    // by it.
    std::string lang;
    // "ja-HJP" when the first preferred language contains "ja", otherwise "en-US".
    std::string bodyElement() const;
};
struct PrintService_getOutputProfileList {
    std::int32_t iotId = 1;
    std::string bodyElement() const;
};
struct PrintService_getRGBInputProfileList {
    std::string bodyElement() const;
};
struct PrintService_getCMYKInputProfileList {
    std::string bodyElement() const;
};
struct PrintService_getDeviceLinkFileList {
    Dict initDict;
    std::string bodyElement() const;
};

// ---- Answers ----------------------------------------------------------------------------
// Each reads the element children of its answer element in document order; a child
// named like a field sets it (a later duplicate replaces an earlier one), others are
// ignored, absent fields stay 0 or none. Result names outside the field's enumeration
// read as 0.

using PrintService_PropArrayRef = std::shared_ptr<const PrintService_PropArray>;
using PrintService_PropDictRef = std::shared_ptr<const PrintService_PropDict>;

// Gives an answer class the name of its element and the declaration of its reader; the definitions
// are in the source file. The expansion ends with its own semicolon, so uses carry none, and it
// must stand in the public part for callers to reach both members. Because the name is spelled out
// for each class, it can differ from the request's name.
#define HALDEN_PRINT_SERVICE_ANSWER(Class, Element)        \
    static constexpr std::string_view kElementName = Element; \
    static std::shared_ptr<Class> deserializeNode(xmlNodePtr node);

// The pattern for the answers below: public fields filled once by deserializeNode, which hands
// back shared ownership of a new object.
class PrintService_getStackerInfoListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getStackerInfoListResponse, "getStackerInfoListResponse")
    PrintService_ServiceResult status = PrintService_ServiceResult_none;
    // Stays null when the answer has no "ary" child, so test it before use; status alone does not
    // show whether a list came.
    PrintService_PropArrayRef ary;
};
class PrintService_getFeederInfoListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getFeederInfoListResponse, "getFeederInfoListResponse")
    PrintService_ServiceResult status = PrintService_ServiceResult_none;
    // Null when the element is absent, independently of status.
    PrintService_PropArrayRef ary;
};
class PrintService_GetJobFolderListResponse final : public PrintServiceSoapBodyPart {
public:
    // The answer begins with a capital G although the request element is getJobFolderList, so the
    // name cannot be formed by adding "Response" to the request's.
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_GetJobFolderListResponse, "GetJobFolderListResponse")
    PrintService_ServiceResult status = PrintService_ServiceResult_none;
    // A single dictionary, null when there was no "dict" child.
    PrintService_PropDictRef dict;
};
class PrintService_getPrePostDeviceResponse final : public PrintServiceSoapBodyPart {
public:
    // "List" is missing here although the request is getPrePostDeviceList; the name must stay
    // apart from the request's.
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getPrePostDeviceResponse, "getPrePostDeviceResponse")
    PrintService_ServiceResult status = PrintService_ServiceResult_none;
    // Shared and const: copies of the pointer see the same dictionary, and none can alter it
    // through this type.
    PrintService_PropDictRef dict;
};
class PrintService_getCmsSpotGetAllListDataResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getCmsSpotGetAllListDataResponse, "getCmsSpotGetAllListDataResponse")
    PrintService_ServiceResult status = PrintService_ServiceResult_none;
    // Null when the answer has no "resInfo" child.
    PrintService_PropArrayRef resInfo;
};
class PrintService_getSpotColorAllInfoListDataResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getSpotColorAllInfoListDataResponse,
                                "getSpotColorAllInfoListDataResponse")
    PrintService_ResourceResult status = PrintService_ResourceResult_none;
    // Filled from "resInfo" as in getCmsSpotGetAllListDataResponse, but the status beside it has
    // another enumeration, so code handling both must not compare the two by number.
    PrintService_PropArrayRef resInfo;
};
class PrintService_getColorSubstListDataResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getColorSubstListDataResponse, "getColorSubstListDataResponse")
    PrintService_ResourceResult status = PrintService_ResourceResult_none;
    // Read independently of status: an answer reporting a failure may still carry a list, and one
    // without a list may still carry a status.
    PrintService_PropArrayRef resInfo;
};
class PrintService_GetJobResourceListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_GetJobResourceListResponse, "GetJobResourceListResponse")
    PrintService_ServiceResult status = PrintService_ServiceResult_none;
    // May be null while bResult and nDetail are set, since each field depends on its own element
    // alone.
    PrintService_PropArrayRef resInfo;
    // Three states: compare the value itself, because testing the optional alone says that a value
    // came, not that it is true.
    std::optional<bool> bResult;    // "true" / "false"; other text gives none
    // Text that does not start with a number gives 0, not none; an element without text gives
    // none.
    std::optional<double> nDetail;  // the text read as a decimal number
};
class PrintService_getCalibFileListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getCalibFileListResponse, "getCalibFileListResponse")
    PrintService_ResourceResult status = PrintService_ResourceResult_none;
    // The member follows the element's spelling "arry"; the stacker and feeder answers have "ary".
    PrintService_PropArrayRef arry;
};
class PrintService_getDensityAdjustProfileListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getDensityAdjustProfileListResponse,
                                "getDensityAdjustProfileListResponse")
    PrintService_ResourceResult status = PrintService_ResourceResult_none;
    // Null when the element is absent; a later "resInfo" in the same answer replaces the pointer
    // and does not add to the earlier array.
    PrintService_PropArrayRef resInfo;
};
class PrintService_getUserTrcProfileListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getUserTrcProfileListResponse, "getUserTrcProfileListResponse")
    PrintService_ResourceResult status = PrintService_ResourceResult_none;
    // Test for null before walking it, as no empty array is put in place of a missing one.
    PrintService_PropArrayRef resInfo;
};
class PrintService_getFontListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getFontListResponse, "getFontListResponse")
    PrintService_ServiceResult result = PrintService_ServiceResult_none;
    // Filled from "stdFontList" and null without it, whatever happens to the other list.
    PrintService_PropArrayRef stdFontList;
    // Kept apart from stdFontList; code that wants all the fonts has to go through both and allow
    // for either being null.
    PrintService_PropArrayRef optFontList;
};
class PrintService_getOutputProfileListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getOutputProfileListResponse, "getOutputProfileListResponse")
    PrintService_ResourceResult status = PrintService_ResourceResult_none;
    // Null when no "resInfo" child was read.
    PrintService_PropArrayRef resInfo;
};
class PrintService_getRGBInputProfileListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getRGBInputProfileListResponse, "getRGBInputProfileListResponse")
    PrintService_ResourceResult status = PrintService_ResourceResult_none;
    // Same layout as the output and CMYK profile answers, yet a type of its own, so the three
    // cannot be mixed up in a call.
    PrintService_PropArrayRef resInfo;
};
class PrintService_getCMYKInputProfileListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getCMYKInputProfileListResponse, "getCMYKInputProfileListResponse")
    PrintService_ResourceResult status = PrintService_ResourceResult_none;
    // Null when no "resInfo" child was read, independently of the status.
    PrintService_PropArrayRef resInfo;
};
class PrintService_getDeviceLinkFileListResponse final : public PrintServiceSoapBodyPart {
public:
    HALDEN_PRINT_SERVICE_ANSWER(PrintService_getDeviceLinkFileListResponse, "getDeviceLinkFileListResponse")
    PrintService_CmsResResult status = PrintService_CmsResResult_none;
    // Spelled "arry" like the calibration file answer, but the status beside it is a
    // PrintService_CmsResResult, so the checks written for that answer do not carry over as they
    // are.
    PrintService_PropArrayRef arry;
};

#undef HALDEN_PRINT_SERVICE_ANSWER

}  // namespace halden
