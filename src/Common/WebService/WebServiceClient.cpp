/*
 * Runs the print service's list queries and flattens each answer into rows of strings. A getter
 * builds its request and passes it with a collector to call(), which checks the host, sends the
 * request on a new binding, records status and error, and gives the response to the collector. The
 * collectors need nothing but a parsed response, and most of them share collect(), which stops at
 * the first refused answer. A getter returns nullopt when no request was sent; a failed or refused
 * call still gives rows, possibly none. Each call overwrites lastResponseStatus_ and
 * lastResponseError_, so they describe the latest one only.
 */
#include "Common/WebService/WebServiceClient.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "Common/WebService/WebServiceClient_p.h"
#include "platform/Bundle.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"

namespace halden {
namespace {

using Rows = WebServiceClient::Rows;
using Keys = std::initializer_list<std::string_view>;

// Whether an answer's result code lets its list through; logs the refused code when
// the operation does.
enum class OnRefusal { Log, Silent };
// 1 is OK in the result enumerations. 0, which stands for no recognised name, is refused like any
// error code, so an answer without a readable status gives no rows.
bool accepted(std::int32_t code, OnRefusal onRefusal) {
    if (code == 1) return true;
    if (onRefusal == OnRefusal::Log) SystemLog::logf("###PrintService error: %d", static_cast<int>(code));
    return false;
}

// The values of the pairs whose key is one of keys, in the dictionary's order ("" for a
// pair without a text value).
std::vector<std::string> rowOf(const PrintService_PropDict& dict, Keys keys) {
    // Cells follow the server's pair order, not the order of keys, and a missing key leaves no
    // gap: with keys Name and Comment, a dictionary listing Comment first gives {comment, name}. A
    // repeated key adds a further cell, so a cell's position alone does not identify its key.
    std::vector<std::string> row;
    for (const auto& pair : dict.item) {
        if (!pair.key || std::find(keys.begin(), keys.end(), *pair.key) == keys.end()) continue;
        const std::string* text = pair.val.string();
        row.push_back(text ? *text : std::string());
    }
    return row;
}

// Calls visit for the dictionaries of the list in order; an unset list and items of another kind
// are passed over.
template <class Visit>
void forEachDict(const PrintService_PropArrayRef& list, Visit visit) {
    if (!list) return;
    for (const auto& item : list->item)
        if (const PrintService_PropDict* d = item.dict()) visit(*d);
}

// Keep adds an empty row for a dictionary with none of the wanted keys, so the rows match the
// list's dictionaries one to one; Drop leaves such rows out. A row of blank cells is not empty and
// survives both.
enum class Empty { Keep, Drop };
void addRows(Rows& rows, const PrintService_PropArrayRef& list, Keys keys, Empty empty) {
    forEachDict(list, [&](const PrintService_PropDict& d) {
        auto row = rowOf(d, keys);
        if (empty == Empty::Keep || !row.empty()) rows.push_back(std::move(row));
    });
}

// Walks the answer objects of type Answer among the body parts: stops at the first
// whose code is refused, otherwise lets add() collect from it.
template <class Answer, class Code, class Add>
Rows collect(const PrintServiceSoapResponse& response, Code code, OnRefusal onRefusal, Add add) {
    // Rows gathered from earlier answers are kept when a later one is refused. The result code
    // comes through a callable because the answer types do not all keep it in a field of the same
    // name.
    Rows rows;
    for (const auto& part : response.bodyParts) {
        auto* answer = dynamic_cast<const Answer*>(part.get());
        // The body may also hold faults or answers of other types; the cast skips them.
        if (!answer) continue;
        if (!accepted(static_cast<std::int32_t>(code(*answer)), onRefusal)) return rows;
        add(rows, *answer);
    }
    return rows;
}

// Pairs (value, key) of the dictionaries of a list whose key is key.
template <class Answer>
Rows keyedPairs(const PrintServiceSoapResponse& response, std::string_view key, OnRefusal onRefusal) {
    // The value comes first in the row: a pair Type = "A" gives {"A", "Type"}. A key repeated
    // within one dictionary gives one row per occurrence, and pairs without text give none.
    return collect<Answer>(response, [](const Answer& a) { return a.status; }, onRefusal, [&](Rows& rows, const Answer& a) {
        forEachDict(a.ary, [&](const PrintService_PropDict& d) {
            for (const auto& pair : d.item) {
                const std::string* text = pair.val.string();
                if (pair.key && text && *pair.key == key) rows.push_back({*text, *pair.key});
            }
        });
    });
}

// The list is passed as a pointer to member because the answer types name it differently (resInfo,
// arry); the only other thing they must share is a status field.
template <class Answer>
Rows statusRows(const PrintServiceSoapResponse& response, PrintService_PropArrayRef Answer::*list, Keys keys,
                Empty empty, OnRefusal onRefusal) {
    return collect<Answer>(response, [](const Answer& a) { return a.status; }, onRefusal,
                           [&](Rows& rows, const Answer& a) { addRows(rows, a.*list, keys, empty); });
}

// Profiles of one kind: type 0 "Colorimetry", type 1 "ICC", any other type none.
template <class Answer>
Rows profileRows(const PrintServiceSoapResponse& response, std::int32_t type, OnRefusal onRefusal) {
    // An unsupported type, such as 2, still goes through collect(), so a refused status is logged
    // as usual before the empty result is returned.
    const char* wanted = type == 0 ? "Colorimetry" : type == 1 ? "ICC" : nullptr;
    return collect<Answer>(response, [](const Answer& a) { return a.status; }, onRefusal, [&](Rows& rows, const Answer& a) {
        if (!wanted) return;
        forEachDict(a.resInfo, [&](const PrintService_PropDict& d) {
            // One matching Type pair is enough when the key occurs more than once. The kind itself
            // is not part of the row.
            bool ofType = std::any_of(d.item.begin(), d.item.end(), [&](const PrintService_PropKeyValue& p) {
                return p.key == "Type" && p.val.string() && *p.val.string() == wanted;
            });
            if (ofType) rows.push_back(rowOf(d, {"Name", "Comment", "UpdatedDateTime"}));
        });
    });
}

// The key doubles as the title when there is no main bundle to translate it.
std::string commonFolderTitle() {
    static const std::string kKey = "#共通";
    if (auto main = Bundle::mainBundle()) return main->localizedString(kKey);
    return kKey;
}

}  // namespace

// ---- Collectors -------------------------------------------------------------------------

namespace detail {

Rows collectStackerInfoList(const PrintServiceSoapResponse& r) {
    return keyedPairs<PrintService_getStackerInfoListResponse>(r, "Type", OnRefusal::Log);
}

// A refusal leaves no log entry here, so an empty result does not tell an empty feeder list from a
// refused one.
Rows collectFeederInfoList(const PrintServiceSoapResponse& r) {
    return keyedPairs<PrintService_getFeederInfoListResponse>(r, "Number", OnRefusal::Silent);
}

// Reads the same answer type as collectPrePostDeviceList but takes only the top-level pairs with a
// text value, as {value, key}; nested values such as CustomPaperArray are left to the other
// collector.
Rows collectDeviceList(const PrintServiceSoapResponse& r) {
    using A = PrintService_getPrePostDeviceResponse;
    return collect<A>(r, [](const A& a) { return a.status; }, OnRefusal::Log, [](Rows& rows, const A& a) {
        if (!a.dict) return;
        for (const auto& pair : a.dict->item)
            if (pair.key && pair.val.string()) rows.push_back({*pair.val.string(), *pair.key});
    });
}

// Builds one row per named custom paper: Index "3" followed by Name "A4" gives {"3-A4",
// "CustomPaper3"}. Pairs are read in order, and an Index applies to the names that come after it.
Rows collectPrePostDeviceList(const PrintServiceSoapResponse& r) {
    using A = PrintService_getPrePostDeviceResponse;
    // The index and paper key carry over from one custom paper to the next.
    std::optional<std::string> index;
    std::string paperKey;
    // Both variables are captured by reference, so they also last across several answers in one
    // response.
    return collect<A>(r, [](const A& a) { return a.status; }, OnRefusal::Log, [&](Rows& rows, const A& a) {
        if (!a.dict) return;
        for (const auto& pair : a.dict->item) {
            if (pair.key != "CustomPaperArray" || !pair.val.array()) continue;
            for (const auto& paper : pair.val.array()->item) {
                const PrintService_PropDict* d = paper.dict();
                if (!d) continue;
                for (const auto& p : d->item) {
                    const std::string* text = p.val.string();
                    if (!text) continue;
                    if (p.key == "Index") {
                        index = *text;
                        paperKey = "CustomPaper" + *text;
                    } else if (p.key == "Name" && index) {  // a name before any index names no paper
                        rows.push_back({*index + "-" + *text, paperKey});
                    }
                }
            }
        }
    });
}

Rows collectJobFolderList(const PrintServiceSoapResponse& r) {
    using A = PrintService_GetJobFolderListResponse;
    return collect<A>(r, [](const A& a) { return a.status; }, OnRefusal::Log, [](Rows& rows, const A& a) {
        if (!a.dict) return;
        for (const auto& pair : a.dict->item) {
            if (pair.key != "FolderArray") continue;
            // The common folder leads the list and is marked by its empty second cell. It is added
            // as soon as the FolderArray key is seen, even if the value turns out not to be an
            // array.
            rows.push_back({commonFolderTitle(), ""});
            const PrintService_PropArray* folders = pair.val.array();
            if (!folders) continue;
            for (const auto& folder : folders->item) {
                // A folder arrives either as plain text or as a dictionary with a Name; both forms
                // give the name in both cells.
                if (const std::string* s = folder.string()) {
                    rows.push_back({*s, *s});
                    continue;
                }
                const PrintService_PropDict* d = folder.dict();
                if (!d) continue;
                for (const auto& p : d->item)
                    if (p.key == "Name" && p.val.string()) rows.push_back({*p.val.string(), *p.val.string()});
            }
        }
    });
}

// Drop leaves out dictionaries that carry none of these keys. A row can still have fewer than ten
// cells, since absent keys leave no placeholder.
Rows collectCmsSpotGetAllListData(const PrintServiceSoapResponse& r) {
    return statusRows(r, &PrintService_getCmsSpotGetAllListDataResponse::resInfo,
                      {"SpotColorShowCategory", "Name", "inktype", "SpotColorLabL", "SpotColorLabA", "SpotColorLabB",
                       "SpotColorC", "SpotColorM", "SpotColorY", "SpotColorK"},
                      Empty::Drop, OnRefusal::Log);
}

Rows collectSpotColorAllInfoListData(const PrintServiceSoapResponse& r) {
    return statusRows(r, &PrintService_getSpotColorAllInfoListDataResponse::resInfo, {"Name", "SpotType"}, Empty::Drop,
                      OnRefusal::Silent);
}

Rows collectColorSubstList(const PrintServiceSoapResponse& r) {
    return statusRows(r, &PrintService_getColorSubstListDataResponse::resInfo, {"Name", "Comment", "ModifyTime"},
                      Empty::Keep, OnRefusal::Log);
}

// Does not use collect() because status 0 can be acceptable here. Status 1 passes with no detail
// or a detail of 0, status 0 passes only with a detail of 0, and any other status is refused. As
// in collect(), a refusal ends the walk and keeps the rows found so far.
Rows collectJobResourceList(const PrintServiceSoapResponse& r) {
    using A = PrintService_GetJobResourceListResponse;
    Rows rows;
    for (const auto& part : r.bodyParts) {
        auto* a = dynamic_cast<const A*>(part.get());
        if (!a) continue;
        if (a->status != 0 && a->status != 1) {
            SystemLog::log("###status is not OK.");
            return rows;
        }
        if (a->nDetail) {
            // The detail is judged by its whole part: 0.9 and -0.5 count as 0, 1.2 does not. NaN
            // is taken as 0 explicitly, because it would otherwise compare as different from 0 and
            // be refused.
            double detail = std::isnan(*a->nDetail) ? 0.0 : std::trunc(*a->nDetail);
            if (detail != 0) {
                SystemLog::log("###Detail is not 0.");
                return rows;
            }
        } else if (a->status == 0) {
            SystemLog::log("###Failed to get status.");
            return rows;
        }
        addRows(rows, a->resInfo, {"JobRecListName", "JobRecListComment", "JobRecListDateTimeValue"}, Empty::Keep);
    }
    return rows;
}

Rows collectCalibFileList(const PrintServiceSoapResponse& r) {
    return statusRows(r, &PrintService_getCalibFileListResponse::arry, {"FileName", "Comment", "UpdatedDateTime"},
                      Empty::Keep, OnRefusal::Log);
}

Rows collectDensityAdjustProfileList(const PrintServiceSoapResponse& r) {
    return statusRows(r, &PrintService_getDensityAdjustProfileListResponse::resInfo,
                      {"Name", "Comment", "UpdatedDateTime"}, Empty::Keep, OnRefusal::Log);
}

Rows collectUserTrcProfileList(const PrintServiceSoapResponse& r) {
    return statusRows(r, &PrintService_getUserTrcProfileListResponse::resInfo, {"Name", "Comment", "UpdatedDateTime"},
                      Empty::Keep, OnRefusal::Log);
}

// The code is in result here, not status. Rows of stdFontList come before those of optFontList,
// and nothing in a row tells which list it came from.
Rows collectFontList(const PrintServiceSoapResponse& r) {
    using A = PrintService_getFontListResponse;
    return collect<A>(r, [](const A& a) { return a.result; }, OnRefusal::Log, [](Rows& rows, const A& a) {
        addRows(rows, a.stdFontList, {"DisplayName", "FontName"}, Empty::Keep);
        addRows(rows, a.optFontList, {"DisplayName", "FontName"}, Empty::Keep);
    });
}

// type selects the profiles as in profileRows: 0 for "Colorimetry", 1 for "ICC", anything else no
// rows.
Rows collectOutputProfileFileList(const PrintServiceSoapResponse& r, std::int32_t type) {
    return profileRows<PrintService_getOutputProfileListResponse>(r, type, OnRefusal::Log);
}

Rows collectRGBInputProfileFileList(const PrintServiceSoapResponse& r) {
    return statusRows(r, &PrintService_getRGBInputProfileListResponse::resInfo, {"Name", "Comment", "UpdatedDateTime"},
                      Empty::Keep, OnRefusal::Silent);
}

Rows collectCMYKInputProfileFileList(const PrintServiceSoapResponse& r, std::int32_t type) {
    return profileRows<PrintService_getCMYKInputProfileListResponse>(r, type, OnRefusal::Silent);
}

Rows collectDeviceLinkFileList(const PrintServiceSoapResponse& r) {
    return statusRows(r, &PrintService_getDeviceLinkFileListResponse::arry, {"Name", "Comment", "ModifyTime"},
                      Empty::Keep, OnRefusal::Silent);
}

}  // namespace detail

// ---- The client -------------------------------------------------------------------------

std::string WebServiceClient::convertUrlAddress(const std::string& host) {
    // A colon is taken as the sign of an IPv6 address, so host must not include a port: "srv:80"
    // would become "[srv:80]". Names and IPv4 addresses return unchanged.
    if (host.find(':') == std::string::npos) return host;
    std::string out = host.find('[') == std::string::npos ? "[" + host + "]" : host;
    std::string escaped;
    // A zone identifier's percent sign has to be escaped inside a URL: "fe80::1%en0" becomes
    // "[fe80::1%25en0]". Since each one is escaped, an address must not be passed through twice.
    for (char c : out) {
        if (c == '%') escaped += "%25";
        else escaped += c;
    }
    return escaped;
}

int WebServiceClient::serverPort() {
    constexpr int kDefaultPort = 8888;
    const double port = Settings::getNumber("webservice.port", kDefaultPort, 1, 65535);
    // A fractional setting such as 80.5 falls back to the default instead of being cut to 80, and
    // NaN fails the comparison and does the same.
    if (port == std::floor(port)) return static_cast<int>(port);
    SystemLog::logf("###webservice.port: no port number, %d used", kDefaultPort);
    return kDefaultPort;
}

// Decides by the name of the host application. A text setting takes precedence over the bundle's
// name, and with neither available communication is allowed. The match is a case-sensitive
// substring search, so longer names containing either string are refused too.
bool WebServiceClient::isCommunicationPossible() {
    std::string name;
    Value configured = Settings::get("host.applicationName");
    if (const std::string* s = configured.string()) {
        name = *s;
    } else if (auto main = Bundle::mainBundle()) {
        name = main->objectForInfoDictionaryKey("CFBundleName").stringOr("");
    } else {
        return true;
    }
    return name.find("Adobe Reader") == std::string::npos && name.find("Acrobat") == std::string::npos;
}

// The frame of every list operation: refuse without host or communication, one
// synchronous call on a new binding, the error logged, the answers collected.
template <class Request, class Call, class Collect>
std::optional<WebServiceClient::Rows> WebServiceClient::call(const Host& host, bool logXMLInOut, const Request& request,
                                                             Call callMember, Collect collectRows) const {
    // Cleared before the check below, so a refused call does not leave the previous call's error
    // and status behind.
    lastResponseError_.reset();
    lastResponseStatus_ = 0;
    if (!host || !isCommunicationPossible()) return std::nullopt;
    auto binding =
        PrintService::PrintServiceSoap("http://" + convertUrlAddress(*host) + ":" + std::to_string(serverPort()));
    binding->logXMLInOut = logXMLInOut;
    auto response = ((*binding).*callMember)(request);
    lastResponseStatus_ = response->statusCode;
    // An error does not end the call: the collector still runs on whatever body parts the response
    // holds. The caller therefore gets a value, often an empty list, and only lastResponseError_
    // shows that the call failed.
    if (response->error) {
        SystemLog::log("###Response: " + response->error->describe());
        lastResponseError_ = response->error;
    }
    return collectRows(*response);
}

// Joins the operation's name to UsingParameters to form the member to call, and relies on a
// parameter named host in the method using it. The preprocessor splits arguments at commas inside
// braces, so a request with two or more initialisers must be wrapped in parentheses.
#define HALDEN_CLIENT_CALL(Operation, logXml, request, collector) \
    call(host, logXml, request, &PrintServiceSoap::Operation##UsingParameters, collector)

std::optional<Rows> WebServiceClient::getStackerInfoList(const Host& host) const {
    return HALDEN_CLIENT_CALL(getStackerInfoList, true, PrintService_getStackerInfoList{1}, detail::collectStackerInfoList);
}

std::optional<Rows> WebServiceClient::getFeederInfoList(const Host& host) const {
    return HALDEN_CLIENT_CALL(getFeederInfoList, true, PrintService_getFeederInfoList{1}, detail::collectFeederInfoList);
}

std::optional<Rows> WebServiceClient::getDeviceList(const Host& host) const {
    // call() makes the same check silently; it is repeated here to log the refusal. The message
    // also appears when the address is present but communication is not possible.
    if (!host || !isCommunicationPossible()) {
        SystemLog::log("###アドレスが指定されていない");
        lastResponseError_.reset();
        return std::nullopt;
    }
    return HALDEN_CLIENT_CALL(getPrePostDeviceList, true, PrintService_getPrePostDeviceList{1}, detail::collectDeviceList);
}

// Sends the same request as getDeviceList; only the collector differs.
std::optional<Rows> WebServiceClient::getPrePostDeviceList(const Host& host) const {
    return HALDEN_CLIENT_CALL(getPrePostDeviceList, true, PrintService_getPrePostDeviceList{1},
                              detail::collectPrePostDeviceList);
}

std::optional<Rows> WebServiceClient::getJobFolderList(const Host& host) const {
    return HALDEN_CLIENT_CALL(getJobFolderList, true, PrintService_getJobFolderList{}, detail::collectJobFolderList);
}

std::optional<Rows> WebServiceClient::getCmsSpotGetAllListData(const Host& host) const {
    PrintService_getCmsSpotGetAllListData request;
    // Print is text while ColorMode, Intent and iotId are numbers. This is also the one getter
    // that turns XML logging off for its call.
    request.dict = Dict{{"Print", "1"}, {"ColorMode", 1}, {"ProfileType", ""}, {"ProfileName", ""},
                        {"Intent", 2}, {"iotId", 1}, {"IsWithouDelete", true}};
    return HALDEN_CLIENT_CALL(getCmsSpotGetAllListData, false, request, detail::collectCmsSpotGetAllListData);
}

std::optional<Rows> WebServiceClient::getSpotColorAllInfoListData(const Host& host) const {
    PrintService_getSpotColorAllInfoListData request;
    // The key is iotId here and in getCmsSpotGetAllListData, but IotId in the other dictionaries
    // built below. Keys are plain strings, so the compiler would not notice a changed spelling.
    request.dict = Dict{{"iotId", 1}};
    return HALDEN_CLIENT_CALL(getSpotColorAllInfoListData, true, request, detail::collectSpotColorAllInfoListData);
}

std::optional<Rows> WebServiceClient::getColorSubstList(const Host& host) const {
    PrintService_getColorSubstListData request;
    request.dict = Dict{{"IotId", 1}};
    return HALDEN_CLIENT_CALL(getColorSubstListData, true, request, detail::collectColorSubstList);
}

// resourceType goes into the request unchanged and the collector does not filter by it, unlike the
// profile getters that take a type.
std::optional<Rows> WebServiceClient::GetJobResourceListResourceType(const Host& host, std::int32_t resourceType) const {
    return HALDEN_CLIENT_CALL(GetJobResourceList, true, (PrintService_GetJobResourceList{resourceType, "SYSTEM_DEFAULT"}),
                              detail::collectJobResourceList);
}

std::optional<Rows> WebServiceClient::getCalibFileList(const Host& host) const {
    PrintService_getCalibFileList request;
    request.initDict = Dict{{"IotId", 1}};
    return HALDEN_CLIENT_CALL(getCalibFileList, true, request, detail::collectCalibFileList);
}

std::optional<Rows> WebServiceClient::getDensityAdjustProfileList(const Host& host) const {
    return HALDEN_CLIENT_CALL(getDensityAdjustProfileList, true,
                              (PrintService_getDensityAdjustProfileList{1, "SYSTEM_DEFAULT"}),
                              detail::collectDensityAdjustProfileList);
}

std::optional<Rows> WebServiceClient::getUserTrcProfileList(const Host& host) const {
    return HALDEN_CLIENT_CALL(getUserTrcProfileList, true, (PrintService_getUserTrcProfileList{1, "SYSTEM_DEFAULT"}),
                              detail::collectUserTrcProfileList);
}

std::optional<Rows> WebServiceClient::getFontList(const Host& host) const {
    return HALDEN_CLIENT_CALL(getFontList, true, PrintService_getFontList{}, detail::collectFontList);
}

// type is not part of the request. The lambda carries it to the collector, which picks the
// matching profiles out of the complete answer.
std::optional<Rows> WebServiceClient::getOutputProfileFileListType(const Host& host, std::int32_t type) const {
    return HALDEN_CLIENT_CALL(getOutputProfileList, true, PrintService_getOutputProfileList{1},
                              [type](const PrintServiceSoapResponse& r) { return detail::collectOutputProfileFileList(r, type); });
}

std::optional<Rows> WebServiceClient::getRGBInputProfileFileList(const Host& host) const {
    return HALDEN_CLIENT_CALL(getRGBInputProfileList, true, PrintService_getRGBInputProfileList{},
                              detail::collectRGBInputProfileFileList);
}

// Filters after the call as getOutputProfileFileListType does, but a refused status is not logged
// here.
std::optional<Rows> WebServiceClient::getCMYKInputProfileFileListType(const Host& host, std::int32_t type) const {
    return HALDEN_CLIENT_CALL(getCMYKInputProfileList, true, PrintService_getCMYKInputProfileList{},
                              [type](const PrintServiceSoapResponse& r) { return detail::collectCMYKInputProfileFileList(r, type); });
}

std::optional<Rows> WebServiceClient::getDeviceLinkFileList(const Host& host) const {
    PrintService_getDeviceLinkFileList request;
    request.initDict = Dict{{"IotId", 1}};
    return HALDEN_CLIENT_CALL(getDeviceLinkFileList, true, request, detail::collectDeviceLinkFileList);
}

#undef HALDEN_CLIENT_CALL

}  // namespace halden
