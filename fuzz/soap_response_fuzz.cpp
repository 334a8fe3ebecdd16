// Response parser fuzz target: the first byte picks one of the service's operations, the
// rest is the response body that its exchange parses and its client operation collects.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "Common/WebService/WebServiceClient_p.h"

namespace {

using namespace halden;

// Takes one response body through the steps of a real exchange: parse it into a response, read the
// text of each fault found among its parts, then hand the response to the collector. The entry
// point chooses the pair of exchange type and collector from the first input byte and passes the
// remaining bytes as the body.
template <class Exchange, class Collect>
void run(std::string_view body, Collect collect) {
    Exchange exchange(nullptr, nullptr, {});
    PrintServiceSoapResponse response;
    exchange.parseResponseData(body, response);
    // The cast gives null for a part that is not a fault, so ordinary results are passed over here
    // and left to the collector.
    for (const auto& part : response.bodyParts)
        if (auto* fault = dynamic_cast<const SOAPFault*>(part.get())) (void)fault->simpleFaultString();
    (void)collect(response);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    halden::fuzz::silenceSystemLog();
    if (size < 1) return 0;
    // A view into the fuzzer's buffer, valid only during this call; a one-byte input gives an
    // empty body.
    std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    // Remainders run from 0 to 16, and 16 alone reaches the default: byte 33 gives 16, byte 34
    // gives 0. A new case needs a larger divisor, which also changes the operation that saved
    // inputs select.
    switch (data[0] % 17) {
        case 0: run<PrintServiceSoap_getStackerInfoList>(body, detail::collectStackerInfoList); break;
        case 1: run<PrintServiceSoap_getFeederInfoList>(body, detail::collectFeederInfoList); break;
        case 2: run<PrintServiceSoap_getPrePostDeviceList>(body, detail::collectDeviceList); break;
        // Same exchange as the case before, but with the other collector that reads a device list
        // response.
        case 3: run<PrintServiceSoap_getPrePostDeviceList>(body, detail::collectPrePostDeviceList); break;
        case 4: run<PrintServiceSoap_getJobFolderList>(body, detail::collectJobFolderList); break;
        case 5: run<PrintServiceSoap_getCmsSpotGetAllListData>(body, detail::collectCmsSpotGetAllListData); break;
        case 6: run<PrintServiceSoap_getSpotColorAllInfoListData>(body, detail::collectSpotColorAllInfoListData); break;
        case 7: run<PrintServiceSoap_getColorSubstListData>(body, detail::collectColorSubstList); break;
        case 8: run<PrintServiceSoap_GetJobResourceList>(body, detail::collectJobResourceList); break;
        case 9: run<PrintServiceSoap_getCalibFileList>(body, detail::collectCalibFileList); break;
        case 10: run<PrintServiceSoap_getDensityAdjustProfileList>(body, detail::collectDensityAdjustProfileList); break;
        case 11: run<PrintServiceSoap_getUserTrcProfileList>(body, detail::collectUserTrcProfileList); break;
        case 12: run<PrintServiceSoap_getFontList>(body, detail::collectFontList); break;
        case 13:
            // This collector takes a second argument, so a lambda fixes it at 1 to fit the
            // one-argument call in run.
            run<PrintServiceSoap_getOutputProfileList>(
                body, [](const auto& r) { return detail::collectOutputProfileFileList(r, 1); });
            break;
        case 14: run<PrintServiceSoap_getRGBInputProfileList>(body, detail::collectRGBInputProfileFileList); break;
        case 15:
            run<PrintServiceSoap_getCMYKInputProfileList>(
                body, [](const auto& r) { return detail::collectCMYKInputProfileFileList(r, 0); });
            break;
        default: run<PrintServiceSoap_getDeviceLinkFileList>(body, detail::collectDeviceLinkFileList); break;
    }
    return 0;
}
