// IOTOptionUpdater, finishing: the capability dictionary of the device list, the
// finishing groups of staple, punch, fold and crease, and the hiding and trimming of
// their pop-ups.
#include "PanePlugIns/SpoolOptions/IOTOptionUpdater.h"

#include <initializer_list>
#include <string_view>

#include "controls/TeskUI.h"

namespace halden {
namespace {

// The value a capability has when the device has it: this string exactly ("TRUE", "1"
// or a boolean do not count).
constexpr std::string_view kEnabled = "true";

enum class Finishing { Staple, Punch, Fold, Crease };

// The finishing groups, in the order each option's groups are walked. A group is enabled
// when any of its capabilities is; the option keywords of a group that is not enabled
// leave the option's pop-up, and an option without any enabled group is hidden. Option
// keywords outside every group always stay.
struct FinishingGroup {
    Finishing option;
    std::initializer_list<const char*> capabilities;
    std::initializer_list<const char*> keywords;
};
const FinishingGroup kFinishingGroups[] = {
    // Staple: one staple in a corner, two along an edge, saddle stitch, one in the
    // middle of an edge, four along an edge.
    {Finishing::Staple,
     {"singleTop", "singleBottom"},
     {"TopLeftCorner", "TopRightCorner", "BottomLeftCorner", "BottomRightCorner", "MixSizeCorner"}},
    {Finishing::Staple, {"doubleStitch"}, {"TopEdge", "BottomEdge", "LeftEdge", "RightEdge", "MixSizeEdge"}},
    {Finishing::Staple, {"saddleFoldStaple"}, {"SaddleInside", "SaddleOutside", "Saddle"}},
    {Finishing::Staple, {"singleStitch"}, {"TopCenter", "BottomCenter", "LeftCenter", "RightCenter"}},
    {Finishing::Staple, {"quadStitch"}, {"TopEdge4", "BottomEdge4", "LeftEdge4", "RightEdge4"}},
    // Punch: 2 holes (metric or US spacing), 3 holes, 4 holes, multi-hole coil punches.
    {Finishing::Punch,
     {"doublePunch", "usDoublePunch"},
     {"LeftHoles2", "RightHoles2", "TopHoles2", "BottomHoles2", "MixSizeHoles2"}},
    {Finishing::Punch, {"triplePunch"}, {"LeftHoles3", "RightHoles3", "TopHoles3", "BottomHoles3", "MixSizeHoles3"}},
    {Finishing::Punch, {"quadPunch"}, {"LeftHoles4", "RightHoles4", "TopHoles4", "BottomHoles4", "MixSizeHoles4"}},
    {Finishing::Punch,
     {"a4CoilPunch", "letterPunch", "isoCoilPunch", "ansiCoilPunch"},
     {"LeftHolesMulti", "RightHolesMulti", "TopHolesMulti", "BottomHolesMulti"}},
    // Fold: half fold without staple, Z-fold, C and Z tri-folds.
    {Finishing::Fold, {"saddleFoldNoStaple"}, {"BifoldInside", "BifoldOutside", "Bifold"}},
    {Finishing::Fold, {"zFold"}, {"ZfoldRightBind", "ZfoldLeftBind", "MixSizeZfold"}},
    {Finishing::Fold, {"triFoldC"}, {"C_TrifoldInside", "C_TrifoldOutside"}},
    {Finishing::Fold, {"triFoldZ"}, {"Z_TrifoldInside", "Z_TrifoldOutside"}},
    // Crease: the creaser's fold lines, and creases at positions the user gives.
    {Finishing::Crease,
     {"creaserFoldAbility"},
     {"SaddleFold", "CTriFold", "ZTriFold", "ZFoldRightBind", "ZFoldLeftBind", "DoubleGateFold", "ParallelFold",
      "3LineAccordionFold", "4LineAccordionFold", "5LineAccordionFold"}},
    {Finishing::Crease, {"specifiedPositionCreaseAbility"}, {"Custom"}},
};

// The capability of the offset option.
constexpr const char* kOffsetCapability = "offset";
// The capabilities behind the three predicates.
constexpr const char* kSaddleStapleCapability = "saddleFoldStaple";
constexpr const char* kSaddleFoldCapability = "saddleFoldNoStaple";

Array strings(std::initializer_list<const char*> list) {
    Array out;
    out.reserve(list.size());
    for (const char* s : list) out.emplace_back(s);
    return out;
}

void optionGroups(Finishing option, Array& keyDevices, Array& keyOptions) {
    keyDevices.clear();
    keyOptions.clear();
    for (const FinishingGroup& group : kFinishingGroups) {
        if (group.option != option) continue;
        keyDevices.push_back(strings(group.capabilities));
        keyOptions.push_back(strings(group.keywords));
    }
}

bool isEnabled(const Value& deviceDict, const char* capability) {
    return IOTOptionUpdater::isEnableWithDictKeyArray(deviceDict, Array{Value(capability)});
}

}  // namespace

// --- Capability dictionary ------------------------------------------------------------------

Value IOTOptionUpdater::convertArrayToDict(const Value& list) {
    const Array* entries = list.array();
    if (!entries) return Value();
    Dict dict;
    for (const Value& entry : *entries) {
        const Array* pair = entry.array();
        if (!pair || pair->size() != 2 || (*pair)[0].isNone()) continue;
        const std::string* name = (*pair)[1].string();
        if (!name) continue;
        dict.set(*name, (*pair)[0]);
    }
    return dict;
}

bool IOTOptionUpdater::isEnableWithDictKeyArray(const Value& dict, const Array& keyArray) {
    const Dict* d = dict.dict();
    if (!d || d->empty() || keyArray.empty()) return false;
    for (const Value& key : keyArray) {
        const std::string* name = key.string();
        if (!name) continue;
        const std::string* value = (*d)[*name].string();
        if (value && *value == kEnabled) return true;
    }
    return false;
}

// --- Finishing groups -----------------------------------------------------------------------

void IOTOptionUpdater::getStapleOptionsWithKeyDevicesKeyOptions(Array& keyDevices, Array& keyOptions) {
    optionGroups(Finishing::Staple, keyDevices, keyOptions);
}

void IOTOptionUpdater::getPunchOptionsWithKeyDevicesKeyOptions(Array& keyDevices, Array& keyOptions) {
    optionGroups(Finishing::Punch, keyDevices, keyOptions);
}

void IOTOptionUpdater::getFoldOptionsWithKeyDevicesKeyOptions(Array& keyDevices, Array& keyOptions) {
    optionGroups(Finishing::Fold, keyDevices, keyOptions);
}

void IOTOptionUpdater::getCreaseModeOptionsWithKeyDevicesKeyOptions(Array& keyDevices, Array& keyOptions) {
    optionGroups(Finishing::Crease, keyDevices, keyOptions);
}

const Array& IOTOptionUpdater::offsetKeyDevices() {
    static const Array keys{Value(kOffsetCapability)};
    return keys;
}

// --- Hiding and trimming the pop-ups --------------------------------------------------------

IOTOptionUpdater::FinishingPlan IOTOptionUpdater::finishingPlanDeviceDictKeyDevicesKeyOptions(
    const Value& deviceDict, const Array& keyDevices, const Array& keyOptions) {
    FinishingPlan plan;
    if (!deviceDict.dict() || keyDevices.empty() || keyOptions.empty()) return plan;
    for (std::size_t i = 0; i < keyDevices.size(); ++i) {
        const Array* capabilities = keyDevices[i].array();
        if (capabilities && isEnableWithDictKeyArray(deviceDict, *capabilities)) {
            plan.available = true;
            continue;
        }
        const Array* keywords = i < keyOptions.size() ? keyOptions[i].array() : nullptr;
        if (!keywords) continue;
        plan.removedKeywords.insert(plan.removedKeywords.end(), keywords->begin(), keywords->end());
    }
    return plan;
}

bool IOTOptionUpdater::updatePopupButtonComponentDeviceDictKeyDevicesKeyOptions(TeskUI* ui, const Value& deviceDict,
                                                                              const Array& keyDevices,
                                                                              const Array& keyOptions) {
    if (!ui) return false;
    FinishingPlan plan = finishingPlanDeviceDictKeyDevicesKeyOptions(deviceDict, keyDevices, keyOptions);
    if (!plan.available) {
        ui->setHidden(true);
        return false;
    }
    ui->setHidden(false);
    updatePopupButtonComponentRemoveItems(ui, plan.removedKeywords);
    return true;
}

void IOTOptionUpdater::updatePopupButtonComponentRemoveItems(TeskUI* ui, const Array& keywords) {
    if (!ui || keywords.empty()) return;
    auto remembered = ui->getStringValue();
    ui->removePopupButtonArray(keywords);
    if (remembered) {
        ui->setStringValue(remembered);
        return;
    }
    ui->setDefault();
}

// --- Predicates -----------------------------------------------------------------------------

bool IOTOptionUpdater::hasStapleForTCBMWithDevice(const Value& deviceDict) {
    return isEnabled(deviceDict, kSaddleStapleCapability);
}

bool IOTOptionUpdater::isFoldForTCBM(const Value& deviceDict) { return isEnabled(deviceDict, kSaddleFoldCapability); }

}  // namespace halden
