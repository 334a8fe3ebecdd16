// Internals of WebServiceClient: turning a parsed response into the client's rows,
// without the network (benchmarks, fuzzing, tests).
#pragma once

#include <cstdint>

#include "Common/WebService/PrintService/PrintServiceSoap.h"
#include "Common/WebService/WebServiceClient.h"

namespace halden::detail {

using Rows = WebServiceClient::Rows;

// One collector per client operation: the rows of every answer object among the body
// parts, up to the first one whose result code is refused (with that operation's log
// line).
Rows collectStackerInfoList(const PrintServiceSoapResponse& response);
Rows collectFeederInfoList(const PrintServiceSoapResponse& response);
Rows collectDeviceList(const PrintServiceSoapResponse& response);
Rows collectPrePostDeviceList(const PrintServiceSoapResponse& response);
Rows collectJobFolderList(const PrintServiceSoapResponse& response);
Rows collectCmsSpotGetAllListData(const PrintServiceSoapResponse& response);
Rows collectSpotColorAllInfoListData(const PrintServiceSoapResponse& response);
Rows collectColorSubstList(const PrintServiceSoapResponse& response);
Rows collectJobResourceList(const PrintServiceSoapResponse& response);
Rows collectCalibFileList(const PrintServiceSoapResponse& response);
Rows collectDensityAdjustProfileList(const PrintServiceSoapResponse& response);
Rows collectUserTrcProfileList(const PrintServiceSoapResponse& response);
Rows collectFontList(const PrintServiceSoapResponse& response);
Rows collectOutputProfileFileList(const PrintServiceSoapResponse& response, std::int32_t type);
Rows collectRGBInputProfileFileList(const PrintServiceSoapResponse& response);
Rows collectCMYKInputProfileFileList(const PrintServiceSoapResponse& response, std::int32_t type);
Rows collectDeviceLinkFileList(const PrintServiceSoapResponse& response);

}  // namespace halden::detail
