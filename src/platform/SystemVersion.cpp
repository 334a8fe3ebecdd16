/*
 * Turns the toolkit version setting into a system version code through a first-match search of a
 * table, and answers the two version questions by comparing that code. The setting is asked for
 * again at each call, so nothing is remembered here.
 */
#include "platform/SystemVersion.h"

#include <cmath>

#include "platform/Settings.h"

namespace halden {
namespace {

// Toolkit version bounds and their codes, in the order they are tried.
struct VersionRow {
    double toolkitAtMost;
    int code;
};
// Bounds must ascend, since the first match wins.
constexpr VersionRow kVersionTable[] = {
    {577.0, 1000},   {620.0, 1010},    {663.6, 1020},    {743.36, 1030},   {824.41, 1040},   {949.33, 1050},
    {1038.0, 10060}, {1138.47, 10070}, {1187.0, 10080},  {1265.0, 10090},
};
constexpr int kNewestCode = 10100;

}  // namespace

double toolkitVersion() { return Settings::getNumber("toolkit.version", kNewestToolkitVersion, 0, 1e9); }

int systemVersionCodeForToolkitVersion(double version) {
    if (std::isnan(version)) return kNewestCode;
    // Dropping the fraction keeps 1038.5 within the 1038.0 row, which gives 10060, while 1039 goes
    // on to 10070.
    const double whole = std::floor(version);
    for (const auto& row : kVersionTable) {
        if (whole <= row.toolkitAtMost) return row.code;
    }
    return kNewestCode;
}

int systemVersionCode() { return systemVersionCodeForToolkitVersion(toolkitVersion()); }

bool isOSVer_After10_4() { return systemVersionCode() > 1039; }

bool isOSVer_After10_9() { return systemVersionCode() > 10089; }

}  // namespace halden
