/*
 * Converts print option dictionaries through a ConvertTable built for each call from whatever the
 * installed source answers, and joins or splits options whose keyword and value both use "_" as
 * separator. Until a source is installed, the two dictionary conversions answer an empty Dict. The
 * free functions at the end add null handling and forward to the class.
 */
#include "options/PrintOptionConverter.h"

#include <utility>
#include <vector>

#include "options/ConvertTable.h"

namespace halden {

namespace {

PrintOptionConverter::TableSource& tableSource() {
    static PrintOptionConverter::TableSource source;
    return source;
}

// Keeps empty parts, so the result has one part more than the text has underscores: "A__B" gives
// "A", "" and "B", and an empty text gives one empty part.
std::vector<std::string> splitAtUnderscore(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('_', start)) != std::string::npos; start = at + 1) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

PrintOptionConverter& PrintOptionConverter::sharedInstance() {
    static PrintOptionConverter instance;
    return instance;
}

PrintOptionConverter::TableSource PrintOptionConverter::setConvertTableSource(TableSource source) {
    return std::exchange(tableSource(), std::move(source));
}

Value PrintOptionConverter::convertTable() const {
    auto& source = tableSource();
    if (!source) return {};
    Value table = source();
    // A source answer that is no dictionary counts as a missing table.
    return table.isDict() ? table : Value();
}

Dict PrintOptionConverter::toInputMgrFormat(const Dict& dict) const {
    Value table = convertTable();
    if (table.isNone()) return {};
    return ConvertTable(std::move(table)).toInputMgrFormat(dict);
}

Dict PrintOptionConverter::toPpdKeywordFormat(const Dict& dict) const {
    Value table = convertTable();
    if (table.isNone()) return {};
    return ConvertTable(std::move(table)).toPpdKeywordFormat(dict);
}

Value PrintOptionConverter::inputMgrTagValueOptionKeywod(const std::string& mainKeyword,
                                                         const Value& optionKeyword) const {
    return ConvertTable(convertTable()).inputMgrTagValue(mainKeyword, optionKeyword);
}

void PrintOptionConverter::joinKeywordJoinedMainKeyword(Dict& dict, const std::string& joinedMainKeyword) {
    std::vector<std::string> components = splitAtUnderscore(joinedMainKeyword);
    std::string joined;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Value* value = dict.find(components[i]);
        // Nothing has been changed yet, so leaving here or below keeps the components as they
        // were.
        if (!value || value->isNone()) return;
        std::string text = value->isString() ? *value->string() : (value->boolValue() ? "True" : "False");
        if (text.empty()) return;
        joined += (i == 0 ? "" : "_") + text;
    }
    // Removal comes before the set: for a keyword without "_" the only component is the joined key
    // itself, and the new value would be lost.
    for (auto& component : components) dict.remove(component);
    dict.set(joinedMainKeyword, joined);
}

void PrintOptionConverter::splitKeywordJoinedMainKeyword(Dict& dict, const std::string& joinedMainKeyword) {
    const Value* value = dict.find(joinedMainKeyword);
    if (!value || !value->isString() || value->string()->empty()) return;
    std::vector<std::string> components = splitAtUnderscore(joinedMainKeyword);
    std::vector<std::string> parts = splitAtUnderscore(*value->string());
    // With two components, "Plain_False" is split, while "A_B_False" gives three parts and stays
    // joined.
    if (components.size() != parts.size()) return;
    // value points into dict, so its text had to be copied into parts before this removal.
    dict.remove(joinedMainKeyword);
    for (std::size_t i = 0; i < components.size(); ++i) dict.set(components[i], parts[i]);
}

std::optional<Dict> ToPpdKeywordFormat(const Dict* dict) {
    // Null gives nullopt, which callers can tell from the empty Dict of a missing table.
    if (!dict) return std::nullopt;
    return PrintOptionConverter::sharedInstance().toPpdKeywordFormat(*dict);
}

std::optional<Dict> ToInputMgrFormat(const Dict* dict) {
    if (!dict) return std::nullopt;
    return PrintOptionConverter::sharedInstance().toInputMgrFormat(*dict);
}

void ConvertToInternalPpdKeyword(Dict* dict) {
    if (dict) PrintOptionConverter::convertToInternalPpdKeyword(*dict);
}

void ConvertToCanonicalPpdKeyword(Dict* dict) {
    // The internal conversion decodes passwords and converts custom lengths unconditionally; true
    // makes this call reverse those steps too.
    if (dict) PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(*dict, true);
}

}  // namespace halden
