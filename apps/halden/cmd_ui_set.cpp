// halden ui set --description FILE [--answer yes|no|ok] [--resources DIR] [--bundle PATH] KEY=VALUE...
//
// Builds every control of the UI description FILE (children inside their parents),
// registers them with a constraint engine whose device data counts as initialised, applies
// the file's values once as a collective change (as a pane manager does on restore), then
// applies each KEY=VALUE as a person's choice would, answering every alert with --answer
// ("yes": the first button, "no": the second, "ok": the first). Prints
//   {"alerts": [{"message", "informative", "buttons", "answer"}],
//    "controls": {"KEY": {"value", "enabled", "hidden"}}}
// Messages come from the "UI" strings of --resources DIR, else they show their keys.
// Secure fields never show their value.
//
// halden ui lint --description FILE
//
// Reports the rules of FILE that name keywords no control of the file has, patterns that
// can never match, and tables of the wrong shape:
//   {"problems": [{"control", "table", "pattern", "keyword", "problem"}]}
// Exit 1 when there are problems.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Commands.h"
#include "Common/Util/NotifyUnit.h"
#include "cmd_ui.h"
#include "controls/TeskMgr.h"
#include "controls/TeskUI.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "ui/Application.h"
#include "ui/Presenter.h"

namespace {

using halden::Array;
using halden::Dict;
using halden::Value;
using nlohmann::json;

// Answers every alert with one fixed choice and records what was shown.
class AnsweringPresenter : public halden::ui::Presenter {
public:
    explicit AnsweringPresenter(std::string answer) : answer_(std::move(answer)) {}
    void runModalSession(halden::ui::ModalSession& session) override { session.stop(halden::ui::kModalResponseAbort); }
    long runAlert(const std::shared_ptr<halden::ui::Alert>& alert) override {
        auto buttons = alert->buttonTitles();
        long code = 1000;
        if (answer_ == "no" && buttons.size() > 1) code = 1001;
        alerts.push_back({{"message", alert->messageText()},
                          {"informative", alert->informativeText()},
                          {"buttons", buttons},
                          {"answer", code}});
        return code;
    }
    long runSavePanel(const std::shared_ptr<halden::ui::SavePanel>&) override {
        return halden::ui::kModalResponseCancel;
    }
    void beep() override {}
    json alerts = json::array();

private:
    std::string answer_;
};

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
        if (!choices.empty()) out[d["mainKeyword"].stringOr(key)] = std::move(choices);
    }
    return out;
}

// Keys listed under some description's "other_controls": built inside their parents.
std::set<std::string> childKeys(const Dict& file) {
    std::set<std::string> children;
    for (const auto& [key, d] : file) {
        if (const Array* others = d["other_controls"].array()) {
            for (const auto& child : *others) {
                if (const auto* s = child.string()) children.insert(*s);
            }
        }
    }
    return children;
}

struct SetOptions {
    std::string description;
    std::string answer = "yes";
    std::string resources;
    std::string bundle;
    std::vector<std::string> changes;
};

int set(const SetOptions& o) {
    std::vector<std::pair<std::string, std::string>> changes;
    for (const auto& c : o.changes) {
        auto eq = c.find('=');
        if (eq == std::string::npos || eq == 0) halden::cli::usageError(halden::cli::shown(c), "not a KEY=VALUE change");
        changes.emplace_back(c.substr(0, eq), c.substr(eq + 1));
    }
    Value file = halden::cli::readUIDescription(o.description);
    auto shared = std::make_shared<const Dict>(*file.dict());
    auto bundle = halden::cli::openBundle(o.bundle);
    if (!o.resources.empty() && !std::filesystem::is_directory(o.resources)) {
        halden::cli::fail(halden::cli::shown(o.resources), "no such folder");
    }

    auto presenter = std::make_shared<AnsweringPresenter>(o.answer);
    halden::ui::Application::shared().setPresenter(presenter);
    halden::TeskMgr mgr;
    mgr.setNetworkDataState(std::make_shared<halden::FixedNetworkDataState>(true));
    if (!o.resources.empty()) mgr.setPdeResourcePath(o.resources);

    // Build everything first, then register, as a pane does.
    std::set<std::string> children = childKeys(*shared);
    std::vector<halden::TeskUI::Ptr> controls;
    for (const auto& [key, d] : *shared) {
        if (!d.dict() || children.count(key)) continue;
        auto control = halden::TeskUI::create(halden::ui::Rect(0, 0, 400, 300));
        control->setControlDictionaryPluginBundle(*d.dict(), bundle);
        control->setUIDescription(shared);
        control->createControls(*d.dict());
        controls.push_back(control);
    }
    for (const auto& c : controls) mgr.addControl(c);
    mgr.setSettings(mgr.getAllValueDictionary());

    auto choices = choicesByKeyword(*shared);
    for (const auto& [key, value] : changes) {
        std::string what = halden::cli::shown(key + "=" + value);
        if (!mgr.firstControl(key)) halden::cli::fail(what, "no control for " + key + " in the description");
        auto listed = choices.find(key);
        if (listed != choices.end() &&
            std::find(listed->second.begin(), listed->second.end(), value) == listed->second.end()) {
            std::string known;
            for (const auto& c : listed->second) known += (known.empty() ? "" : ", ") + c;
            halden::cli::fail(what, "not a choice of the control (choices: " + halden::cli::shown(known) + ")");
        }
        halden::NotifyUnit::postNotificationNameUserInfo(key, Dict{{"Paramater", Value(value)}});
    }

    json out = {{"alerts", presenter->alerts}, {"controls", json::object()}};
    for (const auto& key : mgr.registeredKeywords()) {
        auto c = mgr.firstControl(key);
        auto value = c->getStringValue();
        bool secure = c->controlType().rfind("SecureTextField", 0) == 0;
        out["controls"][key] = {{"value", value && !secure ? json(*value) : json(nullptr)},
                                {"enabled", c->isEnabled()},
                                {"hidden", c->isHidden()}};
    }
    std::cout << out.dump(2) << "\n";
    return 0;
}

// --- lint ----------------------------------------------------------------------------------

class Linter {
public:
    explicit Linter(const Dict& file) : file_(file), choices_(choicesByKeyword(file)) {
        for (const auto& [key, d] : file) keywords_.insert(d["mainKeyword"].stringOr(key));
    }

    json run() {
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
                    if (unrestorable && (pattern == "title" || pattern == "message")) continue;
                    checkPattern(control_, pattern, true);
                    this->node(node, pattern, unrestorable, 0);
                }
            }
        }
        return problems_;
    }

private:
    void report(const std::string& pattern, const std::string& keyword, const std::string& problem) {
        problems_.push_back({{"control", control_}, {"table", table_}, {"pattern", pattern}, {"keyword", keyword},
                             {"problem", problem}});
    }
    void checkKeyword(const std::string& pattern, const std::string& keyword) {
        if (!keywords_.count(keyword)) report(pattern, keyword, "no control has this keyword");
    }
    // A pattern for the value of keyword; own: the changed control itself, for which
    // "__ALL__" is the question for any change.
    void checkPattern(const std::string& keyword, const std::string& pattern, bool own) {
        for (std::string prefix : {"__LESS__:", "__GREATER__:"}) {
            if (pattern.rfind(prefix, 0) != 0) continue;
            std::string n = pattern.substr(prefix.size());
            char* end = nullptr;
            std::strtod(n.c_str(), &end);
            if (n.empty() || (end && *end)) report(pattern, keyword, "the threshold is no number (it reads as 0)");
            return;
        }
        if (pattern == "__ALL__") {
            if (!own) report(pattern, keyword, "\"__ALL__\" matches no value of another control");
            return;
        }
        if (pattern.rfind("__", 0) == 0) report(pattern, keyword, "unknown pattern form; it only matches that exact text");
        auto it = choices_.find(keyword);
        if (it != choices_.end() && std::find(it->second.begin(), it->second.end(), pattern) == it->second.end()) {
            report(pattern, keyword, "no choice of the control has this value");
        }
    }
    void node(const Value& n, const std::string& pattern, bool unrestorable, int depth) {
        const Dict* d = n.dict();
        if (!d) {
            report(pattern, "", "the node is no dictionary");
            return;
        }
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
                    bool leaf = true;
                    for (const auto& e : *b) leaf = leaf && (e.first == "title" || e.first == "message");
                    if (!leaf) node(branch, q, true, depth + 1);
                    continue;
                }
                const Value* restore = b->find("restore");
                if (!restore) {
                    node(branch, q, false, depth + 1);
                } else if (const Dict* many = restore->dict()) {
                    for (const auto& [r, v] : *many) {
                        checkKeyword(q, r);
                        if (auto text = halden::teskRuleText(v)) checkPattern(r, *text, false);
                    }
                } else if (auto text = halden::teskRuleText(*restore)) {
                    checkPattern(k, *text, false);
                } else {
                    report(q, k, "the restore value is no option keyword");
                }
            }
        }
    }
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
                bool cooperation = table_ == "cooperation" || table_ == "cooperationnoinit";
                if (cooperation) {
                    if (auto text = halden::teskRuleText(rule)) checkPattern(k, *text, false);
                    else report(value, k, "the forced value is no option keyword");
                } else if (!rule.isBoolean() && !(table_ == "condition" && rule.isDict())) {
                    report(value, k, "the rule is no boolean");
                }
            }
        }
    }

    const Dict& file_;
    std::set<std::string> keywords_;
    std::map<std::string, std::vector<std::string>> choices_;
    std::string control_;
    std::string table_;
    json problems_ = json::array();
};

int lint(const std::string& description) {
    Value file = halden::cli::readUIDescription(description);
    json problems = Linter(*file.dict()).run();
    std::cout << json{{"problems", problems}}.dump(2) << "\n";
    return problems.empty() ? 0 : 1;
}

halden::cli::Registrar uiSetCommand([](CLI::App& app) {
    auto* ui = halden::cli::uiCommand(app);
    static SetOptions options;
    auto* cmd = ui->add_subcommand("set", "Apply changes through the constraint engine and print alerts and controls");
    cmd->add_option("--description", options.description, "UI description file")->required();
    cmd->add_option("--answer", options.answer, "answer to every alert")->check(CLI::IsMember({"yes", "no", "ok"}));
    cmd->add_option("--resources", options.resources, "resource folder with the \"UI\" strings");
    halden::cli::addBundleOption(cmd, options.bundle, "bundle for control texts and icons");
    cmd->add_option("changes", options.changes, "KEY=VALUE changes, applied in order");
    cmd->callback([] { halden::cli::exitWith(set(options)); });

    static std::string lintDescription;
    auto* lintCmd = ui->add_subcommand("lint", "Report rules naming unknown keywords and patterns that never match");
    lintCmd->add_option("--description", lintDescription, "UI description file")->required();
    lintCmd->callback([] { halden::cli::exitWith(lint(lintDescription)); });
});

}  // namespace
