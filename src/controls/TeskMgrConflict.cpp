// TeskMgr: value patterns, conflict info and the two conflict searches.
//
// A conflict table maps a value pattern of the changed control to a node; a node maps
// other main keywords to (pattern of that keyword's value -> branch). A branch either
// ends the search ("restore" in conflict tables, only "title"/"message" in unrestorable
// ones) or is itself a node whose conditions must hold too (a chain of AND). The searches
// walk the typed tables of RuleTables.
#include <algorithm>

#include "controls/RulePattern.h"
#include "controls/TeskMgr.h"

namespace halden {
namespace {

// The first branch whose pattern matches value, with its match kind; null when none.
template <typename Branch>
std::pair<const Branch*, long> firstMatchingBranch(const std::vector<Branch>& branches,
                                                   const std::optional<std::string>& value) {
    for (const auto& b : branches) {
        if (long kind = b.pattern.match(value); kind != kConflictMatchNone) return {&b, kind};
    }
    return {nullptr, kConflictMatchNone};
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

}  // namespace

long TeskMgr::conflictedTypeValue(const std::string& pattern, const std::optional<std::string>& value) {
    return RulePattern::parse(pattern).match(value);
}

std::string TeskMgr::conflictedValueValue(const std::string& pattern, const std::optional<std::string>&) {
    return RulePattern::parse(pattern).threshold;
}

std::optional<ConflictInfo> TeskMgr::conflictInfoValue(const std::string& key, const std::string& value) const {
    auto c = firstControl(key);
    return c ? conflictInfoOf(*c, value) : std::nullopt;
}

std::optional<ConflictInfo> TeskMgr::conflictInfoOf(const TeskUI& c, const std::string& value) const {
    for (const auto& row : c.ruleTables().conflict) {
        long kind = row.pattern.match(value);
        if (kind == kConflictMatchNone) continue;
        if (auto info = findConflictInfo(*row.node, kind, row.pattern.threshold)) return info;
    }
    return std::nullopt;
}

std::optional<ConflictInfo> TeskMgr::findConflictInfo(const Dict& node, long kindSelf, const std::string& thresholdSelf,
                                                      int depth) const {
    auto typed = ConflictNode::read(node, depth);
    return typed ? findConflictInfo(*typed, kindSelf, thresholdSelf) : std::nullopt;
}

std::optional<ConflictInfo> TeskMgr::findUnrestorableConflictInfo(const Dict& node, long kindSelf,
                                                                  const std::string& thresholdSelf, int depth) const {
    auto typed = UnrestorableNode::read(node, depth);
    return typed ? findUnrestorableConflictInfo(*typed, kindSelf, thresholdSelf) : std::nullopt;
}

std::optional<ConflictInfo> TeskMgr::findConflictInfo(const ConflictNode& node, long kindSelf,
                                                      const std::string& thresholdSelf) const {
    std::optional<ConflictInfo> result;
    for (const auto& entry : node.keys) {
        // The other control's value against the patterns of its entry.
        auto other = firstControl(entry.key);
        if (!other) continue;
        auto [branch, kind] = firstMatchingBranch(entry.branches, other->getStringValue());
        if (!branch) continue;

        if (branch->form == ConflictBranch::Form::Restore) {
            // A conflict with the values to restore.
            if (!result) result = emptyInfo(kindSelf, thresholdSelf);
            for (const auto& r : branch->restore) addRestore(*result, r.key, r.text);
        } else {
            // An AND chain: the nested node must find a conflict too.
            if (branch->form != ConflictBranch::Form::Chain || !branch->chain) continue;
            auto sub = findConflictInfo(*branch->chain, kindSelf, thresholdSelf);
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
        addConflicted(*result, entry.key, kind, branch->pattern.threshold);
    }
    return result;
}

std::optional<ConflictInfo> TeskMgr::findUnrestorableConflictInfo(const UnrestorableNode& node, long kindSelf,
                                                                  const std::string& thresholdSelf) const {
    if (!networkData_ || !networkData_->isInitializedNetworkData()) return std::nullopt;
    for (const auto& entry : node.keys) {
        // The first pattern of the other control's entry that matches its value.
        auto other = firstControl(entry.key);
        if (!other) continue;
        auto [branch, kind] = firstMatchingBranch(entry.branches, other->getStringValue());
        if (!branch) continue;

        // A leaf (nothing but "title" and "message") ends the chain.
        std::optional<ConflictInfo> result;
        if (branch->form == UnrestorableBranch::Form::Leaf) {
            result = emptyInfo(kindSelf, thresholdSelf);
            result->title = branch->title;
            result->message = branch->message;
        } else {
            if (branch->form != UnrestorableBranch::Form::Chain || !branch->chain) continue;
            result = findUnrestorableConflictInfo(*branch->chain, kindSelf, thresholdSelf);
            if (!result) continue;
        }
        // Texts of the outer levels win.
        if (entry.title) result->title = entry.title;
        if (entry.message) result->message = entry.message;
        if (node.title) result->title = node.title;
        if (node.message) result->message = node.message;
        // The first key in conflict decides.
        addConflicted(*result, entry.key, kind, branch->pattern.threshold);
        return result;
    }
    return std::nullopt;
}

}  // namespace halden
