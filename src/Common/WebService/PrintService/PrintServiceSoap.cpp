/*
 * Runs SOAP exchanges with a print service over HTTP, blocking or in the background. A call builds
 * an exchange object, whose main() posts the request text through the binding; connection events
 * then collect the answer, parse it with libxml2 and end in complete(), which tells the delegate.
 * The binding holds what its exchanges share: address, time limits, cookies and credential. For a
 * blocking call the binding is itself the delegate and turns the main run loop meanwhile.
 */
#include "Common/WebService/PrintService/PrintServiceSoap.h"

#include <chrono>
#include <climits>
#include <mutex>

#include "Common/WebService/PrintService/LibXml.h"
#include "platform/RunLoop.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"

namespace halden {

const char* const kPrintServiceUserAgent = "HaldenPrintService/" HALDEN_VERSION;

namespace {

// Stands for a library that did not load, an answer too long for the parser, a malformed document
// and a missing body alike.
http::Error xmlError() { return http::Error{kPrintServiceResponseXMLDomain, 1, kPrintServiceResponseXMLDescription}; }

// libxml2, opened and its global state set up once; never released here: other code of the
// process may be using the library too. Null when the library does not load.
const libxml::Api* xmlOnce() {
    static std::once_flag once;
    const libxml::Api& xml = libxml::api();
    if (!xml.loaded) return nullptr;
    std::call_once(once, [&xml] { xml.initParser(); });
    return &xml;
}

// No network, no entity substitution, no DTD loading, default size limits; and quiet.
// Answers beyond this size fail the exchange (setting "webservice.maxResponseBytes").
constexpr std::size_t kDefaultMaxResponseBytes = 64u << 20;
// The largest answer limit a setting may ask for (4 GiB).
constexpr double kMaxResponseBytesLimit = 0x1p32;

// The flags left out matter too: XML_PARSE_NOENT would substitute entities, XML_PARSE_DTDLOAD
// would read external DTDs and XML_PARSE_HUGE would lift the size limits.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Compares the prefix as written, not the namespace URI. A node without a namespace has a null ns,
// one in a default namespace a null prefix; both answer false.
bool hasPrefix(const libxml::Api& xml, xmlNodePtr node, const char* prefix) {
    return node->ns && node->ns->prefix && xml.strEqual(node->ns->prefix, reinterpret_cast<const xmlChar*>(prefix));
}

}  // namespace

// ---- PrintServiceSoapOperation -----------------------------------------------------------

PrintServiceSoapOperation::PrintServiceSoapOperation(std::shared_ptr<PrintServiceSoap> binding_,
                                                     PrintServiceSoapResponseDelegate* delegate_)
    : binding(std::move(binding_)), response(std::make_shared<PrintServiceSoapResponse>()), delegate(delegate_) {}

// The connection was given a plain pointer to this exchange, so it is cancelled before the object
// goes.
PrintServiceSoapOperation::~PrintServiceSoapOperation() {
    if (urlConnection) urlConnection->cancel();
}

void PrintServiceSoapOperation::main() {
    keepAlive_ = shared_from_this();
    finished_ = false;
    response = std::make_shared<PrintServiceSoapResponse>();
    responseData.reset();
    urlConnection = binding->sendHTTPCallUsingBodySoapActionForOperation(requestText(), "", *this);
}

void PrintServiceSoapOperation::parseResponseData(std::string_view data, PrintServiceSoapResponse& into) const {
    const libxml::Api* xml = xmlOnce();
    if (!xml) SystemLog::log(libxml::api().error);
    // readMemory takes the length as an int. The answer limit may be set as high as 4 GiB, so an
    // answer of 3 GiB (3221225472 bytes) can arrive and is turned down here, being above INT_MAX
    // (2147483647).
    if (!xml || data.size() > static_cast<std::size_t>(INT_MAX)) {
        into.error = xmlError();
        return;
    }
    xmlDocPtr doc = xml->readMemory(data.data(), static_cast<int>(data.size()), nullptr, nullptr, kParseOptions);
    if (!doc) {
        into.error = xmlError();
        return;
    }
    xmlNodePtr root = xml->docGetRootElement(doc);
    std::string_view answerName = responseElementName();
    for (xmlNodePtr body = root ? root->children : nullptr; body; body = body->next) {
        if (!soap::isElementNamed(body, "Body")) continue;
        std::vector<std::shared_ptr<PrintServiceSoapBodyPart>> parts;
        for (xmlNodePtr e = body->children; e; e = e->next) {
            if (e->type != XML_ELEMENT_NODE) continue;
            // A Fault becomes a body part and leaves into.error unset, so callers must look
            // through bodyParts to notice one.
            if (soap::isElementNamed(e, answerName)) parts.push_back(deserializeResponseElement(e));
            else if (soap::isElementNamed(e, "Fault") && hasPrefix(*xml, e, "soap")) parts.push_back(SOAPFault::deserializeNode(e));
        }
        into.bodyParts = std::move(parts);
    }
    // Frees the nodes as well, so the body parts must not hold on to an xmlNodePtr.
    xml->freeDoc(doc);
}

void PrintServiceSoapOperation::connectionDidReceiveResponse(http::Connection&, const http::Response& head) {
    response->statusCode = head.statusCode;
    // Replaces the binding's cookies rather than merging them, including those put in by
    // addCookie().
    binding->cookies = http::cookiesWithResponseHeaderFields(head.headers, binding->address);
}

void PrintServiceSoapOperation::connectionDidReceiveData(http::Connection&, std::string_view data) {
    if (!responseData) responseData.emplace();
    responseData->append(data);
}

std::optional<http::Credential> PrintServiceSoapOperation::connectionDidReceiveAuthenticationChallenge(
    http::Connection&, const http::Challenge& challenge) {
    // The credential is offered once: at a failure count of 0 name and password go out, empty
    // where unset; at 1 they have been refused and the exchange fails.
    if (challenge.previousFailureCount == 0)
        return http::Credential{binding->authUsername.value_or(""), binding->authPassword.value_or("")};
    failWithError(http::Error{kConnectionAuthenticationDomain, 0, kConnectionAuthenticationDescription});
    return std::nullopt;  // the exchange may be gone now: touch nothing
}

void PrintServiceSoapOperation::connectionDidFailWithError(http::Connection&, const http::Error& error) {
    failWithError(error);
}

// The HTTP status is not tested: a SOAP 1.1 fault comes with status 500, and its body has to be
// parsed like other answers. The buffer is dropped before complete(), after which the exchange may
// no longer exist.
void PrintServiceSoapOperation::connectionDidFinishLoading(http::Connection&) {
    // An answer without a body is no document either; it still completes the exchange.
    if (responseData) parseResponseData(*responseData, *response);
    else response->error = xmlError();
    responseData.reset();
    complete();
}

void PrintServiceSoapOperation::failWithError(const http::Error& error) {
    if (binding->logXMLInOut) SystemLog::log("###ResponseError:\n" + error.describe());
    response->error = error;
    complete();
}

// finished_ is set before the delegate is told, so isFinished() is already true inside the
// callback and a second ending event does not tell it again. Moving keepAlive_ to a local ends the
// exchange's reference to itself, yet keeps the object alive through the call.
void PrintServiceSoapOperation::complete() {
    if (finished_) return;
    finished_ = true;
    auto keep = std::move(keepAlive_);  // may be the last reference: nothing after the call
    if (delegate) delegate->operationCompletedWithResponse(*this, response);
}

// ---- PrintServiceSoap -------------------------------------------------------------------

PrintServiceSoap::PrintServiceSoap(std::string address_) : address(std::move(address_)) {
    // Read first, because the deadline's fallback is worked out from it: a time-out of 10 gives a
    // deadline of 40.
    defaultTimeout = Settings::getNumber("webservice.timeout", defaultTimeout, kMinSeconds, kMaxSeconds);
    defaultDeadline = Settings::getNumber("webservice.deadline", 4 * defaultTimeout, kMinSeconds, kMaxSeconds);
}

std::shared_ptr<PrintServiceSoap> PrintService::PrintServiceSoap(const std::string& address) {
    return std::make_shared<halden::PrintServiceSoap>(address);
}

PrintServiceSoap::ResponseRef PrintServiceSoap::performSynchronousOperation(
    const std::shared_ptr<PrintServiceSoapOperation>& operation) {
    // Cleared before main(), so that a completion delivered while main() still runs is not wiped
    // out.
    synchronousOperationComplete = false;
    operation->main();
    while (!synchronousOperationComplete && !operation->isFinished())
        RunLoop::main().runOnce(RunLoop::kDefaultMode, std::chrono::milliseconds(100));
    return operation->response;
}

void PrintServiceSoap::performAsynchronousOperation(const std::shared_ptr<PrintServiceSoapOperation>& operation) {
    operation->main();
}

std::shared_ptr<http::Connection> PrintServiceSoap::sendHTTPCallUsingBodySoapActionForOperation(
    const std::string& body, const std::string& soapAction, PrintServiceSoapOperation& operation) {
    http::Request request;
    request.url = address;
    request.timeout = defaultTimeout;
    request.deadline = defaultDeadline;
    // Assigns the whole header list, so it has to come before the fields appended below.
    if (cookies) request.headers = http::requestHeaderFieldsWithCookies(*cookies);
    request.headers.push_back({"User-Agent", kPrintServiceUserAgent});
    request.headers.push_back({"SOAPAction", soapAction});
    request.headers.push_back({"Content-Type", "text/xml; charset=utf-8"});
    request.headers.push_back({"Content-Length", std::to_string(static_cast<unsigned>(body.size()))});
    if (auto host = http::hostFieldOfUrl(address)) request.headers.push_back({"Host", *host});
    request.body = body;
    // Read anew for each request, unlike the time limits, which the constructor reads. The
    // fallback is 67108864 bytes.
    request.maxResponseBytes = static_cast<std::size_t>(Settings::getNumber(
        "webservice.maxResponseBytes", static_cast<double>(kDefaultMaxResponseBytes), 1, kMaxResponseBytesLimit));
    return http::Connection::start(std::move(request), &operation);
}

void PrintServiceSoap::operationCompletedWithResponse(PrintServiceSoapOperation&,
                                                      const std::shared_ptr<PrintServiceSoapResponse>&) {
    synchronousOperationComplete = true;
}

// Appends without looking for a cookie of the same name; the list goes out with the next request.
void PrintServiceSoap::addCookie(http::Cookie cookie) {
    if (!cookies) cookies.emplace();
    cookies->push_back(std::move(cookie));
}

// Defines both call forms of an operation. The blocking form passes the binding as delegate, so
// that completion sets synchronousOperationComplete; the other passes the caller's delegate, which
// is not owned and must outlive the exchange, or may be null. shared_from_this() keeps the binding
// alive during the exchange and requires that a shared_ptr owns it.
#define HALDEN_BINDING_OPERATION(Operation)                                                                      \
    PrintServiceSoap::ResponseRef PrintServiceSoap::Operation##UsingParameters(                                  \
        const PrintService_##Operation& parameters) {                                                            \
        return performSynchronousOperation(                                                                      \
            std::make_shared<PrintServiceSoap_##Operation>(shared_from_this(), this, parameters));               \
    }                                                                                                            \
    void PrintServiceSoap::Operation##AsyncUsingParametersDelegate(const PrintService_##Operation& parameters,   \
                                                                    Delegate* delegate) {                        \
        performAsynchronousOperation(                                                                            \
            std::make_shared<PrintServiceSoap_##Operation>(shared_from_this(), delegate, parameters));           \
    }

// Each entry needs its two declarations in the class and its exchange class in the header;
// getFontList, for one, yields getFontListUsingParameters and
// getFontListAsyncUsingParametersDelegate.
HALDEN_BINDING_OPERATION(getStackerInfoList)
HALDEN_BINDING_OPERATION(getFeederInfoList)
HALDEN_BINDING_OPERATION(getJobFolderList)
HALDEN_BINDING_OPERATION(getPrePostDeviceList)
HALDEN_BINDING_OPERATION(getCmsSpotGetAllListData)
HALDEN_BINDING_OPERATION(getSpotColorAllInfoListData)
HALDEN_BINDING_OPERATION(getColorSubstListData)
HALDEN_BINDING_OPERATION(GetJobResourceList)
HALDEN_BINDING_OPERATION(getCalibFileList)
HALDEN_BINDING_OPERATION(getDensityAdjustProfileList)
HALDEN_BINDING_OPERATION(getUserTrcProfileList)
HALDEN_BINDING_OPERATION(getFontList)
HALDEN_BINDING_OPERATION(getOutputProfileList)
HALDEN_BINDING_OPERATION(getRGBInputProfileList)
HALDEN_BINDING_OPERATION(getCMYKInputProfileList)
HALDEN_BINDING_OPERATION(getDeviceLinkFileList)
#undef HALDEN_BINDING_OPERATION

}  // namespace halden
