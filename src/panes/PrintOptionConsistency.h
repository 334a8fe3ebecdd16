// PrintOptionConsistency: the check the Detailed Settings dialog runs on the gathered print
// option dictionary before it accepts it. Each rule pairs a trigger (a feature switched on)
// with the entry the feature needs; every rule that finds its entry missing, empty or (for
// page ranges) malformed adds its alert key, and all findings are shown in one alert.
//
// The pane plug-in manager derives from this class so that the check is one of its own
// operations; it needs nothing from the manager.
#pragma once

#include <string>
#include <vector>

#include "platform/Value.h"

namespace halden {

class PrintOptionConsistency {
public:
    virtual ~PrintOptionConsistency() = default;

    // True when no rule fires. Otherwise shows one alert through the application's
    // presenter (message: the localised "Alert_ChkMsg"; informative text: the localised
    // text of every alert key, each followed by "\r"; one "OK" button), waits until it is
    // dismissed and answers false. The dictionary is not changed.
    bool isPrintOptionConsistencyCheck(const Dict& printOption) const;

    // The syntax check of a page range text: comma-separated page numbers or ranges of two
    // page numbers joined by "-". Answers 0 when valid, 1 when a page number's absolute
    // value exceeds 200000, 2 when malformed (a part whose leading number is 0 or missing,
    // a part with more than one "-", or numbers that decrease in text order).
    static int checkPageRangeForSpecialToner(const std::string& text);

    // The alert keys of every rule that fires on printOption, in rule order; empty when the
    // dictionary is consistent. Page range rules add "<key>_Incorrect" for a malformed
    // range and "<key>_MaxPage" for a page number above the limit.
    static std::vector<std::string> consistencyAlertKeys(const Dict& printOption);
};

}  // namespace halden
