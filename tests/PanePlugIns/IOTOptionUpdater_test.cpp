// The device capability mapping: paper sources from feeder lists, output trays from
// stacker lists, the capability dictionary and finishing groups, hiding and trimming of
// finishing pop-ups, the sample printer's lists as the device data channel reads them,
// and lists of the wrong shape.
#include <cups/ppd.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "PDE/DeviceDataReader.h"
#include "PanePlugIns/SpoolOptions/IOTOptionUpdater.h"
#include "controls/TeskUI.h"
#include "controls/TeskUITestSupport.h"
#include "platform/PropertyList.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {
namespace {

using controls_test::buildControl;
using controls_test::plistDict;

// The macro comes from the build and must expand to a string literal, because it is joined to the
// path by literal concatenation. The same holds for HALDEN_TEST_DATA below.
const std::string kResources = HALDEN_SOURCE_DIR "/resources/Halden.plugin/Contents/Resources";
const std::string kIotData = HALDEN_TEST_DATA "/iot";

// The keywords of choices (or of plain keyword lists), space-separated; a malformed
// choice shows as "?".
std::string keywords(const Array& choices) {
    std::string out;
    for (const Value& c : choices) {
        // A choice is a [title, keyword] pair, so the keyword is element 1; a plain string is its
        // own keyword.
        const std::string* k = c.isString() ? c.string() : c[1].string();
        if (!out.empty()) out += " ";
        out += k ? *k : "?";
    }
    return out;
}

// A list of [element 0] entries, the shape of feeder and stacker lists.
Value numbers(std::initializer_list<const char*> list) {
    // numbers({"2", "1"}) gives [["2", "info"], ["1", "info"]]. The mapping goes by the first
    // element alone, so the second is mere filler.
    Array out;
    for (const char* n : list) out.push_back(Array{Value(n), Value("info")});
    return out;
}

// Builds the shape of a device list: the value comes first and the capability name second, as in
// ["true", "singleTop"]. convertArrayToDict turns this round into name and value.
Value pairs(std::initializer_list<std::pair<Value, Value>> list) {
    Array out;
    for (const auto& [value, name] : list) out.push_back(Array{value, name});
    return out;
}

// The lists of a PPD as the panel reads them.
struct DeviceLists {
    Value feeders, stackers, devices;
};
DeviceLists readLists(const std::string& ppdPath) {
    // The smart pointer closes the PPD on every way out. It has to stay open until the three reads
    // in the return statement are done.
    std::unique_ptr<ppd_file_t, decltype(&ppdClose)> ppd(ppdOpenFile(ppdPath.c_str()), &ppdClose);
    EXPECT_TRUE(ppd) << ppdPath;
    // ASSERT_TRUE is possible only in functions that return void, so the failure is recorded above
    // and three empty lists are returned, which the caller's comparisons then meet.
    if (!ppd) return {};
    return {DeviceData::read(ppd.get(), "FeederInfoList"), DeviceData::read(ppd.get(), "StackerInfoList"),
            DeviceData::read(ppd.get(), "DeviceList")};
}

// The result is built from the numbers in preKey, then the feeder list in its own order, then the
// numbers in suffKey. Tray1 is put in front of the feeders when they do not contain it: with
// preKey "0", feeder "2" and suffKey "25" the outcome is AutoSelect, Tray1, Tray2, TrayStk.
TEST(IOTOptionUpdater, InputSlotChoices) {
    struct Case {
        const char* name;
        Value feeders;
        Array preKey, suffKey;
        // isInputSlot selects the keyword for number 0, AutoSelect when true and TrayAuto when
        // false. interposer decides whether feeder 9 is listed or left out.
        bool isInputSlot, interposer;
        const char* expected;
    };
    const Array main0{"0"}, main25{"25"};
    // Numbers and keywords do not run in step: feeder 7 is Tray6 and 11 is Tray8. In the row with
    // wrong shapes only Array{"3"} is an array that starts with a string, so it alone adds a tray;
    // the integer 25 in suffKey is passed over and the string "25" after it gives TrayStk.
    const Case cases[] = {
        {"tray 2 before tray 1 keeps feeder order", numbers({"2", "1"}), main0, main25, true, false,
         "AutoSelect Tray2 Tray1 TrayStk"},
        {"without tray 1 it comes first", numbers({"2"}), main0, main25, true, false, "AutoSelect Tray1 Tray2 TrayStk"},
        {"no feeder list", Value(), main0, main25, true, false, "AutoSelect Tray1 TrayStk"},
        {"empty feeder list", Array{}, main0, main25, true, false, "AutoSelect Tray1 TrayStk"},
        {"interposer left out of the main pane", numbers({"1", "9", "3"}), main0, main25, true, false,
         "AutoSelect Tray1 Tray3 TrayStk"},
        {"interposer on request", numbers({"9"}), Array{}, Array{}, true, true, "Tray1 TrayInterposer"},
        {"tray keywords for 0 and the bypass tray", numbers({"5", "7", "8"}), main0, Array{"20", "27"}, false, false,
         "TrayAuto Tray1 TrayMSI Tray6 Tray7 TrayJobSameTray TraySystemSetting"},
        {"high numbers and the A trays", numbers({"11", "12", "14", "15", "16", "17"}), Array{}, Array{}, true, false,
         "Tray1 Tray8 Tray9 TrayA1_1 TrayA1_2 TrayA2_1 TrayA2_2"},
        {"numbers without a row are skipped", numbers({"6", "10", "13", "99", "", "2"}), main0, Array{"6", "25"}, true,
         false, "AutoSelect Tray1 Tray2 TrayStk"},
        {"feeder list not an array", Value(Dict{{"1", "A4"}}), main0, main25, true, false, "AutoSelect Tray1 TrayStk"},
        {"entries of the wrong shape", Value(Array{"1", Array{}, Array{Value(1)}, Array{Value(Dict{})}, Array{"3"}}),
         main0, Array{Value(25), "25"}, true, false, "AutoSelect Tray1 Tray3 TrayStk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The array is not empty at the start, because the function must append its choices and
        // keep what is already there.
        Array out{Array{"kept", "Kept"}};
        IOTOptionUpdater::getInputSlotArrayInputPreKeySuffKeyIsInputSlotHasTrayInterposer(out, c.feeders, c.preKey,
                                                                                         c.suffKey, c.isInputSlot,
                                                                                         c.interposer);
        EXPECT_EQ(keywords(out), std::string("Kept ") + c.expected);
    }

    Array shortForm;
    // This form has no isInputSlot argument and behaves as if it were false: number 0 becomes
    // TrayAuto. Tray1 is again added in front, since the feeders are only 5 and 9.
    IOTOptionUpdater::getInputSlotArrayInputPreKeySuffKeyHasTrayInterposer(shortForm, numbers({"5", "9"}), main0,
                                                                          Array{}, true);
    EXPECT_EQ(keywords(shortForm), "TrayAuto Tray1 TrayMSI TrayInterposer");
    // Compares whole choices, titles included. The pane function takes just the feeder list and
    // supplies 0 in front and 25 at the end itself, as main0 and main25 do above.
    EXPECT_EQ(IOTOptionUpdater::mainPaneInputSlotArray(numbers({"2", "1"})),
              (Array{Array{"自動選択", "AutoSelect"}, Array{"トレイ2", "Tray2"}, Array{"トレイ1", "Tray1"},
                     Array{"メディア", "TrayStk"}}));
}

TEST(IOTOptionUpdater, OutputTrayChoices) {
    struct Case {
        const char* name;
        Value stackers;
        const char* expected;
        bool documentFinishing;
    };
    // Auto comes first in each result, even without a usable list. Autochange depends on order: it
    // is added right after stacker 10 if stacker 9 was seen before it. For 9, 4, 10, 5 it
    // therefore stands between Stackertray2 and Stackertoptray2, and for 10, 9 it is missing.
    const Case cases[] = {
        {"stacker 1 then 2 adds the auto change", numbers({"9", "10"}), "Auto Stackertray Stackertray2 Autochange", false},
        {"stacker 2 then 1 does not", numbers({"10", "9"}), "Auto Stackertray2 Stackertray", false},
        {"auto change right after stacker 2", numbers({"9", "4", "10", "5"}),
         "Auto Stackertray Stackertoptray Stackertray2 Autochange Stackertoptray2", false},
        {"finisher trays and the external finisher", numbers({"6", "3", "16"}),
         "Auto D3finishertray D3finishertoptray Documentfinishing", true},
        {"unknown types add nothing", numbers({"2", "8", "12", "99"}), "Auto", false},
        {"no stacker list", Value(), "Auto", false},
        {"stacker list not an array", Value("9"), "Auto", false},
        {"entries of the wrong shape", Value(Array{"9", Array{Value(9)}, Array{}, Array{"16"}}), "Auto Documentfinishing",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Array out;
        IOTOptionUpdater::getOutputTrayArrayInput(out, c.stackers);
        EXPECT_EQ(keywords(out), c.expected);
        // Asked of the finished choices, not of the stacker list: type 16 is what puts
        // Documentfinishing among them.
        EXPECT_EQ(IOTOptionUpdater::isDocumentfinishing(out), c.documentFinishing);
    }
    // The keyword counts only as element 1 of a choice. A bare string, or an array with the word
    // as its single element, is no match.
    EXPECT_FALSE(IOTOptionUpdater::isDocumentfinishing(Array{"Documentfinishing", Array{"Documentfinishing"}}));
}

TEST(IOTOptionUpdater, CapabilityDictionary) {
    // Later pairs win; pairs of another size, a missing value or a name that is no
    // string are skipped; values keep their type.
    Value list = Array{
        Array{"true", "singleTop"},
        Array{"true", "doubleStitch", "extra"},
        Array{"false", "singleTop"},
        Array{"true"},
        Array{Value(), "quadPunch"},
        Array{"true", Value(5)},
        Value("zFold"),
        Array{Value(1), "offset"},
        Array{Value(true), "triFoldC"},
    };
    // singleTop is first "true" and then "false", so "false" remains. doubleStitch has three
    // elements, quadPunch has no value and 5 is no name, so none of them appears. The integer 1
    // and the boolean true are kept as they are; whether they count as enabled is decided later by
    // isEnableWithDictKeyArray.
    EXPECT_EQ(IOTOptionUpdater::convertArrayToDict(list),
              Value(Dict{{"singleTop", "false"}, {"offset", Value(1)}, {"triFoldC", Value(true)}}));
    // An empty array gives an empty dictionary, while anything that is not an array gives no
    // value. The difference matters to the finishing plan, which removes no keywords when there is
    // no dictionary.
    EXPECT_EQ(IOTOptionUpdater::convertArrayToDict(Array{}), Value(Dict{}));
    EXPECT_TRUE(IOTOptionUpdater::convertArrayToDict(Value()).isNone());
    EXPECT_TRUE(IOTOptionUpdater::convertArrayToDict(Value(Dict{{"true", "offset"}})).isNone());
}

// One enabled name is enough, and a capability is enabled only by the exact string "true". For a,
// missing, b the first is "false", the second is absent and the third decides the result.
TEST(IOTOptionUpdater, CapabilityTest) {
    struct Case {
        const char* name;
        Value dict;
        Array keys;
        bool expected;
    };
    // Holds near misses on purpose: other capitals, a trailing blank, a number and a boolean. A
    // looser comparison would switch on finishing that the device list does not declare in the
    // expected form.
    const Dict device{{"a", "false"}, {"b", "true"}, {"caps", "TRUE"}, {"one", Value(1)}, {"yes", Value(true)},
                      {"spaced", "true "}};
    const Case cases[] = {
        {"one name of several", device, Array{"a", "missing", "b"}, true},
        {"none true", device, Array{"a", "missing"}, false},
        {"capitals do not count", device, Array{"caps"}, false},
        {"the number 1 does not count", device, Array{"one"}, false},
        {"a boolean does not count", device, Array{"yes"}, false},
        {"the string exactly", device, Array{"spaced"}, false},
        {"names that are no strings are passed over", device, Array{Value(1), "b"}, true},
        {"empty name list", device, Array{}, false},
        {"empty dictionary", Dict{}, Array{"b"}, false},
        {"no dictionary", Value(), Array{"b"}, false},
        {"not a dictionary", Array{Array{"true", "b"}}, Array{"b"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IOTOptionUpdater::isEnableWithDictKeyArray(c.dict, c.keys), c.expected);
    }
}

// What the finishing groups do with a device list: per option whether it is shown and
// which keywords leave its pop-up.
std::string plans(const Value& deviceDict) {
    using Groups = void (*)(Array&, Array&);
    // The four getters share one signature, so each option goes through the same steps below. The
    // names in this table become the line heads of the expected texts.
    const std::pair<const char*, Groups> options[] = {
        {"staple", &IOTOptionUpdater::getStapleOptionsWithKeyDevicesKeyOptions},
        {"punch", &IOTOptionUpdater::getPunchOptionsWithKeyDevicesKeyOptions},
        {"fold", &IOTOptionUpdater::getFoldOptionsWithKeyDevicesKeyOptions},
        {"crease", &IOTOptionUpdater::getCreaseModeOptionsWithKeyDevicesKeyOptions},
    };
    std::string out;
    for (const auto& [name, groups] : options) {
        // The arrays start with leftovers of different lengths. A getter that appended instead of
        // replacing would return arrays of unequal size and fail the check below, which matters
        // because the two are read as parallel lists.
        Array keyDevices{"stale"}, keyOptions{"stale", "stale"};
        groups(keyDevices, keyOptions);
        EXPECT_EQ(keyDevices.size(), keyOptions.size()) << name;
        // Entry i of keyDevices holds the capabilities of a group and entry i of keyOptions its
        // keywords. A group without an enabled capability has its keywords removed, and the option
        // is available if at least one group is enabled.
        auto plan = IOTOptionUpdater::finishingPlanDeviceDictKeyDevicesKeyOptions(deviceDict, keyDevices, keyOptions);
        out += std::string(name) + (plan.available ? " shown" : " hidden");
        if (!plan.removedKeywords.empty()) out += " -" + keywords(plan.removedKeywords);
        out += "\n";
    }
    // Offset has a single set of capabilities and no keywords to trim, so the plain capability
    // test is enough.
    out += IOTOptionUpdater::isEnableWithDictKeyArray(deviceDict, IOTOptionUpdater::offsetKeyDevices()) ? "offset shown\n"
                                                                                                        : "offset hidden\n";
    out += std::string("predicates") + (IOTOptionUpdater::hasStapleForTCBMWithDevice(deviceDict) ? " saddle-staple" : "") +
           (IOTOptionUpdater::isFoldForTCBM(deviceDict) ? " saddle-fold" : "") + "\n";
    return out;
}

TEST(IOTOptionUpdater, FinishingGroups) {
    struct Case {
        const char* name;
        Value deviceList;
        const char* expected;
    };
    // In the first row singleBottom enables the corner group alone: the corner keywords are absent
    // from the removed ones, and all other staple groups are listed. The last row has no
    // dictionary, so every option is hidden but nothing is listed as removed.
    const Case cases[] = {
        {"only one corner capability", pairs({{"true", "singleBottom"}}),
         "staple shown -TopEdge BottomEdge LeftEdge RightEdge MixSizeEdge SaddleInside SaddleOutside Saddle TopCenter "
         "BottomCenter LeftCenter RightCenter TopEdge4 BottomEdge4 LeftEdge4 RightEdge4\n"
         "punch hidden -LeftHoles2 RightHoles2 TopHoles2 BottomHoles2 MixSizeHoles2 LeftHoles3 RightHoles3 TopHoles3 "
         "BottomHoles3 MixSizeHoles3 LeftHoles4 RightHoles4 TopHoles4 BottomHoles4 MixSizeHoles4 LeftHolesMulti "
         "RightHolesMulti TopHolesMulti BottomHolesMulti\n"
         "fold hidden -BifoldInside BifoldOutside Bifold ZfoldRightBind ZfoldLeftBind MixSizeZfold C_TrifoldInside "
         "C_TrifoldOutside Z_TrifoldInside Z_TrifoldOutside\n"
         "crease hidden -SaddleFold CTriFold ZTriFold ZFoldRightBind ZFoldLeftBind DoubleGateFold ParallelFold "
         "3LineAccordionFold 4LineAccordionFold 5LineAccordionFold Custom\n"
         "offset hidden\npredicates\n"},
        {"any capability of a group enables it",
         pairs({{"true", "usDoublePunch"}, {"true", "letterPunch"}, {"true", "saddleFoldStaple"},
                {"true", "saddleFoldNoStaple"}, {"true", "triFoldZ"}, {"true", "specifiedPositionCreaseAbility"},
                {"true", "offset"}}),
         "staple shown -TopLeftCorner TopRightCorner BottomLeftCorner BottomRightCorner MixSizeCorner TopEdge BottomEdge "
         "LeftEdge RightEdge MixSizeEdge TopCenter BottomCenter LeftCenter RightCenter TopEdge4 BottomEdge4 LeftEdge4 "
         "RightEdge4\n"
         "punch shown -LeftHoles3 RightHoles3 TopHoles3 BottomHoles3 MixSizeHoles3 LeftHoles4 RightHoles4 TopHoles4 "
         "BottomHoles4 MixSizeHoles4\n"
         "fold shown -ZfoldRightBind ZfoldLeftBind MixSizeZfold C_TrifoldInside C_TrifoldOutside\n"
         "crease shown -SaddleFold CTriFold ZTriFold ZFoldRightBind ZFoldLeftBind DoubleGateFold ParallelFold "
         "3LineAccordionFold 4LineAccordionFold 5LineAccordionFold\n"
         "offset shown\npredicates saddle-staple saddle-fold\n"},
        {"no device list", Value(), "staple hidden\npunch hidden\nfold hidden\ncrease hidden\noffset hidden\npredicates\n"},
    };
    // The lists go through convertArrayToDict first, so each row exercises the path from the raw
    // device list to the plan.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plans(IOTOptionUpdater::convertArrayToDict(c.deviceList)), c.expected);
    }
}

// A staple pop-up with one keyword of each staple group and one outside all groups.
constexpr const char* kStaplePopup = R"(<key>mainKeyword</key><string>StapleMode</string>
    <key>control_type</key><string>PopupButton</string><key>defchoice</key><string>None</string>
    <key>choices</key><array>
    <dict><key>choice</key><string>None</string><key>text</key><string>Off</string></dict>
    <dict><key>choice</key><string>TopLeftCorner</string><key>text</key><string>Top Left</string></dict>
    <dict><key>choice</key><string>MixSizeCorner</string><key>text</key><string>Corner</string></dict>
    <dict><key>choice</key><string>TopEdge</string><key>text</key><string>Edge</string></dict>
    <dict><key>choice</key><string>Saddle</string><key>text</key><string>Saddle</string></dict>
    <dict><key>choice</key><string>TopCenter</string><key>text</key><string>Center</string></dict>
    <dict><key>choice</key><string>TopEdge4</string><key>text</key><string>Four</string></dict>
    </array>)";

std::string popupKeywords(const TeskUI& ui) {
    // The button array stays empty until a pop-up has been trimmed or given new choices. Before
    // that, the choices have to be taken from the control's description, as done below, and the
    // description must contain a choices array.
    if (!ui.popupButtonArray().empty()) return keywords(ui.popupButtonArray());
    std::string out;  // never trimmed: the description's choices (separators have none)
    for (const Value& c : *ui.controlDictionary()["choices"].array()) {
        if (const std::string* choice = c["choice"].string()) out += (out.empty() ? "" : " ") + *choice;
    }
    return out;
}

TEST(IOTOptionUpdater, FinishingPopup) {
    struct Case {
        const char* name;
        Value deviceList;
        // Set before the update, to show that a value which is still offered survives the
        // trimming.
        const char* before;  // the value the control holds first
        bool shown;
        const char* items;
        const char* after;
    };
    // With singleTop alone the keywords of the edge, saddle, centre and four-staple groups go.
    // None belongs to no group and is therefore never removed. In the two hidden rows the items
    // and the value stay whole, because hiding does not trim; "TRUE" in capitals does not enable
    // anything.
    const Case cases[] = {
        {"only singleTop keeps the corners and the keywords outside all groups", pairs({{"true", "singleTop"}}),
         "TopLeftCorner", true, "None TopLeftCorner MixSizeCorner", "TopLeftCorner"},
        {"every group enabled removes nothing",
         pairs({{"true", "singleTop"}, {"true", "doubleStitch"}, {"true", "saddleFoldStaple"}, {"true", "singleStitch"},
                {"true", "quadStitch"}}),
         "Saddle", true, "None TopLeftCorner MixSizeCorner TopEdge Saddle TopCenter TopEdge4", "Saddle"},
        {"no staple capability true hides the control", pairs({{"false", "singleTop"}, {"TRUE", "doubleStitch"}}),
         "TopEdge", false, "None TopLeftCorner MixSizeCorner TopEdge Saddle TopCenter TopEdge4", "TopEdge"},
        {"no device list hides the control", Value(), "None", false,
         "None TopLeftCorner MixSizeCorner TopEdge Saddle TopCenter TopEdge4", "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ui = buildControl(plistDict(kStaplePopup));
        // Has to come before the update, since the last check of the loop compares the value the
        // control holds afterwards.
        ui->setStringValue(c.before);
        Array keyDevices, keyOptions;
        IOTOptionUpdater::getStapleOptionsWithKeyDevicesKeyOptions(keyDevices, keyOptions);
        Value deviceDict = IOTOptionUpdater::convertArrayToDict(c.deviceList);
        EXPECT_EQ(IOTOptionUpdater::updatePopupButtonComponentDeviceDictKeyDevicesKeyOptions(ui.get(), deviceDict,
                                                                                            keyDevices, keyOptions),
                  c.shown);
        EXPECT_EQ(ui->isHidden(), !c.shown);
        EXPECT_EQ(popupKeywords(*ui), c.items);
        EXPECT_EQ(ui->getStringValue(), c.after);
    }

    // A hidden control shows again once a group is enabled; no groups hide it.
    auto ui = buildControl(plistDict(kStaplePopup));
    Array keyDevices, keyOptions;
    IOTOptionUpdater::getStapleOptionsWithKeyDevicesKeyOptions(keyDevices, keyOptions);
    // Hides the control first, so that the next update has to bring it back.
    EXPECT_FALSE(IOTOptionUpdater::updatePopupButtonComponentDeviceDictKeyDevicesKeyOptions(ui.get(), Value(), keyDevices,
                                                                                           keyOptions));
    Value device = IOTOptionUpdater::convertArrayToDict(pairs({{"true", "quadStitch"}}));
    EXPECT_TRUE(IOTOptionUpdater::updatePopupButtonComponentDeviceDictKeyDevicesKeyOptions(ui.get(), device, keyDevices,
                                                                                          keyOptions));
    EXPECT_FALSE(ui->isHidden());
    // quadStitch enables only the group of TopEdge4, so that keyword is left together with None,
    // which is in no group.
    EXPECT_EQ(popupKeywords(*ui), "None TopEdge4");
    EXPECT_EQ(ui->getStringValue(), "None");
    // The device is the same as before, but without groups no capability can be enabled, so the
    // result is "not available".
    EXPECT_FALSE(IOTOptionUpdater::updatePopupButtonComponentDeviceDictKeyDevicesKeyOptions(ui.get(), device, Array{},
                                                                                           Array{}));
    EXPECT_TRUE(ui->isHidden());
    // A missing control must be accepted: the update answers false even though the device has an
    // enabled group.
    EXPECT_FALSE(IOTOptionUpdater::updatePopupButtonComponentDeviceDictKeyDevicesKeyOptions(nullptr, device, keyDevices,
                                                                                           keyOptions));
    // There is no result to check; the call passes if it returns at all with a null control.
    IOTOptionUpdater::updatePopupButtonComponentRemoveItems(nullptr, Array{"None"});
}

// A paper-source pop-up as the description file has it before the device is known.
constexpr const char* kInputSlotPopup = R"(<key>mainKeyword</key><string>QVInputSlot</string>
    <key>control_type</key><string>PopupButton</string><key>defchoice</key><string>AutoSelect</string>
    <key>choices</key><array>
    <dict><key>choice</key><string>AutoSelect</string><key>text</key><string>Auto</string></dict>
    <dict><key>choice</key><string>Tray1</string><key>text</key><string>Tray 1</string></dict>
    <dict><key>choice</key><string>Tray3</string><key>text</key><string>Tray 3</string></dict>
    </array>)";

TEST(IOTOptionUpdater, InputSlotControl) {
    struct Case {
        const char* name;
        std::optional<Dict> printOption;
        const char* before;
        const char* after;
    };
    // Tray2 is not among the choices of the description, so the first row can only succeed if the
    // new choices are in place when the print option is applied. In the second row the option
    // holds another key, and the value stays as if there were no option.
    const Case cases[] = {
        {"the print option wins", Dict{{"QVInputSlot", "Tray2"}}, "Tray1", "Tray2"},
        {"without the key the value stays", Dict{{"OutputTray", "Auto"}}, "Tray3", "Tray3"},
        {"without a print option the value stays", std::nullopt, "Tray1", "Tray1"},
    };
    // Feeder 1 is missing from the list, so Tray1 is inserted: the choices are AutoSelect, Tray1,
    // Tray3, Tray2, TrayStk.
    const Array choices = IOTOptionUpdater::mainPaneInputSlotArray(numbers({"3", "2"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ui = buildControl(plistDict(kInputSlotPopup));
        ui->setStringValue(c.before);
        // The print option belongs to the class, not to this control, and so has to be set before
        // the update that reads it.
        TeskUI::setUpdateWithPrintOption(c.printOption);
        IOTOptionUpdater::updateInputSlotTeskUIArray(ui.get(), choices);
        // Cleared at once, because the option would otherwise act on controls of later rows and
        // cases.
        TeskUI::setUpdateWithPrintOption(std::nullopt);
        EXPECT_EQ(popupKeywords(*ui), "AutoSelect Tray1 Tray3 Tray2 TrayStk");
        EXPECT_EQ(ui->getStringValue(), c.after);
    }
    // Without a control the call must simply return.
    IOTOptionUpdater::updateInputSlotTeskUIArray(nullptr, choices);
}

TEST(IOTOptionUpdater, SamplePrinter) {
    // The lists the sample printer carries, read through the device data channel, match
    // the property lists they were made from, and map as the main pane shows them.
    DeviceLists lists = readLists(kResources + "/Halden.ppd");
    // Compares the channel's result with the property list it was made from. If the sample lists
    // change, the PPD and the files in DeviceData have to change together.
    EXPECT_EQ(lists.feeders, PropertyList::readFile(kResources + "/DeviceData/FeederInfoList.plist"));
    EXPECT_EQ(lists.stackers, PropertyList::readFile(kResources + "/DeviceData/StackerInfoList.plist"));
    EXPECT_EQ(lists.devices, PropertyList::readFile(kResources + "/DeviceData/DeviceList.plist"));

    EXPECT_EQ(keywords(IOTOptionUpdater::mainPaneInputSlotArray(lists.feeders)),
              "AutoSelect Tray1 Tray2 Tray3 Tray4 Manual Tray6 Tray7 TrayStk");
    Array trays;
    IOTOptionUpdater::getOutputTrayArrayInput(trays, lists.stackers);
    // Autochange appears after Stackertray2, which shows that stacker 9 stands before stacker 10
    // in the sample list.
    EXPECT_EQ(keywords(trays), "Auto Stackertray Stackertoptray Stackertray2 Autochange Stackertoptray2 D3finishertray "
                               "D3finishertoptray");
    // "fold shown" without keywords means that each fold group has an enabled capability. Crease
    // is the only hidden option, so all of its keywords are listed as removed.
    EXPECT_EQ(plans(IOTOptionUpdater::convertArrayToDict(lists.devices)),
              "staple shown -TopCenter BottomCenter LeftCenter RightCenter TopEdge4 BottomEdge4 LeftEdge4 RightEdge4\n"
              "punch shown -LeftHoles3 RightHoles3 TopHoles3 BottomHoles3 MixSizeHoles3 LeftHolesMulti RightHolesMulti "
              "TopHolesMulti BottomHolesMulti\n"
              "fold shown\n"
              "crease hidden -SaddleFold CTriFold ZTriFold ZFoldRightBind ZFoldLeftBind DoubleGateFold ParallelFold "
              "3LineAccordionFold 4LineAccordionFold 5LineAccordionFold Custom\n"
              "offset shown\npredicates saddle-staple saddle-fold\n");
}

TEST(IOTOptionUpdater, MalformedLists) {
    // A printer whose lists have the wrong shape (tests/data/iot/malformed/): the feeder
    // list is a dictionary, the stacker and device lists mix good and bad entries.
    DeviceLists lists = readLists(kIotData + "/malformed.ppd");
    // Makes sure the next check really tests a dictionary in place of the feeder list. It must
    // give the same choices as a missing list: AutoSelect, the inserted Tray1 and TrayStk.
    ASSERT_TRUE(lists.feeders.isDict());
    EXPECT_EQ(keywords(IOTOptionUpdater::mainPaneInputSlotArray(lists.feeders)), "AutoSelect Tray1 TrayStk");
    Array trays;
    IOTOptionUpdater::getOutputTrayArrayInput(trays, lists.stackers);
    // Good entries are used in their order and bad ones add nothing. Stackertray2 comes before
    // Stackertray here, so there is no Autochange.
    EXPECT_EQ(keywords(trays), "Auto Documentfinishing Stackertray2 Stackertray");
    // The device list is still an array, so a dictionary exists: hidden options list all their
    // keywords, unlike the case without a device list, where nothing is removed.
    EXPECT_EQ(plans(IOTOptionUpdater::convertArrayToDict(lists.devices)),
              "staple hidden -TopLeftCorner TopRightCorner BottomLeftCorner BottomRightCorner MixSizeCorner TopEdge "
              "BottomEdge LeftEdge RightEdge MixSizeEdge SaddleInside SaddleOutside Saddle TopCenter BottomCenter "
              "LeftCenter RightCenter TopEdge4 BottomEdge4 LeftEdge4 RightEdge4\n"
              "punch hidden -LeftHoles2 RightHoles2 TopHoles2 BottomHoles2 MixSizeHoles2 LeftHoles3 RightHoles3 "
              "TopHoles3 BottomHoles3 MixSizeHoles3 LeftHoles4 RightHoles4 TopHoles4 BottomHoles4 MixSizeHoles4 "
              "LeftHolesMulti RightHolesMulti TopHolesMulti BottomHolesMulti\n"
              "fold shown -BifoldInside BifoldOutside Bifold C_TrifoldInside C_TrifoldOutside Z_TrifoldInside "
              "Z_TrifoldOutside\n"
              "crease hidden -SaddleFold CTriFold ZTriFold ZFoldRightBind ZFoldLeftBind DoubleGateFold ParallelFold "
              "3LineAccordionFold 4LineAccordionFold 5LineAccordionFold Custom\n"
              "offset shown\npredicates\n");
}

TEST(IOTOptionUpdater, SampleDescriptionFinishing) {
    // The finishing pop-ups of the sample UI description file use the keywords of the
    // groups: the sample printer keeps them whole, a smaller finisher trims them.
    auto file = std::make_shared<const Dict>(*PropertyList::readFile(kResources + "/UISetting.plist").dict());
    struct Case {
        const char* key;
        void (*groups)(Array&, Array&);
        Value deviceList;
        const char* items;
    };
    const Value sample = readLists(kResources + "/Halden.ppd").devices;
    // Has one capability for staples, one for folding and one for punching. triplePunch has no
    // effect below, because neither of the two pop-ups offers punch keywords.
    const Value small = pairs({{"true", "doubleStitch"}, {"true", "zFold"}, {"true", "triplePunch"}});
    // The sample printer leaves both pop-ups whole. With the smaller list, StapleMode loses
    // TopLeftCorner because no corner capability is enabled, and Fold loses BifoldInside because
    // only zFold is there. None stays in each row.
    const Case cases[] = {
        {"StapleMode", &IOTOptionUpdater::getStapleOptionsWithKeyDevicesKeyOptions, sample, "None TopLeftCorner LeftEdge"},
        {"StapleMode", &IOTOptionUpdater::getStapleOptionsWithKeyDevicesKeyOptions, small, "None LeftEdge"},
        {"Fold", &IOTOptionUpdater::getFoldOptionsWithKeyDevicesKeyOptions, sample, "None BifoldInside ZfoldRightBind"},
        {"Fold", &IOTOptionUpdater::getFoldOptionsWithKeyDevicesKeyOptions, small, "None ZfoldRightBind"},
    };
    for (const Case& c : cases) {
        // The device list is compared with the sample only to label the trace, since two rows
        // share each key.
        SCOPED_TRACE(c.key + std::string(c.deviceList == sample ? " sample" : " small"));
        // Points into the dictionary owned by file, which lives to the end of the case, so the
        // pointer remains valid while the control is built.
        const Dict* description = (*file)[c.key].dict();
        ASSERT_TRUE(description);
        auto control = buildControl(*description, ui::Rect(0, 0, 400, 120), file);
        Array keyDevices, keyOptions;
        c.groups(keyDevices, keyOptions);
        EXPECT_TRUE(IOTOptionUpdater::updatePopupButtonComponentDeviceDictKeyDevicesKeyOptions(
            control.get(), IOTOptionUpdater::convertArrayToDict(c.deviceList), keyDevices, keyOptions));
        EXPECT_EQ(popupKeywords(*control), c.items);
        // No value was set, so this is the control's starting value, and trimming must not change
        // it.
        EXPECT_EQ(control->getStringValue(), "None");
    }
}

TEST(IOTOptionUpdater, TitlesTranslated) {
    // Every title key of the tables has an English and a Japanese entry in the "UI" table.
    // The tray-option table has every input-slot title (only keywords differ).
    Dict inputSlots, outputTrays;
    // The interposer is requested so that its title is checked too. Passing false for isInputSlot
    // changes keywords only, so the titles gathered here also cover the input-slot table.
    IOTOptionUpdater::getInputSlotDictIsInputSlotHasTrayInterposer(inputSlots, false, true);
    IOTOptionUpdater::getOutputTrayDict(outputTrays);
    std::vector<std::string> keys;
    for (const Dict* d : {&inputSlots, &outputTrays}) {
        // The tables map a number to a [title, keyword] choice, and element 0 is the title used as
        // key into the string table. A title that occurs twice is simply checked twice.
        for (const auto& [number, c] : *d) keys.push_back(c[0].stringOr());
    }
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        Value table = PropertyList::readFile(kResources + "/" + language + ".lproj/UI.strings");
        ASSERT_TRUE(table.isDict());
        for (const std::string& key : keys) {
            const std::string* text = table[key].string();
            // A key that is absent, or whose entry is no string, gives a null pointer, so that is
            // tested before the text itself. An empty translation also fails, as the pop-up would
            // show a blank item.
            EXPECT_TRUE(text && !text->empty()) << key;
        }
    }
}

}  // namespace
}  // namespace halden
