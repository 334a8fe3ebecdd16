// ConvertTable: the rules of one convert table, by which the canonical print option
// dictionary (main keyword -> option keyword) and the input-manager form of favourite
// files (tag key -> tag value) convert into each other.
//
// The table is a dictionary from main keyword to an entry:
//   "tagKey"        string  the tag key of the option (an entry without one takes no part)
//   "items"         array   {"optionKeyword", "tagValue"} pairs; an option keyword ending
//                           in "%d" is a numbered pattern whose tag value is an offset
//   "tagValueType"  string  "Boolean": tag value 1 for true, 0 for false
//   "magnification" number  tag value = option keyword x magnification (decimal)
//   "format"        string  number-format pattern printing tag values back (PPD direction)
// A table or entry of another shape converts nothing; no input makes a conversion fail.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/Value.h"

namespace halden {

class ConvertTable {
public:
    // Any value: one that is no dictionary is an empty table.
    explicit ConvertTable(Value table);

    // Input-manager form of a canonical dictionary: every main keyword with an entry and a
    // tag value becomes tag key -> tag value, in the order of the input; others are dropped.
    Dict toInputMgrFormat(const Dict& dict) const;
    // Canonical form of an input-manager dictionary: every tag key whose entry yields an
    // option keyword, then the fixed rules for colour correction and saved files.
    Dict toPpdKeywordFormat(const Dict& dict) const;

    // The tag value of one option keyword by mainKeyword's entry; none when no rule gives one.
    Value inputMgrTagValue(const std::string& mainKeyword, const Value& optionKeyword) const;
    // The option keyword of one tag value by mainKeyword's entry (yen signs already turned
    // into backslashes); none when no rule gives one.
    Value optionKeyword(const std::string& mainKeyword, const Value& tagValue) const;
    // The main keyword whose entry carries tagKey (the first in table order); nullopt when none.
    std::optional<std::string> findMainKeyword(const std::string& tagKey) const;

private:
    const Dict* entry(const std::string& mainKeyword) const;

    Value table_;
    std::unordered_map<std::string, std::string> mainKeywordByTag_;
};

namespace detail {
// True for a string equal to "True" in any letter case; any other value by its own
// boolean value.
bool boolValueIfString(const Value& value);
}  // namespace detail

}  // namespace halden
