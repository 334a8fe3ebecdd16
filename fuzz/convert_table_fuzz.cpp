// Feeds convert tables of any shape, and dictionaries to convert, to both table
// conversions, then converts every answer back again.
//
// Input: a property list, XML or binary. A dictionary with a "table" key supplies the
// table there and the dictionaries to convert under "canonical" and "inputMgr"; any other
// value is the table itself. Either way, each entry of the table also contributes its own
// option keywords, tag values and format pattern as inputs, so that mutated tables meet
// matching values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "options/ConvertTable.h"
#include "platform/PropertyList.h"

namespace {

using halden::ConvertTable;
using halden::Dict;
using halden::Value;

void addInputsOfTable(const Value& table, Dict& canonical, Dict& inputMgr) {
    auto* dict = table.dict();
    if (!dict) return;
    for (auto& [mainKeyword, entry] : *dict) {
        const Value& tagKey = entry["tagKey"];
        if (auto* items = entry["items"].array()) {
            for (auto& item : *items) {
                if (!item["optionKeyword"].isNone()) canonical.set(mainKeyword, item["optionKeyword"]);
                if (tagKey.isString()) inputMgr.set(*tagKey.string(), item["tagValue"]);
            }
        }
        if (!entry["format"].isNone()) canonical.set(mainKeyword + "#", entry["format"]);
        if (tagKey.isString() && !inputMgr.contains(*tagKey.string())) inputMgr.set(*tagKey.string(), entry["magnification"]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Value input = halden::PropertyList::parse(bytes);
    bool structured = input.isDict() && input.dict()->contains("table");
    Value table = structured ? input["table"] : input;
    Dict canonical = structured && input["canonical"].isDict() ? *input["canonical"].dict() : Dict();
    Dict inputMgr = structured && input["inputMgr"].isDict() ? *input["inputMgr"].dict() : Dict();
    addInputsOfTable(table, canonical, inputMgr);
    inputMgr.set("CL_RGBMD", inputMgr.get("CL_RGBMD").isNone() ? Value(3) : inputMgr.get("CL_RGBMD"));

    ConvertTable converter(table);
    Dict toInputMgr = converter.toInputMgrFormat(canonical);
    Dict toPpd = converter.toPpdKeywordFormat(inputMgr);
    converter.toPpdKeywordFormat(toInputMgr);
    converter.toInputMgrFormat(toPpd);
    return 0;
}
