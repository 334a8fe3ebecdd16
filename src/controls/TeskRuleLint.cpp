/*
 * Walks a parsed UI description and collects problems in its rule tables without stopping at the
 * first. The constructor gathers the keywords and choices of the whole file, so a rule may refer
 * to a control that comes later. The run then takes one control at a time: tables keyed by plain
 * values go through exactTable, conflict tables through checkPattern and the recursive node. The
 * current control and table are kept as members and must be set before a check, because report
 * copies them into each problem.
 */
#include "controls/TeskRuleLint.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "controls/RulePattern.h"
#include "controls/TeskMgr.h"

namespace halden {
namespace {

// Meant for one run per object: problems_ is never cleared, so a second run would append the same
// problems again.
class Linter {
public:
    explicit Linter(const Dict& file) : file_(file), choices_(choicesByKeyword(file)) {
        // An entry without a mainKeyword goes by its own key. run and choicesByKeyword use the
        // same fallback, which keeps the three sets of names comparable.
        for (const auto& [key, d] : file) keywords_.insert(d["mainKeyword"].stringOr(key));
    }

    std::vector<RuleProblem> run() {
        for (const auto& [key, d] : file_) {
            const Dict* desc = d.dict();
            if (!desc) continue;
            control_ = (*desc)["mainKeyword"].stringOr(key);
            for (const char* table : {"condition", "logical_sum_condition", "cooperation", "cooperationnoinit", "hide"}) {
                exactTable(*desc, table);
            }
            for (const char* table : {"conflict", "unrestorable_conflict"}) {
                const Value* t = desc->find(table);
                if (!t) continue;
                table_ = table;
                if (!t->dict()) {
                    report("", "", "the table is no dictionary");
                    continue;
                }
                bool unrestorable = table_ == "unrestorable_conflict";
                for (const auto& [pattern, node] : *t->dict()) {
                    // At each level of an unrestorable table, title and message are texts for the
                    // user, not patterns or keywords.
                    if (unrestorable && (pattern == "title" || pattern == "message")) continue;
                    // The outermost pattern is matched against the control that changed, so
                    // "__ALL__" is allowed here and not further down.
                    checkPattern(control_, pattern, true);
                    this->node(node, pattern, unrestorable, 0);
                }
            }
        }
        return problems_;
    }

private:
    void report(const std::string& pattern, const std::string& keyword, const std::string& problem) {
        problems_.push_back({control_, table_, pattern, keyword, problem});
    }
    void checkKeyword(const std::string& pattern, const std::string& keyword) {
        if (!keywords_.count(keyword)) report(pattern, keyword, "no control has this keyword");
    }
    // A pattern for the value of keyword; own: the changed control itself, for which
    // "__ALL__" is the question for any change.
    void checkPattern(const std::string& keyword, const std::string& pattern, bool own) {
        RulePattern p = RulePattern::parse(pattern);
        if (p.isThreshold()) {
            char* end = nullptr;
            // strtod leaves end at the first character it cannot use: "12" ends at the terminator
            // and passes, "12px" ends at the p and is reported. Empty text also ends at the
            // terminator, so it is tested separately.
            std::strtod(p.threshold.c_str(), &end);
            if (p.threshold.empty() || (end && *end)) report(pattern, keyword, "the threshold is no number (it reads as 0)");
            return;
        }
        if (p.form == RulePattern::Form::All) {
            if (!own) report(pattern, keyword, "\"__ALL__\" matches no value of another control");
            return;
        }
        // There is no return here, so the same pattern can be reported a second time below when
        // the control lists choices.
        if (pattern.rfind("__", 0) == 0) report(pattern, keyword, "unknown pattern form; it only matches that exact text");
        auto it = choices_.find(keyword);
        // Only controls that list choices can be judged; for others any text is accepted.
        if (it != choices_.end() && std::find(it->second.begin(), it->second.end(), pattern) == it->second.end()) {
            report(pattern, keyword, "no choice of the control has this value");
        }
    }
    // A node maps keywords to patterns and each pattern to a branch, which is either another node
    // or an end. For {"color": {"red": {"restore": "blue"}}}, color is checked as a keyword, then
    // red and blue as values of color.
    void node(const Value& n, const std::string& pattern, bool unrestorable, int depth) {
        const Dict* d = n.dict();
        if (!d) {
            report(pattern, "", "the node is no dictionary");
            return;
        }
        // Bounds the recursion: depths 0 to 64 are checked and anything nested deeper is ignored.
        if (depth > 64) return;
        for (const auto& [k, patterns] : *d) {
            if (unrestorable && (k == "title" || k == "message")) continue;
            checkKeyword(pattern, k);
            const Dict* ps = patterns.dict();
            if (!ps) {
                report(pattern, k, "the patterns of the keyword are no dictionary");
                continue;
            }
            for (const auto& [q, branch] : *ps) {
                if (unrestorable && (q == "title" || q == "message")) continue;
                checkPattern(k, q, false);
                const Dict* b = branch.dict();
                if (!b) {
                    report(q, k, "the branch is no dictionary");
                    continue;
                }
                if (unrestorable) {
                    // A branch holding nothing but title and message, or nothing at all, ends the
                    // rule. Any other key means more keywords follow.
                    bool leaf = true;
                    for (const auto& e : *b) leaf = leaf && (e.first == "title" || e.first == "message");
                    if (!leaf) node(branch, q, true, depth + 1);
                    continue;
                }
                // Without "restore" the branch is a further condition. With it, a dictionary gives
                // a value for each keyword it names, while a single value applies to k itself.
                const Value* restore = b->find("restore");
                if (!restore) {
                    node(branch, q, false, depth + 1);
                } else if (const Dict* many = restore->dict()) {
                    for (const auto& [r, v] : *many) {
                        checkKeyword(q, r);
                        if (auto text = teskRuleText(v)) checkPattern(r, *text, false);
                    }
                } else if (auto text = teskRuleText(*restore)) {
                    checkPattern(k, *text, false);
                } else {
                    report(q, k, "the restore value is no option keyword");
                }
            }
        }
    }
    // Outer keys here are compared with the choices as plain text and never parsed as patterns, so
    // "__ALL__" is reported for a control that lists choices.
    void exactTable(const Dict& desc, const char* table) {
        const Value* t = desc.find(table);
        if (!t) return;
        table_ = table;
        if (!t->dict()) {
            report("", "", "the table is no dictionary");
            return;
        }
        for (const auto& [value, targets] : *t->dict()) {
            auto it = choices_.find(control_);
            if (it != choices_.end() && std::find(it->second.begin(), it->second.end(), value) == it->second.end()) {
                report(value, control_, "no choice of the control has this value");
            }
            const Dict* d = targets.dict();
            if (!d) {
                report(value, "", "the entry is no dictionary");
                continue;
            }
            for (const auto& [k, rule] : *d) {
                checkKeyword(value, k);
                // The cooperation tables force a value on the other control, so the value must be
                // one it can take. The remaining tables hold booleans, and only "condition" may
                // hold a dictionary instead.
                bool cooperation = table_ == "cooperation" || table_ == "cooperationnoinit";
                if (cooperation) {
                    if (auto text = teskRuleText(rule)) checkPattern(k, *text, false);
                    else report(value, k, "the forced value is no option keyword");
                } else if (!rule.isBoolean() && !(table_ == "condition" && rule.isDict())) {
                    report(value, k, "the rule is no boolean");
                }
            }
        }
    }

    // Held by reference, so the dictionary must outlive the Linter.
    const Dict& file_;
    std::set<std::string> keywords_;
    std::map<std::string, std::vector<std::string>> choices_;
    std::string control_;
    std::string table_;
    std::vector<RuleProblem> problems_;
};

}  // namespace

// The "choice" values of each control of the file that lists choices, by main keyword.
std::map<std::string, std::vector<std::string>> choicesByKeyword(const Dict& file) {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [key, d] : file) {
        const Array* list = d["choices"].array();
        if (!list) continue;
        std::vector<std::string> choices;
        for (const auto& entry : *list) {
            if (auto c = entry["choice"].string()) choices.push_back(*c);
        }
        // A control without usable choices gets no entry, which the linter reads as "any value is
        // possible". If two entries share a main keyword, the later list replaces the earlier.
        if (!choices.empty()) out[d["mainKeyword"].stringOr(key)] = std::move(choices);
    }
    return out;
}

// The temporary Linter lasts until run has returned its own copy of the problems.
std::vector<RuleProblem> lintRuleTables(const Dict& file) { return Linter(file).run(); }

}  // namespace halden
