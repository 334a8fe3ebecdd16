// WebServiceClient: the print server's resource lists as plain lists for the option
// panes. Every operation takes the server's host name or address, makes one synchronous
// call of the print service (blocking its caller while the main run loop runs), and
// answers an array of arrays of strings: pairs (value, key) or rows of the values of
// selected keys. It answers none when there is no host or the host application refuses
// communication, and otherwise an array, empty after a transport failure or a result
// code other than OK.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace halden {

class WebServiceClient {
public:
    using Rows = std::vector<std::vector<std::string>>;
    using Host = std::optional<std::string>;

    // host as it stands in a URL: an IPv6 address in brackets with its zone index's "%"
    // written "%25"; a name or IPv4 address unchanged.
    static std::string convertUrlAddress(const std::string& host);
    // False inside host applications whose name (the setting "host.applicationName",
    // else CFBundleName of the main bundle) contains "Adobe Reader" or "Acrobat".
    static bool isCommunicationPossible();

    std::optional<Rows> getStackerInfoList(const Host& host) const;
    std::optional<Rows> getFeederInfoList(const Host& host) const;
    std::optional<Rows> getDeviceList(const Host& host) const;
    std::optional<Rows> getPrePostDeviceList(const Host& host) const;
    std::optional<Rows> getJobFolderList(const Host& host) const;
    std::optional<Rows> getCmsSpotGetAllListData(const Host& host) const;
    std::optional<Rows> getSpotColorAllInfoListData(const Host& host) const;
    std::optional<Rows> getColorSubstList(const Host& host) const;
    std::optional<Rows> GetJobResourceListResourceType(const Host& host, std::int32_t resourceType) const;
    std::optional<Rows> getCalibFileList(const Host& host) const;
    std::optional<Rows> getDensityAdjustProfileList(const Host& host) const;
    std::optional<Rows> getUserTrcProfileList(const Host& host) const;
    std::optional<Rows> getFontList(const Host& host) const;
    std::optional<Rows> getOutputProfileFileListType(const Host& host, std::int32_t type) const;
    std::optional<Rows> getRGBInputProfileFileList(const Host& host) const;
    std::optional<Rows> getCMYKInputProfileFileListType(const Host& host, std::int32_t type) const;
    std::optional<Rows> getDeviceLinkFileList(const Host& host) const;

    // The transport or parse error of the last call made through this client, if any
    // (hosts that must tell "unreachable" from "empty", such as the command line).
    const std::optional<http::Error>& lastResponseError() const { return lastResponseError_; }
    // The HTTP status of the last call's answer; 0 when no answer arrived.
    long lastResponseStatus() const { return lastResponseStatus_; }
    // The print server's port: the setting "webservice.port" when it is a port number
    // (1 to 65535), else 8888.
    static int serverPort();

private:
    template <class Request, class Call, class Collect>
    std::optional<Rows> call(const Host& host, bool logXMLInOut, const Request& request, Call callMember,
                             Collect collect) const;
    mutable std::optional<http::Error> lastResponseError_;
    mutable long lastResponseStatus_ = 0;
};

}  // namespace halden
