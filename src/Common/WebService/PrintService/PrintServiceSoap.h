// The print service's SOAP transport.
//
//   PrintService                     - the service: creates a binding for an address
//   PrintServiceSoap                 - the binding: address, time-out, cookies, credential;
//                                      one synchronous and one asynchronous call per operation
//   PrintServiceSoapResponse         - what an exchange produced: body parts or an error
//   PrintServiceSoapResponseDelegate - told once when an exchange completes
//   PrintServiceSoapOperation        - one exchange: the HTTP POST, its events, the parse
//   PrintServiceSoap_<operation>     - the exchange of each operation (request + answer type)
//
// A synchronous call runs RunLoop::main() in its default mode until its exchange has
// completed, so the caller's other events keep being handled meanwhile.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/WebService/PrintService/PrintServiceMessages.h"
#include "platform/Http.h"

namespace halden {

class PrintServiceSoap;
class PrintServiceSoapOperation;

class PrintServiceSoapResponse {
public:
    std::vector<std::shared_ptr<PrintServiceSoapBodyPart>> headers;  // left empty
    std::vector<std::shared_ptr<PrintServiceSoapBodyPart>> bodyParts;
    std::optional<http::Error> error;
    long statusCode = 0;  // the HTTP status of the answer; 0 when none arrived
};

class PrintServiceSoapResponseDelegate {
public:
    virtual ~PrintServiceSoapResponseDelegate() = default;
    virtual void operationCompletedWithResponse(PrintServiceSoapOperation& operation,
                                                const std::shared_ptr<PrintServiceSoapResponse>& response) = 0;
};

// Error texts of the exchange.
inline constexpr const char* kPrintServiceResponseXMLDomain = "PrintServiceResponseXML";
inline constexpr const char* kPrintServiceResponseXMLDescription = "Errors while parsing returned XML";
inline constexpr const char* kConnectionAuthenticationDomain = "Connection Authentication";
inline constexpr const char* kConnectionAuthenticationDescription = "Authentication Error";
// The User-Agent field of every request.
extern const char* const kPrintServiceUserAgent;

class PrintServiceSoapOperation : public http::ConnectionDelegate,
                                  public std::enable_shared_from_this<PrintServiceSoapOperation> {
public:
    PrintServiceSoapOperation(std::shared_ptr<PrintServiceSoap> binding, PrintServiceSoapResponseDelegate* delegate);
    ~PrintServiceSoapOperation() override;

    std::shared_ptr<PrintServiceSoap> binding;
    std::shared_ptr<PrintServiceSoapResponse> response;
    PrintServiceSoapResponseDelegate* delegate = nullptr;  // not owned
    std::optional<std::string> responseData;
    std::shared_ptr<http::Connection> urlConnection;

    // Starts the exchange: a new empty response, then the request text sent with the
    // SOAP action "". The exchange keeps itself alive until it has completed.
    void main();
    // True once the delegate has been told (or would have been, without one).
    bool isFinished() const { return finished_; }

    // The whole request text of the operation.
    virtual std::string requestText() const = 0;
    // The local name of the answer element in the response Body.
    virtual std::string_view responseElementName() const = 0;
    // Reads the answer element.
    virtual std::shared_ptr<PrintServiceSoapBodyPart> deserializeResponseElement(xmlNodePtr node) const = 0;

    // Parses a response body into response: the body parts of the last Body child of
    // the root (the answer elements and the Fault elements written with the prefix
    // "soap", in document order), or the PrintServiceResponseXML error when data is not
    // an XML document. Parsing never touches the network, substitutes no entity and
    // loads no DTD.
    void parseResponseData(std::string_view data, PrintServiceSoapResponse& into) const;

    // Events of the connection.
    void connectionDidReceiveResponse(http::Connection&, const http::Response&) override;
    void connectionDidReceiveData(http::Connection&, std::string_view data) override;
    std::optional<http::Credential> connectionDidReceiveAuthenticationChallenge(http::Connection&,
                                                                                const http::Challenge&) override;
    void connectionDidFailWithError(http::Connection&, const http::Error& error) override;
    void connectionDidFinishLoading(http::Connection&) override;

private:
    void failWithError(const http::Error& error);
    void complete();
    std::shared_ptr<PrintServiceSoapOperation> keepAlive_;
    bool finished_ = false;
};

// The exchange of one operation: its request object and its answer type.
template <class Request, class Answer>
class PrintServiceSoapOperationOf : public PrintServiceSoapOperation {
public:
    PrintServiceSoapOperationOf(std::shared_ptr<PrintServiceSoap> binding, PrintServiceSoapResponseDelegate* delegate,
                                Request parameters_)
        : PrintServiceSoapOperation(std::move(binding), delegate), parameters(std::move(parameters_)) {}
    Request parameters;
    std::string requestText() const override { return PrintService_requestText(parameters.bodyElement()); }
    std::string_view responseElementName() const override { return Answer::kElementName; }
    std::shared_ptr<PrintServiceSoapBodyPart> deserializeResponseElement(xmlNodePtr node) const override {
        return Answer::deserializeNode(node);
    }
};

#define HALDEN_PRINT_SERVICE_EXCHANGE(Operation, Answer)                                                          \
    class PrintServiceSoap_##Operation final                                                                     \
        : public PrintServiceSoapOperationOf<PrintService_##Operation, Answer> {                                 \
    public:                                                                                                      \
        using PrintServiceSoapOperationOf::PrintServiceSoapOperationOf;                                          \
    };
HALDEN_PRINT_SERVICE_EXCHANGE(getStackerInfoList, PrintService_getStackerInfoListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getFeederInfoList, PrintService_getFeederInfoListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getJobFolderList, PrintService_GetJobFolderListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getPrePostDeviceList, PrintService_getPrePostDeviceResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getCmsSpotGetAllListData, PrintService_getCmsSpotGetAllListDataResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getSpotColorAllInfoListData, PrintService_getSpotColorAllInfoListDataResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getColorSubstListData, PrintService_getColorSubstListDataResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(GetJobResourceList, PrintService_GetJobResourceListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getCalibFileList, PrintService_getCalibFileListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getDensityAdjustProfileList, PrintService_getDensityAdjustProfileListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getUserTrcProfileList, PrintService_getUserTrcProfileListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getFontList, PrintService_getFontListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getOutputProfileList, PrintService_getOutputProfileListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getRGBInputProfileList, PrintService_getRGBInputProfileListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getCMYKInputProfileList, PrintService_getCMYKInputProfileListResponse)
HALDEN_PRINT_SERVICE_EXCHANGE(getDeviceLinkFileList, PrintService_getDeviceLinkFileListResponse)
#undef HALDEN_PRINT_SERVICE_EXCHANGE

class PrintServiceSoap : public PrintServiceSoapResponseDelegate, public std::enable_shared_from_this<PrintServiceSoap> {
public:
    explicit PrintServiceSoap(std::string address);

    std::string address;
    // Seconds without traffic before a call fails: the setting "webservice.timeout"
    // when it is a number from kMinSeconds to kMaxSeconds, otherwise 30.
    double defaultTimeout = 30.0;
    // Seconds an exchange may take in all, however steadily its answer trickles in: the
    // setting "webservice.deadline" (same range), otherwise four times defaultTimeout.
    double defaultDeadline = 120.0;
    static constexpr double kMinSeconds = 0.001;
    static constexpr double kMaxSeconds = 86400;
    std::optional<std::vector<http::Cookie>> cookies;
    bool logXMLInOut = false;
    bool synchronousOperationComplete = false;
    std::optional<std::string> authUsername;
    std::optional<std::string> authPassword;

    // One synchronous and one asynchronous form per operation of the service.
    using ResponseRef = std::shared_ptr<PrintServiceSoapResponse>;
    using Delegate = PrintServiceSoapResponseDelegate;
    ResponseRef getStackerInfoListUsingParameters(const PrintService_getStackerInfoList& parameters);
    ResponseRef getFeederInfoListUsingParameters(const PrintService_getFeederInfoList& parameters);
    ResponseRef getJobFolderListUsingParameters(const PrintService_getJobFolderList& parameters);
    ResponseRef getPrePostDeviceListUsingParameters(const PrintService_getPrePostDeviceList& parameters);
    ResponseRef getCmsSpotGetAllListDataUsingParameters(const PrintService_getCmsSpotGetAllListData& parameters);
    ResponseRef getSpotColorAllInfoListDataUsingParameters(const PrintService_getSpotColorAllInfoListData& parameters);
    ResponseRef getColorSubstListDataUsingParameters(const PrintService_getColorSubstListData& parameters);
    ResponseRef GetJobResourceListUsingParameters(const PrintService_GetJobResourceList& parameters);
    ResponseRef getCalibFileListUsingParameters(const PrintService_getCalibFileList& parameters);
    ResponseRef getDensityAdjustProfileListUsingParameters(const PrintService_getDensityAdjustProfileList& parameters);
    ResponseRef getUserTrcProfileListUsingParameters(const PrintService_getUserTrcProfileList& parameters);
    ResponseRef getFontListUsingParameters(const PrintService_getFontList& parameters);
    ResponseRef getOutputProfileListUsingParameters(const PrintService_getOutputProfileList& parameters);
    ResponseRef getRGBInputProfileListUsingParameters(const PrintService_getRGBInputProfileList& parameters);
    ResponseRef getCMYKInputProfileListUsingParameters(const PrintService_getCMYKInputProfileList& parameters);
    ResponseRef getDeviceLinkFileListUsingParameters(const PrintService_getDeviceLinkFileList& parameters);

    void getStackerInfoListAsyncUsingParametersDelegate(const PrintService_getStackerInfoList& p, Delegate* d);
    void getFeederInfoListAsyncUsingParametersDelegate(const PrintService_getFeederInfoList& p, Delegate* d);
    void getJobFolderListAsyncUsingParametersDelegate(const PrintService_getJobFolderList& p, Delegate* d);
    void getPrePostDeviceListAsyncUsingParametersDelegate(const PrintService_getPrePostDeviceList& p, Delegate* d);
    void getCmsSpotGetAllListDataAsyncUsingParametersDelegate(const PrintService_getCmsSpotGetAllListData& p,
                                                              Delegate* d);
    void getSpotColorAllInfoListDataAsyncUsingParametersDelegate(const PrintService_getSpotColorAllInfoListData& p,
                                                                 Delegate* d);
    void getColorSubstListDataAsyncUsingParametersDelegate(const PrintService_getColorSubstListData& p, Delegate* d);
    void GetJobResourceListAsyncUsingParametersDelegate(const PrintService_GetJobResourceList& p, Delegate* d);
    void getCalibFileListAsyncUsingParametersDelegate(const PrintService_getCalibFileList& p, Delegate* d);
    void getDensityAdjustProfileListAsyncUsingParametersDelegate(const PrintService_getDensityAdjustProfileList& p,
                                                                 Delegate* d);
    void getUserTrcProfileListAsyncUsingParametersDelegate(const PrintService_getUserTrcProfileList& p, Delegate* d);
    void getFontListAsyncUsingParametersDelegate(const PrintService_getFontList& p, Delegate* d);
    void getOutputProfileListAsyncUsingParametersDelegate(const PrintService_getOutputProfileList& p, Delegate* d);
    void getRGBInputProfileListAsyncUsingParametersDelegate(const PrintService_getRGBInputProfileList& p, Delegate* d);
    void getCMYKInputProfileListAsyncUsingParametersDelegate(const PrintService_getCMYKInputProfileList& p,
                                                             Delegate* d);
    void getDeviceLinkFileListAsyncUsingParametersDelegate(const PrintService_getDeviceLinkFileList& p, Delegate* d);

    // Starts the exchange and runs the main run loop until it has completed; answers
    // its response (an exchange always completes: by its answer, an error, or its
    // time-out).
    ResponseRef performSynchronousOperation(const std::shared_ptr<PrintServiceSoapOperation>& operation);
    void performAsynchronousOperation(const std::shared_ptr<PrintServiceSoapOperation>& operation);

    // Sends body to the address with the header fields of the service; the exchange
    // receives the connection's events.
    std::shared_ptr<http::Connection> sendHTTPCallUsingBodySoapActionForOperation(const std::string& body,
                                                                                 const std::string& soapAction,
                                                                                 PrintServiceSoapOperation& operation);
    void operationCompletedWithResponse(PrintServiceSoapOperation& operation,
                                        const std::shared_ptr<PrintServiceSoapResponse>& response) override;
    void addCookie(http::Cookie cookie);
};

class PrintService {
public:
    // A binding for the service at address (a URL such as "http://host:8888").
    static std::shared_ptr<halden::PrintServiceSoap> PrintServiceSoap(const std::string& address);
};

}  // namespace halden
