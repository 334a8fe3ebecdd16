// The system version code: the user-interface toolkit's version number mapped to the
// code the system compares against (1000 ... 1050 four-digit, 10060 ... 10100 five-digit).
// On Linux the toolkit version is the setting "toolkit.version"; without it the newest
// code applies.
#pragma once

namespace halden {

// The toolkit version the host runs (the setting "toolkit.version"); kNewestToolkitVersion
// when unset.
inline constexpr double kNewestToolkitVersion = 2000.0;
double toolkitVersion();

// The code for a toolkit version: the first row of the version table whose bound the
// version's floor does not exceed; 10100 above the last bound.
int systemVersionCodeForToolkitVersion(double version);
// The code of the running system.
int systemVersionCode();

// True on systems from 10.4 on (code above 1039) and from 10.9 on (code above 10089).
bool isOSVer_After10_4();
bool isOSVer_After10_9();

}  // namespace halden
