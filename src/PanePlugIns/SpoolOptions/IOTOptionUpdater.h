// IOTOptionUpdater: the device capability mapping. Turns the device lists that the
// printer's PPD carries (feeders, stackers, finishing capabilities) into the choices of
// the tray, output and finishing pop-ups, and holds the fixed tables that relate the
// device's tray, destination and capability names to the option keywords of the UI
// description file.
//
// A choice is a pair [title key, option keyword] (an Array of two strings), the form the
// declarative pop-up takes in setPopupButtonArray; the title key is looked up in the
// "UI" string table of the control's bundle.
//
// The class has no state: every operation works on its arguments only. The device lists
// come in as the Values the device data channel answers (none when absent); a list that
// is not an array, or an entry of the wrong shape, gives fewer choices, never an error.
//
//   IOTOptionUpdater.cpp           - input-slot and output-tray tables and choices
//   IOTOptionUpdaterFinishing.cpp  - capability dictionary, finishing groups, hiding
#pragma once

#include "platform/Value.h"

namespace halden {

class TeskUI;

class IOTOptionUpdater {
public:
    IOTOptionUpdater() = delete;

    // --- Paper sources -----------------------------------------------------------------

    // getInputSlotDict:isInputSlot:hasTrayInterposer:
    //
    // Fills dict with the input-slot table: tray number -> choice. Tray numbers "0" and
    // "5" answer the input-slot keywords ("AutoSelect", "Manual") when isInputSlot, the
    // tray-option keywords ("TrayAuto", "TrayMSI") otherwise; the interposer ("9") is
    // there only with hasTrayInterposer. Existing entries of dict are kept unless a tray
    // number replaces them.
    static void getInputSlotDictIsInputSlotHasTrayInterposer(Dict& dict, bool isInputSlot, bool hasTrayInterposer);

    // getInputSlotArray:input:preKey:suffKey:isInputSlot:hasTrayInterposer:
    //
    // Appends to array the choices for the feeder list input (array of arrays whose
    // element 0 is the tray number as a string; none or any other value for no list):
    // the rows of the prefix keys, then "Tray1" unless the list names tray "1" (which
    // then comes in list order), then one row per feeder in list order, then the rows
    // of the suffix keys. Tray numbers without a row for the flags are skipped.
    static void getInputSlotArrayInputPreKeySuffKeyIsInputSlotHasTrayInterposer(Array& array, const Value& input,
                                                                               const Array& preKey, const Array& suffKey,
                                                                               bool isInputSlot, bool hasTrayInterposer);
    // getInputSlotArray:input:preKey:suffKey:hasTrayInterposer: the same for a tray
    // option (isInputSlot NO).
    static void getInputSlotArrayInputPreKeySuffKeyHasTrayInterposer(Array& array, const Value& input,
                                                                    const Array& preKey, const Array& suffKey,
                                                                    bool hasTrayInterposer);

    // The main pane's paper sources for the feeder list: prefix "0", suffix "25", input
    // slot, no interposer ("AutoSelect", the trays, "TrayStk").
    static Array mainPaneInputSlotArray(const Value& feederList);

    // updateInputSlotTeskUI:array:
    //
    // Gives the pop-up ui the choices and selects again: the value of the print option
    // snapshot when it has one for the control, else the value the control had before,
    // else its default. Does nothing without a control.
    static void updateInputSlotTeskUIArray(TeskUI* ui, const Array& array);

    // --- Output trays ------------------------------------------------------------------

    // getOutputTrayDict: fills dict with the output-tray table, tray number -> choice.
    static void getOutputTrayDict(Dict& dict);
    // getDstTypeMap: fills dict with the stacker destination type -> tray number map.
    static void getDstTypeMap(Dict& dict);

    // getOutputTrayArray:input:
    //
    // Appends to array "Auto", then one choice per stacker of the stacker list input
    // (array of arrays whose element 0 is the destination type as a string) whose type
    // the destination map knows, in list order; "Autochange" follows "Stackertray2" when
    // stacker 1 (type "9") came before stacker 2 (type "10").
    static void getOutputTrayArrayInput(Array& array, const Value& input);

    // --- Finishing ---------------------------------------------------------------------

    // convertArrayToDict:
    //
    // The capability dictionary of a device list (array of [value, capability name]
    // pairs): name -> value, later pairs overwriting earlier ones. Entries that are not
    // arrays of exactly two elements, or whose name is no string, are skipped. Answers
    // none when list is no array (no device list), else a Dict (possibly empty).
    static Value convertArrayToDict(const Value& list);

    // isEnableWithDict:keyArray:
    //
    // Whether one of the capability names in keyArray has the value "true" (the string,
    // exactly) in dict. NO for a missing or empty dictionary or name list.
    static bool isEnableWithDictKeyArray(const Value& dict, const Array& keyArray);

    // get{Staple,Punch,Fold,CreaseMode}OptionsWithKeyDevices:keyOptions:
    //
    // Empty both arrays, then append the option's finishing groups in order: keyDevices
    // gets each group's capability names (an Array of strings), keyOptions the option
    // keywords that depend on it, so that entry i of one belongs to entry i of the other.
    static void getStapleOptionsWithKeyDevicesKeyOptions(Array& keyDevices, Array& keyOptions);
    static void getPunchOptionsWithKeyDevicesKeyOptions(Array& keyDevices, Array& keyOptions);
    static void getFoldOptionsWithKeyDevicesKeyOptions(Array& keyDevices, Array& keyOptions);
    static void getCreaseModeOptionsWithKeyDevicesKeyOptions(Array& keyDevices, Array& keyOptions);

    // The capability the offset option depends on.
    static const Array& offsetKeyDevices();

    // What the finishing groups make of one option: whether any group is enabled, and
    // the keywords of the groups that are not (in group order). A missing or non-dict
    // deviceDict, or no groups, makes the option unavailable.
    struct FinishingPlan {
        bool available = false;
        Array removedKeywords;
    };
    static FinishingPlan finishingPlanDeviceDictKeyDevicesKeyOptions(const Value& deviceDict, const Array& keyDevices,
                                                                     const Array& keyOptions);

    // updatePopupButtonComponent:deviceDict:keyDevices:keyOptions:
    //
    // Shows the finishing control ui when one of its groups is enabled in deviceDict and
    // removes the keywords of the groups that are not; hides it when none is enabled,
    // when deviceDict is missing or when there are no groups. Answers whether the
    // control is shown (NO without a control).
    static bool updatePopupButtonComponentDeviceDictKeyDevicesKeyOptions(TeskUI* ui, const Value& deviceDict,
                                                                       const Array& keyDevices, const Array& keyOptions);

    // updatePopupButtonComponent:removeItems:
    //
    // Removes the choices with these keywords from the pop-up ui and writes its value
    // again (its default when it had none). Nothing happens for an empty list or no
    // control.
    static void updatePopupButtonComponentRemoveItems(TeskUI* ui, const Array& keywords);

    // --- Predicates offered to the option panes ---------------------------------------

    // hasStapleForTCBMWithDevice: "saddleFoldStaple" is "true" in the capability dict.
    static bool hasStapleForTCBMWithDevice(const Value& deviceDict);
    // isFoldForTCBM: "saddleFoldNoStaple" is "true" in the capability dict.
    static bool isFoldForTCBM(const Value& deviceDict);
    // isDocumentfinishing: one of the output-tray choices has the keyword
    // "Documentfinishing".
    static bool isDocumentfinishing(const Array& outputTrayChoices);
};

}  // namespace halden
