// halden device-data map --ppd FILE [--bundle DIR]
//
// Prints, as JSON, what the main pane makes of the device lists stored in the PPD:
//
//   "inputSlot"   the paper sources offered for the feeder list, or null when the PPD has
//                 no feeder list with entries (the control keeps its own choices);
//   "outputTray"  the output trays offered for the stacker list, or null likewise;
//                 each choice as {"keyword", "titleKey", "title"}, the title localised
//                 through the bundle's "UI" string table in the preferred language;
//   "finishing"   per option (staple, punch, fold, crease): whether its pop-up is shown
//                 and the keywords taken out of it, from the device list; with "offset"
//                 whether the offset control is shown;
//   "predicates"  the saddle-stitch, half-fold and external-finisher answers the option
//                 panes get.
//
// Exits 1 when the PPD does not open or the bundle is missing (the default bundle is
// the one the help names).
#include <cups/ppd.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "PDE/DeviceDataReader.h"
#include "PanePlugIns/SpoolOptions/IOTOptionUpdater.h"
#include "platform/Bundle.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden::cli {
namespace {

using json = nlohmann::ordered_json;

bool hasEntries(const Value& list) { return list.array() && !list.array()->empty(); }

json choicesJson(const Array& choices, const Bundle& bundle) {
    json out = json::array();
    for (const Value& c : choices) {
        std::string titleKey = c[0].stringOr();
        out.push_back({{"keyword", c[1].stringOr()}, {"titleKey", titleKey}, {"title", bundle.localizedString(titleKey, "UI")}});
    }
    return out;
}

json keywordsJson(const Array& keywords) {
    json out = json::array();
    for (const Value& k : keywords) out.push_back(k.stringOr());
    return out;
}

json finishingJson(const Value& deviceDict, void (*groups)(Array&, Array&)) {
    Array keyDevices;
    Array keyOptions;
    groups(keyDevices, keyOptions);
    auto plan = IOTOptionUpdater::finishingPlanDeviceDictKeyDevicesKeyOptions(deviceDict, keyDevices, keyOptions);
    return {{"shown", plan.available}, {"removed", keywordsJson(plan.removedKeywords)}};
}

int map(const std::string& ppdPath, const std::string& bundlePath) {
    PpdHandle ppd = openPpd(ppdPath);
    auto bundle = openBundle(bundlePath);

    Value feeders, stackers, deviceDict;
    {
        OutputToSystemLog inflaterErrors(STDERR_FILENO);
        feeders = DeviceData::read(ppd.get(), "FeederInfoList");
        stackers = DeviceData::read(ppd.get(), "StackerInfoList");
        deviceDict = IOTOptionUpdater::convertArrayToDict(DeviceData::read(ppd.get(), "DeviceList"));
    }

    json out;
    out["inputSlot"] = nullptr;
    if (hasEntries(feeders)) out["inputSlot"] = choicesJson(IOTOptionUpdater::mainPaneInputSlotArray(feeders), *bundle);
    Array trays;
    out["outputTray"] = nullptr;
    if (hasEntries(stackers)) {
        IOTOptionUpdater::getOutputTrayArrayInput(trays, stackers);
        out["outputTray"] = choicesJson(trays, *bundle);
    }
    out["finishing"] = {
        {"staple", finishingJson(deviceDict, &IOTOptionUpdater::getStapleOptionsWithKeyDevicesKeyOptions)},
        {"punch", finishingJson(deviceDict, &IOTOptionUpdater::getPunchOptionsWithKeyDevicesKeyOptions)},
        {"fold", finishingJson(deviceDict, &IOTOptionUpdater::getFoldOptionsWithKeyDevicesKeyOptions)},
        {"crease", finishingJson(deviceDict, &IOTOptionUpdater::getCreaseModeOptionsWithKeyDevicesKeyOptions)},
        {"offset", {{"shown", IOTOptionUpdater::isEnableWithDictKeyArray(deviceDict, IOTOptionUpdater::offsetKeyDevices())}}},
    };
    out["predicates"] = {
        {"hasStapleForTCBM", IOTOptionUpdater::hasStapleForTCBMWithDevice(deviceDict)},
        {"isFoldForTCBM", IOTOptionUpdater::isFoldForTCBM(deviceDict)},
        {"isDocumentfinishing", IOTOptionUpdater::isDocumentfinishing(trays)},
    };
    std::cout << out.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return std::cout.flush() ? 0 : 1;
}

Registrar reg("device-data", [](CLI::App& app) {
    auto* cmd = commandGroup(app, "device-data", kDeviceDataGroupHelp)->add_subcommand("map", "Print the tray, output and finishing choices the device lists give");
    auto ppdFile = std::make_shared<std::string>();
    auto bundle = std::make_shared<std::string>();
    cmd->add_option("--ppd", *ppdFile, "PPD to read")->required();
    addBundleOption(cmd, *bundle, "panel bundle whose \"UI\" strings give the titles");
    cmd->callback([=] { exitAfter(map(*ppdFile, *bundle)); });
});

}  // namespace
}  // namespace halden::cli
