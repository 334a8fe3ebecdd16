// RuleTables: the constraint engine's rule tables of one control description, read once
// into typed tables with their value patterns parsed.
//
// The two conflict tables ("conflict", "unrestorable_conflict") keep the order of the
// description, since the first match decides; a node lists other main keywords, each
// with its patterns in order, and a branch either ends the search or is itself a node (a
// chain of AND). The tables looked up by the control's exact value ("condition",
// "logical_sum_condition", "cooperation", "cooperationnoinit", "hide") are sorted by
// that value; the rules of one value keep their order.
//
// What a description writes in the wrong shape is read as the engine walks it: an entry
// that cannot fire is left out, except a branch of the wrong shape, which is kept because
// its pattern still ends the search among the patterns of its keyword. Chains nested deeper than kMaxRuleNodeDepth
// find nothing.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/RulePattern.h"
#include "platform/Value.h"

namespace halden {

// Nesting of AND chains followed at most; deeper nodes find nothing.
inline constexpr int kMaxRuleNodeDepth = 64;

// Text of a rule value that names an option keyword: strings as they are, booleans
// "True"/"False", numbers in decimal; nullopt for containers and none.
std::optional<std::string> teskRuleText(const Value& v);

struct RuleKeyFlag {
    std::string key;
    bool flag = false;
};

struct RuleKeyText {
    std::string key;
    std::string text;
};

// One rule of a "condition" entry: a boolean for the whole control, a dictionary of
// single pop-up items, or anything else (which enables nothing but is still announced).
struct ConditionRule {
    enum class Form { Flag, Items, Other };
    std::string key;
    Form form = Form::Other;
    bool flag = false;
    Value items;  // Items: the dictionary choice -> boolean
};

// A table looked up by the exact value of the control.
template <typename Rules>
struct ExactRuleTable {
    std::vector<std::pair<std::string, Rules>> entries;  // sorted by value

    // The rules of value; null when the table has none for it.
    const Rules* find(std::string_view value) const {
        auto it = std::lower_bound(entries.begin(), entries.end(), value,
                                   [](const auto& e, std::string_view v) { return e.first < v; });
        return it != entries.end() && it->first == value ? &it->second : nullptr;
    }
    bool empty() const { return entries.empty(); }
};

// --- "conflict" ------------------------------------------------------------------------

struct ConflictNode;

struct ConflictBranch {
    enum class Form {
        None,     // no dictionary, or a "restore" that names no value: no conflict
        Restore,  // a conflict, with the values to restore
        Chain,    // a node whose conditions must hold too
    };
    RulePattern pattern;
    Form form = Form::None;
    std::vector<RuleKeyText> restore;           // Restore: main keyword -> value, in order
    std::shared_ptr<const ConflictNode> chain;  // Chain: null past the depth limit
};

struct ConflictKey {
    std::string key;
    std::vector<ConflictBranch> branches;  // patterns of the key's value, in order
};

struct ConflictNode {
    std::vector<ConflictKey> keys;
    // The node of a dictionary found at depth; null past the depth limit.
    static std::shared_ptr<const ConflictNode> read(const Dict& node, int depth = 0);
};

struct ConflictRow {
    RulePattern pattern;  // of the control's own value
    std::shared_ptr<const ConflictNode> node;
};

// --- "unrestorable_conflict" -------------------------------------------------------------

struct UnrestorableNode;

struct UnrestorableBranch {
    enum class Form {
        None,   // no dictionary: no conflict
        Leaf,   // nothing but "title" and "message": a conflict
        Chain,  // a node whose conditions must hold too
    };
    RulePattern pattern;
    Form form = Form::None;
    std::optional<std::string> title, message;      // Leaf: its texts
    std::shared_ptr<const UnrestorableNode> chain;  // Chain: null past the depth limit
};

struct UnrestorableKey {
    std::string key;
    std::vector<UnrestorableBranch> branches;   // in order, "title" and "message" left out
    std::optional<std::string> title, message;  // the texts beside the patterns
};

struct UnrestorableNode {
    std::vector<UnrestorableKey> keys;          // in order, "title" and "message" left out
    std::optional<std::string> title, message;  // the node's own texts
    static std::shared_ptr<const UnrestorableNode> read(const Dict& node, int depth = 0);
};

struct UnrestorableRow {
    RulePattern pattern;  // of the control's own value
    std::shared_ptr<const UnrestorableNode> node;
};

// --- All tables of a description -----------------------------------------------------------

// The tables that every change looks into come first, so that a change of a control with
// few rules reads few cache lines.
struct RuleTables {
    std::vector<UnrestorableRow> unrestorableConflict;  // in order, "title" and "message" left out
    std::vector<ConflictRow> conflict;
    ExactRuleTable<std::vector<RuleKeyFlag>> logicalSumCondition;  // flags: true booleans only
    ExactRuleTable<std::vector<ConditionRule>> condition;
    ExactRuleTable<std::vector<RuleKeyFlag>> hide;
    ExactRuleTable<std::vector<RuleKeyText>> cooperation;
    ExactRuleTable<std::vector<RuleKeyText>> cooperationNoInit;
    // The texts of "unrestorable_conflict" itself.
    std::optional<std::string> unrestorableTitle, unrestorableMessage;

    // The tables of a control description; descriptions without rules share one empty
    // instance.
    static std::shared_ptr<const RuleTables> read(const Dict& description);
    // The tables of no description.
    static const RuleTables& none();
};

}  // namespace halden
