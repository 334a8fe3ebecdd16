// IOTOptionUpdater, paper sources and output trays: the input-slot table, the output-tray
// table with its destination types, and the choices built from the feeder and stacker
// lists.
#include "PanePlugIns/SpoolOptions/IOTOptionUpdater.h"

#include <string_view>

#include "controls/TeskUI.h"

namespace halden {
namespace {

// The input-slot table, keyed by the tray number the feeder list uses. Tray 0 and the
// bypass tray (5) have their own keywords when the choices are for the tray option of a
// pane rather than for the input slot itself; the other rows use one keyword for both.
// There is no tray number 6, 10 or 13: number 7 is the keyword "Tray6". The interposer
// (9) is offered only when asked for. The title keys are the lookup keys of the "UI"
// string table.
struct InputSlotRow {
    const char* tray;
    const char* titleKey;
    const char* inputSlotKeyword;
    const char* trayKeyword;  // null: the same as inputSlotKeyword
    bool interposer = false;
};
constexpr InputSlotRow kInputSlotTable[] = {
    {"0", "自動選択", "AutoSelect", "TrayAuto"},
    {"5", "手差しトレイ", "Manual", "TrayMSI"},
    {"1", "トレイ1", "Tray1", nullptr},
    {"2", "トレイ2", "Tray2", nullptr},
    {"3", "トレイ3", "Tray3", nullptr},
    {"4", "トレイ4", "Tray4", nullptr},
    {"7", "トレイ6", "Tray6", nullptr},
    {"8", "トレイ7", "Tray7", nullptr},
    {"11", "トレイ8", "Tray8", nullptr},
    {"12", "トレイ9", "Tray9", nullptr},
    {"14", "トレイA1_1", "TrayA1_1", nullptr},
    {"15", "トレイA1_2", "TrayA1_2", nullptr},
    {"16", "トレイA2_1", "TrayA2_1", nullptr},
    {"17", "トレイA2_2", "TrayA2_2", nullptr},
    {"9", "インターポーザー", "TrayInterposer", nullptr, true},
    {"20", "ジョブ設定を使用", "TrayJobSameTray", nullptr},
    {"25", "メディア", "TrayStk", nullptr},
    {"27", "システム設定に従う", "TraySystemSetting", nullptr},
};

// The tray that always comes first unless the feeder list names it.
constexpr const char* kFirstTray = "1";

// The output-tray table, keyed by output tray number, with the stacker list's
// destination type that maps to each tray. "Auto" (2) is always offered first and has no
// destination type; "Autochange" (9), switching between the two stackers, is offered when
// stacker 1 is followed by stacker 2 in the list.
struct OutputTrayRow {
    const char* destinationType;  // null: no stacker maps here
    const char* tray;
    const char* titleKey;
    const char* keyword;
};
constexpr OutputTrayRow kOutputTrayTable[] = {
    {nullptr, "2", "自動選択", "Auto"},
    {"9", "6", "スタッカートレイ", "Stackertray"},
    {"10", "8", "スタッカートレイ2", "Stackertray2"},
    {nullptr, "9", "スタッカートレイ(自動切替え)", "Autochange"},
    {"16", "12", "外部フィニッシャー", "Documentfinishing"},
    {"4", "13", "スタッカー排出トレイ", "Stackertoptray"},
    {"6", "14", "フィニッシャートレイ", "D3finishertray"},
    {"3", "15", "フィニッシャー排出トレイ", "D3finishertoptray"},
    {"5", "16", "スタッカー排出トレイ2", "Stackertoptray2"},
};

constexpr const char* kAutoOutputTray = "2";
constexpr const char* kAutochangeOutputTray = "9";
constexpr const char* kStacker1Type = "9";
constexpr const char* kStacker2Type = "10";

Value choice(const char* titleKey, const char* keyword) { return Array{Value(titleKey), Value(keyword)}; }

// Element 0 of a list entry when the entry is an array whose element 0 is a string.
const std::string* leadingString(const Value& entry) {
    const Array* a = entry.array();
    if (!a || a->empty()) return nullptr;
    return (*a)[0].string();
}

// Appends the row of key (a string) when the table has one.
void appendRow(Array& array, const Dict& table, const Value& key) {
    const std::string* k = key.string();
    if (!k) return;
    if (const Value* row = table.find(*k)) array.push_back(*row);
}

bool namesTray(const Array& feeders, std::string_view tray) {
    for (const Value& entry : feeders) {
        const std::string* number = leadingString(entry);
        if (number && *number == tray) return true;
    }
    return false;
}

}  // namespace

// --- Paper sources --------------------------------------------------------------------------

void IOTOptionUpdater::getInputSlotDictIsInputSlotHasTrayInterposer(Dict& dict, bool isInputSlot,
                                                                     bool hasTrayInterposer) {
    for (const InputSlotRow& row : kInputSlotTable) {
        if (row.interposer && !hasTrayInterposer) continue;
        const char* keyword = !isInputSlot && row.trayKeyword ? row.trayKeyword : row.inputSlotKeyword;
        dict.set(row.tray, choice(row.titleKey, keyword));
    }
}

void IOTOptionUpdater::getInputSlotArrayInputPreKeySuffKeyIsInputSlotHasTrayInterposer(
    Array& array, const Value& input, const Array& preKey, const Array& suffKey, bool isInputSlot,
    bool hasTrayInterposer) {
    Dict table;
    getInputSlotDictIsInputSlotHasTrayInterposer(table, isInputSlot, hasTrayInterposer);
    static const Array kNoFeeders;
    const Array& feeders = input.array() ? *input.array() : kNoFeeders;

    for (const Value& key : preKey) appendRow(array, table, key);
    // Tray 1 is always offered: in feeder order when the device names it, else here.
    if (!namesTray(feeders, kFirstTray)) appendRow(array, table, Value(kFirstTray));
    for (const Value& entry : feeders) {
        if (const std::string* number = leadingString(entry)) appendRow(array, table, Value(*number));
    }
    for (const Value& key : suffKey) appendRow(array, table, key);
}

void IOTOptionUpdater::getInputSlotArrayInputPreKeySuffKeyHasTrayInterposer(Array& array, const Value& input,
                                                                            const Array& preKey,
                                                                            const Array& suffKey,
                                                                            bool hasTrayInterposer) {
    getInputSlotArrayInputPreKeySuffKeyIsInputSlotHasTrayInterposer(array, input, preKey, suffKey, false,
                                                                     hasTrayInterposer);
}

Array IOTOptionUpdater::mainPaneInputSlotArray(const Value& feederList) {
    Array array;
    getInputSlotArrayInputPreKeySuffKeyIsInputSlotHasTrayInterposer(array, feederList, Array{"0"}, Array{"25"}, true,
                                                                     false);
    return array;
}

void IOTOptionUpdater::updateInputSlotTeskUIArray(TeskUI* ui, const Array& array) {
    if (!ui) return;
    auto remembered = ui->getStringValue();
    ui->setPopupButtonArray(array);
    if (ui->updateWithPrintOption()) return;
    if (remembered) {
        ui->setStringValue(remembered);
        return;
    }
    ui->setDefault();
}

// --- Output trays ---------------------------------------------------------------------------

void IOTOptionUpdater::getOutputTrayDict(Dict& dict) {
    for (const OutputTrayRow& row : kOutputTrayTable) dict.set(row.tray, choice(row.titleKey, row.keyword));
}

void IOTOptionUpdater::getDstTypeMap(Dict& dict) {
    for (const OutputTrayRow& row : kOutputTrayTable) {
        if (row.destinationType) dict.set(row.destinationType, Value(row.tray));
    }
}

void IOTOptionUpdater::getOutputTrayArrayInput(Array& array, const Value& input) {
    Dict trays;
    Dict destinations;
    getOutputTrayDict(trays);
    getDstTypeMap(destinations);

    appendRow(array, trays, Value(kAutoOutputTray));
    const Array* stackers = input.array();
    if (!stackers) return;
    bool stacker1Seen = false;
    for (const Value& entry : *stackers) {
        const std::string* type = leadingString(entry);
        if (!type) continue;
        const Value* tray = destinations.find(*type);
        if (!tray) continue;
        appendRow(array, trays, *tray);
        if (*type == kStacker1Type) stacker1Seen = true;
        if (*type == kStacker2Type && stacker1Seen) appendRow(array, trays, Value(kAutochangeOutputTray));
    }
}

bool IOTOptionUpdater::isDocumentfinishing(const Array& outputTrayChoices) {
    for (const Value& c : outputTrayChoices) {
        const std::string* keyword = c[1].string();
        if (keyword && *keyword == "Documentfinishing") return true;
    }
    return false;
}

}  // namespace halden
