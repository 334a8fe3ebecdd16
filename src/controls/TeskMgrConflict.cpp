// TeskMgr: value patterns, conflict info and the two conflict searches.
//
// A conflict table maps a value pattern of the changed control to a node; a node maps
// other main keywords to (pattern of that keyword's value -> branch). A branch either
// ends the search ("restore" in conflict tables, only "title"/"message" in unrestorable
// ones) or is itself a node whose conditions must hold too (a chain of AND).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "controls/RulePattern.h"
#include "controls/TeskMgr.h"

namespace halden {
namespace {

// Nesting of AND chains followed at most; deeper nodes find nothing.
constexpr int kMaxNodeDepth = 64;

// A decimal text read as the platform reads it: leading blanks, an optional sign, digits
// with an optional fraction and exponent; anything else reads as 0.
double decimalValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t j = i;
    auto digits = [&] {
        std::size_t from = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        return j > from;
    };
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    bool whole = digits();
    bool fraction = false;
    if (j < text.size() && text[j] == '.') {
        ++j;
        fraction = digits();
    }
    if (!whole && !fraction) return 0;
    std::size_t end = j;
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        ++j;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (digits()) end = j;
    }
    return std::strtod(text.substr(i, end - i).c_str(), nullptr);
}

bool isTitleOrMessage(const std::string& key) { return key == "title" || key == "message"; }

// The branch of the first pattern that matches value, with its match kind and threshold
// text; a null branch when none matches. skipTitleOrMessage passes over the "title" and
// "message" entries of unrestorable tables.
struct Match {
    const Value* branch = nullptr;
    long kind = kConflictMatchNone;
    std::string threshold;
};
Match firstMatchingBranch(const Dict& patterns, const std::optional<std::string>& value, bool skipTitleOrMessage) {
    for (const auto& [pattern, b] : patterns) {
        if (skipTitleOrMessage && isTitleOrMessage(pattern)) continue;
        long kind = TeskMgr::conflictedTypeValue(pattern, value);
        if (kind != kConflictMatchNone) return Match{&b, kind, TeskMgr::conflictedValueValue(pattern, value)};
    }
    return Match{};
}

template <typename T>
void appendOnce(std::vector<T>& list, const T& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

ConflictInfo emptyInfo(long kindSelf, const std::string& thresholdSelf) {
    ConflictInfo info;
    info.conflictedTypeSelf = kindSelf;
    info.conflictedValueSelf = thresholdSelf;
    return info;
}

void addConflicted(ConflictInfo& info, const std::string& key, long kind, const std::string& threshold) {
    if (contains(info.conflictedKeyList, key)) return;
    info.conflictedKeyList.push_back(key);
    info.conflictedTypeOthersDict[key] = kind;
    info.conflictedValueOthersDict[key] = threshold;
}

void addRestore(ConflictInfo& info, const std::string& key, const std::string& value) {
    if (contains(info.restoreKeyList, key)) return;
    info.restoreKeyList.push_back(key);
    info.restoreDict[key] = value;
}

// A restore value that is no option keyword (a container) restores nothing.
void addRestoreValue(ConflictInfo& info, const std::string& key, const Value& value) {
    if (auto text = teskRuleText(value)) addRestore(info, key, *text);
}

}  // namespace

long TeskMgr::conflictedTypeValue(const std::string& pattern, const std::optional<std::string>& value) {
    if (!value) return kConflictMatchNone;
    RulePattern p = RulePattern::parse(pattern);
    if (p.isThreshold() && *value == kRulePatternAll) return kConflictMatchNone;
    switch (p.form) {
        case RulePattern::Form::Less:
            return decimalValue(*value) < decimalValue(p.threshold) ? kConflictMatchLess : kConflictMatchNone;
        case RulePattern::Form::Greater:
            return decimalValue(*value) > decimalValue(p.threshold) ? kConflictMatchGreater : kConflictMatchNone;
        default:
            return pattern == *value ? kConflictMatchEqual : kConflictMatchNone;
    }
}

std::string TeskMgr::conflictedValueValue(const std::string& pattern, const std::optional<std::string>&) {
    return RulePattern::parse(pattern).threshold;
}

std::optional<ConflictInfo> TeskMgr::conflictInfoValue(const std::string& key, const std::string& value) const {
    auto c = firstControl(key);
    if (!c) return std::nullopt;
    for (const auto& [pattern, node] : c->getConflictDictionary()) {
        long kind = conflictedTypeValue(pattern, value);
        if (kind == kConflictMatchNone || !node.dict()) continue;
        if (auto info = findConflictInfo(*node.dict(), kind, conflictedValueValue(pattern, value))) return info;
    }
    return std::nullopt;
}

std::optional<ConflictInfo> TeskMgr::findConflictInfo(const Dict& node, long kindSelf, const std::string& thresholdSelf,
                                                      int depth) const {
    if (depth > kMaxNodeDepth) return std::nullopt;
    std::optional<ConflictInfo> result;
    for (const auto& [key, entry] : node) {
        // The other control's value against the patterns of its entry.
        auto other = firstControl(key);
        const Dict* patterns = entry.dict();
        if (!other || !patterns) continue;
        std::optional<std::string> w = other->getStringValue();
        auto [branch, kind, threshold] = firstMatchingBranch(*patterns, w, false);
        if (!branch || !branch->dict()) continue;
        const Dict& b = *branch->dict();

        if (const Value* restore = b.find("restore")) {
            // A conflict with the values to restore (a restore that names no value
            //    is no rule).
            if (!restore->dict() && !teskRuleText(*restore)) continue;
            if (!result) result = emptyInfo(kindSelf, thresholdSelf);
            if (const Dict* many = restore->dict()) {
                for (const auto& [r, v] : *many) addRestoreValue(*result, r, v);
            } else {
                addRestoreValue(*result, key, *restore);
            }
        } else {
            // An AND chain: the nested node must find a conflict too.
            auto sub = findConflictInfo(b, kindSelf, thresholdSelf, depth + 1);
            if (!sub) continue;
            if (!result) {
                result = std::move(sub);
            } else {
                for (const auto& k : sub->conflictedKeyList) {
                    addConflicted(*result, k, sub->conflictedTypeOthersDict[k], sub->conflictedValueOthersDict[k]);
                }
                for (const auto& k : sub->restoreKeyList) addRestore(*result, k, sub->restoreDict[k]);
            }
        }
        // This key is in conflict.
        addConflicted(*result, key, kind, threshold);
    }
    return result;
}

std::optional<ConflictInfo> TeskMgr::findUnrestorableConflictInfo(const Dict& node, long kindSelf,
                                                                  const std::string& thresholdSelf, int depth) const {
    if (!networkData_ || !networkData_->isInitializedNetworkData()) return std::nullopt;
    if (depth > kMaxNodeDepth) return std::nullopt;
    for (const auto& [key, entry] : node) {
        if (isTitleOrMessage(key)) continue;
        // The first pattern of the other control's entry that matches its value.
        auto other = firstControl(key);
        const Dict* patterns = entry.dict();
        if (!other || !patterns) continue;
        std::optional<std::string> w = other->getStringValue();
        auto [branch, kind, threshold] = firstMatchingBranch(*patterns, w, true);
        if (!branch || !branch->dict()) continue;
        const Dict& b = *branch->dict();

        // A leaf (nothing but "title" and "message") ends the chain.
        bool leaf = std::all_of(b.begin(), b.end(), [](const Dict::Entry& e) { return isTitleOrMessage(e.first); });
        std::optional<ConflictInfo> result;
        if (leaf) {
            result = emptyInfo(kindSelf, thresholdSelf);
            result->title = b.getString("title");
            result->message = b.getString("message");
        } else {
            result = findUnrestorableConflictInfo(b, kindSelf, thresholdSelf, depth + 1);
            if (!result) continue;
        }
        // Texts of the outer levels win.
        if (auto t = patterns->getString("title")) result->title = t;
        if (auto m = patterns->getString("message")) result->message = m;
        if (auto t = node.getString("title")) result->title = t;
        if (auto m = node.getString("message")) result->message = m;
        // The first key in conflict decides.
        addConflicted(*result, key, kind, threshold);
        return result;
    }
    return std::nullopt;
}

}  // namespace halden
