// Feeds any property list to the device capability mapping in every role a device list
// can take: feeder list, stacker list, device list, prefix and suffix keys, finishing
// groups and output-tray choices. Nothing may crash, and the choices keep their shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PanePlugIns/SpoolOptions/IOTOptionUpdater.h"
#include "platform/PropertyList.h"

namespace {

using halden::Array;
using halden::IOTOptionUpdater;
using halden::Value;

// Every choice the mapping makes is [title key, keyword], both strings.
void checkChoices(const Array& choices) {
    for (const Value& c : choices) {
        const Array* pair = c.array();
        if (!pair || pair->size() != 2 || !(*pair)[0].isString() || !(*pair)[1].isString()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Value list = halden::PropertyList::parse(std::string(reinterpret_cast<const char*>(data), size));
    static const Array kNone;
    const Array& asArray = list.array() ? *list.array() : kNone;

    for (bool flag : {false, true}) {
        Array slots;
        IOTOptionUpdater::getInputSlotArrayInputPreKeySuffKeyIsInputSlotHasTrayInterposer(slots, list, asArray, asArray,
                                                                                         flag, !flag);
        checkChoices(slots);
    }
    Array trays;
    IOTOptionUpdater::getOutputTrayArrayInput(trays, list);
    checkChoices(trays);
    IOTOptionUpdater::isDocumentfinishing(asArray);

    Value deviceDict = IOTOptionUpdater::convertArrayToDict(list);
    if (!deviceDict.isNone() && !deviceDict.isDict()) std::abort();
    Array keyDevices;
    Array keyOptions;
    IOTOptionUpdater::getStapleOptionsWithKeyDevicesKeyOptions(keyDevices, keyOptions);
    IOTOptionUpdater::finishingPlanDeviceDictKeyDevicesKeyOptions(deviceDict, keyDevices, keyOptions);
    // The list itself as the groups, against its own capability dictionary.
    IOTOptionUpdater::finishingPlanDeviceDictKeyDevicesKeyOptions(deviceDict, asArray, asArray);
    IOTOptionUpdater::isEnableWithDictKeyArray(deviceDict, asArray);
    IOTOptionUpdater::isEnableWithDictKeyArray(list, asArray);
    IOTOptionUpdater::hasStapleForTCBMWithDevice(list);
    IOTOptionUpdater::isFoldForTCBM(deviceDict);
    return 0;
}
