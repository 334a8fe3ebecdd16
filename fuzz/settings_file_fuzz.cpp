// The settings file from any bytes: written where $HALDEN_SETTINGS points, read afresh,
// and every setting of the system asked for as a value, a text and a number, then through
// the readers that turn them into what the panel uses (system version, scrambler key,
// print-service time-out, host name check).
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Common/Util/EncryptUtil.h"
#include "Common/WebService/PrintService/PrintServiceSoap.h"
#include "Common/WebService/WebServiceClient.h"
#include "platform/Settings.h"
#include "platform/SystemVersion.h"

namespace {

constexpr const char* kNames[] = {
    "toolkit.version",       "host.applicationName",     "machine-preferences-folder", "files.startupVolumeName",
    "webservice.timeout",    "webservice.maxResponseBytes", "engine.cascade-depth-limit", "encoder-key",
    "encoder-library",       "scrambler-key",            "",                           "no.such.setting",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int fd = [] {
        halden::fuzz::silenceSystemLog();
        int f = ::memfd_create("settings", 0);
        if (f < 0) std::abort();
        ::setenv("HALDEN_SETTINGS", ("/proc/self/fd/" + std::to_string(f)).c_str(), 1);
        return f;
    }();
    if (::ftruncate(fd, 0) != 0 || (size && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) return 0;
    halden::Settings::reset();

    for (const char* name : kNames) {
        (void)halden::Settings::get(name);
        (void)halden::Settings::getString(name, "fallback");
        (void)halden::Settings::getNumber(name, 1.5);
    }
    const int code = halden::systemVersionCode();
    if (code < 1000 || code > 10100) __builtin_trap();
    (void)halden::isOSVer_After10_9();
    if (auto key = halden::scramblerKey(); key && key->size() != halden::kScramblerKeyLength) __builtin_trap();
    auto binding = halden::PrintService::PrintServiceSoap("http://127.0.0.1:1/");
    if (!(binding->defaultTimeout > 0)) __builtin_trap();
    (void)halden::WebServiceClient::isCommunicationPossible();
    return 0;
}
