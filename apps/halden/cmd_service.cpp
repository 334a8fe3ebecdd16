// halden service OPERATION --host HOST [--type N]
//
// Runs one operation of the web-service client against the print server at HOST (port:
// the setting "webservice.port", HALDEN_WEBSERVICE_PORT, 8888 by default) and prints its
// result as a JSON array of arrays of strings, or null when the operation answers none
// (no host, or a host application that refuses communication).
// OPERATION is the client operation's name without its argument parts (getStackerInfoList,
// GetJobResourceList, getOutputProfileFileList, ...); --type is the resource type of
// GetJobResourceList and the profile type of getOutputProfileFileList and
// getCMYKInputProfileFileList. A server that cannot be reached or answers no SOAP
// document: one line on stderr (with the HTTP status of an answer that is no document),
// exit 1. The time-out is the setting "webservice.timeout"
// (HALDEN_WEBSERVICE_TIMEOUT), 30 seconds by default.
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Commands.h"
#include "Common/WebService/PrintService/PrintServiceSoap.h"
#include "Common/WebService/WebServiceClient.h"

namespace {

using halden::WebServiceClient;
using Result = std::optional<WebServiceClient::Rows>;
using Operation = std::function<Result(const WebServiceClient&, const std::string& host, std::int32_t type)>;

const std::map<std::string, Operation>& operations() {
    static const std::map<std::string, Operation> table = {
        {"getStackerInfoList", [](auto& c, auto& h, auto) { return c.getStackerInfoList(h); }},
        {"getFeederInfoList", [](auto& c, auto& h, auto) { return c.getFeederInfoList(h); }},
        {"getDeviceList", [](auto& c, auto& h, auto) { return c.getDeviceList(h); }},
        {"getPrePostDeviceList", [](auto& c, auto& h, auto) { return c.getPrePostDeviceList(h); }},
        {"getJobFolderList", [](auto& c, auto& h, auto) { return c.getJobFolderList(h); }},
        {"getCmsSpotGetAllListData", [](auto& c, auto& h, auto) { return c.getCmsSpotGetAllListData(h); }},
        {"getSpotColorAllInfoListData", [](auto& c, auto& h, auto) { return c.getSpotColorAllInfoListData(h); }},
        {"getColorSubstList", [](auto& c, auto& h, auto) { return c.getColorSubstList(h); }},
        {"GetJobResourceList", [](auto& c, auto& h, auto t) { return c.GetJobResourceListResourceType(h, t); }},
        {"getCalibFileList", [](auto& c, auto& h, auto) { return c.getCalibFileList(h); }},
        {"getDensityAdjustProfileList", [](auto& c, auto& h, auto) { return c.getDensityAdjustProfileList(h); }},
        {"getUserTrcProfileList", [](auto& c, auto& h, auto) { return c.getUserTrcProfileList(h); }},
        {"getFontList", [](auto& c, auto& h, auto) { return c.getFontList(h); }},
        {"getOutputProfileFileList", [](auto& c, auto& h, auto t) { return c.getOutputProfileFileListType(h, t); }},
        {"getRGBInputProfileFileList", [](auto& c, auto& h, auto) { return c.getRGBInputProfileFileList(h); }},
        {"getCMYKInputProfileFileList",
         [](auto& c, auto& h, auto t) { return c.getCMYKInputProfileFileListType(h, t); }},
        {"getDeviceLinkFileList", [](auto& c, auto& h, auto) { return c.getDeviceLinkFileList(h); }},
    };
    return table;
}

int run(const std::string& operation, const std::string& host, std::int32_t type) {
    WebServiceClient client;
    Result rows = operations().at(operation)(client, host, type);
    if (const auto& error = client.lastResponseError()) {
        std::string server = halden::cli::shown(WebServiceClient::convertUrlAddress(host)) + ":" +
                             std::to_string(WebServiceClient::serverPort());
        if (error->domain != halden::kPrintServiceResponseXMLDomain) {
            halden::cli::fail(server, halden::cli::shown(error->description, std::string::npos));
        }
        halden::cli::fail(server, "the answer is no SOAP document (HTTP " +
                                      std::to_string(client.lastResponseStatus()) + ")");
    }
    nlohmann::json out = nullptr;
    if (rows) {
        out = nlohmann::json::array();
        for (const auto& row : *rows) out.push_back(row);
    }
    std::cout << out.dump() << '\n';
    return 0;
}

halden::cli::Registrar reg("service", [](CLI::App& app) {
    auto* cmd = app.add_subcommand("service", "Run a print-server web-service operation and print its rows as JSON");
    auto operation = std::make_shared<std::string>();
    auto host = std::make_shared<std::string>();
    auto type = std::make_shared<std::int32_t>(0);
    std::vector<std::string> names;
    for (const auto& [name, op] : operations()) names.push_back(name);
    cmd->add_option("operation", *operation, "the client operation")->required()->check(CLI::IsMember(names));
    cmd->add_option("--host", *host, "the print server's host name or address")->required();
    cmd->add_option("--type", *type, "resource or profile type (GetJobResourceList, get*ProfileFileList)");
    cmd->callback([operation, host, type] { halden::cli::exitAfter(run(*operation, *host, *type)); });
});

}  // namespace
