/*
 * Converts the rule dictionaries of a description into typed tables. RuleTables::read first checks
 * that there is at least one non-empty table, then sends the two conflict tables through a Reader,
 * which follows nested dictionaries recursively into nodes, keywords and branches. The other five
 * tables are flat: exactTable sorts their entries by value and a small function reads the rules of
 * each entry. Entries of the wrong type are mostly dropped, but some keep their place with a
 * default form, so the result can hold branches and rules that carry no action.
 */
#include "controls/RuleTables.h"

#include <map>

namespace halden {

// Booleans become "True" or "False" and numbers their string form, so that rules can be compared
// with and written as texts. Other types give no text.
std::optional<std::string> teskRuleText(const Value& v) {
    if (const auto* s = v.string()) return *s;
    if (auto b = v.boolean()) return std::string(*b ? "True" : "False");
    if (v.isNumber()) return v.stringValue();
    return std::nullopt;
}

namespace {

bool isTitleOrMessage(const std::string& key) { return key == "title" || key == "message"; }

// Reads the nodes of one table. A dictionary that a description holds in several places
// (values share what they contain) is read once per depth, so shared nodes stay shared.
class Reader {
public:
    std::shared_ptr<const ConflictNode> conflictNode(const Dict& d, int depth) {
        // Ends the recursion on deep nesting. The branch that asked for the node then has the form
        // Chain with a null chain, so code that follows chains must check for null.
        if (depth > kMaxRuleNodeDepth) return nullptr;
        // Depth belongs to the key because the cut-off depends on it: the same dictionary met one
        // level deeper may lose its last level. The reference stays valid while the recursion adds
        // entries, as std::map never moves its elements, and deeper calls use a larger depth, so
        // they can't touch this slot.
        auto& slot = conflictNodes_[{&d, depth}];
        if (slot) return slot;
        auto node = std::make_shared<ConflictNode>();
        for (const auto& [key, entry] : d) {
            const Dict* patterns = entry.dict();
            if (!patterns) continue;
            ConflictKey k{key, {}};
            k.branches.reserve(patterns->size());
            // Each pattern yields a branch, even one whose value is no dictionary; such a branch
            // keeps its pattern and default form.
            for (const auto& [pattern, branch] : *patterns) k.branches.push_back(conflictBranch(key, pattern, branch, depth));
            node->keys.push_back(std::move(k));
        }
        slot = node;
        return slot;
    }

    std::shared_ptr<const UnrestorableNode> unrestorableNode(const Dict& d, int depth) {
        if (depth > kMaxRuleNodeDepth) return nullptr;
        auto& slot = unrestorableNodes_[{&d, depth}];
        if (slot) return slot;
        auto node = std::make_shared<UnrestorableNode>();
        node->title = d.getString("title");
        node->message = d.getString("message");
        for (const auto& [key, entry] : d) {
            const Dict* patterns = entry.dict();
            // "title" and "message" are texts of the node at this level, not keywords, and the
            // pattern level below treats them the same way.
            if (isTitleOrMessage(key) || !patterns) continue;
            UnrestorableKey k{key, {}, patterns->getString("title"), patterns->getString("message")};
            for (const auto& [pattern, branch] : *patterns) {
                if (!isTitleOrMessage(pattern)) k.branches.push_back(unrestorableBranch(pattern, branch, depth));
            }
            node->keys.push_back(std::move(k));
        }
        slot = node;
        return slot;
    }

private:
    // The presence of "restore" decides the form. Under the keyword Size, {"restore": "A4"}
    // restores Size to A4, {"restore": {"Tray": "1"}} restores Tray to 1, and a dictionary without
    // "restore" is read as the next node of a chain.
    ConflictBranch conflictBranch(const std::string& key, const std::string& pattern, const Value& branch, int depth) {
        ConflictBranch b;
        b.pattern = RulePattern::parse(pattern);
        const Dict* d = branch.dict();
        if (!d) return b;
        const Value* restore = d->find("restore");
        if (!restore) {
            b.form = ConflictBranch::Form::Chain;
            b.chain = conflictNode(*d, depth + 1);
            return b;
        }
        // A restore of many keywords leaves out the values that name no option; a
        // restore of one value restores the node's keyword.
        if (const Dict* many = restore->dict()) {
            for (const auto& [r, v] : *many) {
                if (auto text = teskRuleText(v)) b.restore.push_back({r, *text});
            }
        } else if (auto text = teskRuleText(*restore)) {
            b.restore.push_back({key, *text});
        } else {
            // A single restore value that has no text, such as a list, leaves the branch in its
            // default form, whereas a dictionary of them still becomes Restore, possibly with an
            // empty list.
            return b;
        }
        b.form = ConflictBranch::Form::Restore;
        return b;
    }

    UnrestorableBranch unrestorableBranch(const std::string& pattern, const Value& branch, int depth) {
        UnrestorableBranch b;
        b.pattern = RulePattern::parse(pattern);
        const Dict* d = branch.dict();
        if (!d) return b;
        // An empty dictionary is a leaf too, as all_of holds for no entries. One further key makes
        // it a chain, and its title and message are then read by unrestorableNode as those of the
        // next node.
        bool leaf = std::all_of(d->begin(), d->end(), [](const Dict::Entry& e) { return isTitleOrMessage(e.first); });
        if (leaf) {
            b.form = UnrestorableBranch::Form::Leaf;
            b.title = d->getString("title");
            b.message = d->getString("message");
        } else {
            b.form = UnrestorableBranch::Form::Chain;
            b.chain = unrestorableNode(*d, depth + 1);
        }
        return b;
    }

    // The keys are addresses, so the dictionaries being read must stay alive and in place for as
    // long as the Reader is used.
    std::map<std::pair<const Dict*, int>, std::shared_ptr<const ConflictNode>> conflictNodes_;
    std::map<std::pair<const Dict*, int>, std::shared_ptr<const UnrestorableNode>> unrestorableNodes_;
};

// An exact table from the entries of a dictionary that are dictionaries themselves;
// rulesOf reads the rules of one entry.
template <typename Rules, typename Read>
ExactRuleTable<Rules> exactTable(const Value& table, Read rulesOf) {
    ExactRuleTable<Rules> out;
    const Dict* d = table.dict();
    if (!d) return out;
    for (const auto& [value, entry] : *d) {
        if (const Dict* rules = entry.dict()) out.entries.emplace_back(value, rulesOf(*rules));
    }
    // Sorted as text, not by number: "10" comes before "9". The rules inside each entry keep their
    // dictionary order.
    std::sort(out.entries.begin(), out.entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

std::vector<ConditionRule> conditionRules(const Dict& rules) {
    std::vector<ConditionRule> out;
    for (const auto& [key, rule] : rules) {
        // A rule that is neither a dictionary nor a boolean is still listed, with its key and the
        // default form.
        ConditionRule r;
        r.key = key;
        if (rule.dict()) {
            r.form = ConditionRule::Form::Items;
            r.items = rule;
        } else if (auto flag = rule.boolean()) {
            r.form = ConditionRule::Form::Flag;
            r.flag = *flag;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Every keyword of a logical sum counts; what is no true boolean disables.
std::vector<RuleKeyFlag> logicalSumRules(const Dict& rules) {
    std::vector<RuleKeyFlag> out;
    for (const auto& [key, flag] : rules) out.push_back({key, flag.boolean().value_or(false)});
    return out;
}

// Keywords whose value has no text are left out.
std::vector<RuleKeyText> cooperationRules(const Dict& rules) {
    std::vector<RuleKeyText> out;
    for (const auto& [key, value] : rules) {
        if (auto text = teskRuleText(value)) out.push_back({key, *text});
    }
    return out;
}

std::vector<RuleKeyFlag> hideRules(const Dict& rules) {
    std::vector<RuleKeyFlag> out;
    for (const auto& [key, flag] : rules) {
        // Unlike in a logical sum, a value that is no boolean drops the keyword: {"A": "x"} gives
        // nothing here, but A with false there.
        if (auto b = flag.boolean()) out.push_back({key, *b});
    }
    return out;
}

// A table missing from this list would be ignored in any description that has no other table, so a
// new one must be named here as well as in RuleTables::read.
bool hasRuleTable(const Dict& d) {
    for (const char* key : {"conflict", "unrestorable_conflict", "condition", "logical_sum_condition", "cooperation",
                            "cooperationnoinit", "hide"}) {
        if (const Value* table = d.find(key); table && table->dict() && !table->dict()->empty()) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<const ConflictNode> ConflictNode::read(const Dict& node, int depth) {
    // The Reader lives for this one call, so nodes are shared within the result but not between
    // calls.
    return Reader().conflictNode(node, depth);
}

std::shared_ptr<const UnrestorableNode> UnrestorableNode::read(const Dict& node, int depth) {
    return Reader().unrestorableNode(node, depth);
}

const RuleTables& RuleTables::none() {
    static const RuleTables empty;
    return empty;
}

std::shared_ptr<const RuleTables> RuleTables::read(const Dict& d) {
    // Built with the aliasing constructor on an empty owner: the pointer is non-null but owns
    // nothing, so the static object behind none() is never deleted through it. Descriptions
    // without rules thus share one object and callers still get a valid pointer.
    static const std::shared_ptr<const RuleTables> empty(std::shared_ptr<const RuleTables>{}, &none());
    if (!hasRuleTable(d)) return empty;
    auto t = std::make_shared<RuleTables>();
    // One Reader serves the whole description, so a dictionary reached from several patterns at
    // the same depth becomes one shared node.
    Reader reader;
    if (const Dict* conflict = d["conflict"].dict()) {
        for (const auto& [pattern, node] : *conflict) {
            // Kept in dictionary order rather than sorted, since these patterns may be thresholds
            // and not just exact texts. Entries that are no dictionary are skipped.
            if (const Dict* n = node.dict()) t->conflict.push_back({RulePattern::parse(pattern), reader.conflictNode(*n, 0)});
        }
    }
    if (const Dict* unrestorable = d["unrestorable_conflict"].dict()) {
        t->unrestorableTitle = unrestorable->getString("title");
        t->unrestorableMessage = unrestorable->getString("message");
        for (const auto& [pattern, node] : *unrestorable) {
            const Dict* n = node.dict();
            if (isTitleOrMessage(pattern) || !n) continue;
            t->unrestorableConflict.push_back({RulePattern::parse(pattern), reader.unrestorableNode(*n, 0)});
        }
    }
    t->condition = exactTable<std::vector<ConditionRule>>(d["condition"], conditionRules);
    t->logicalSumCondition = exactTable<std::vector<RuleKeyFlag>>(d["logical_sum_condition"], logicalSumRules);
    t->cooperation = exactTable<std::vector<RuleKeyText>>(d["cooperation"], cooperationRules);
    t->cooperationNoInit = exactTable<std::vector<RuleKeyText>>(d["cooperationnoinit"], cooperationRules);
    t->hide = exactTable<std::vector<RuleKeyFlag>>(d["hide"], hideRules);
    return t;
}

}  // namespace halden
