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
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Commands.h"
#include "Common/Util/NotifyUnit.h"
#include "cmd_ui.h"
#include "controls/TeskMgr.h"
#include "controls/TeskRuleLint.h"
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

    auto choices = halden::choicesByKeyword(*shared);
    for (const auto& [key, value] : changes) {
        std::string what = halden::cli::shown(key + "=" + value);
        if (!mgr.firstControl(key)) halden::cli::fail(what, "no control for " + key + " in the description");
        auto listed = choices.find(key);
        if (listed != choices.end() &&
            std::find(listed->second.begin(), listed->second.end(), value) == listed->second.end()) {
            halden::cli::fail(what, "not a choice of the control " + halden::cli::shownChoices(listed->second));
        }
        halden::NotifyUnit::postNotificationNameUserInfo(key, Dict{{"Paramater", Value(value)}});
    }

    json out = {{"alerts", presenter->alerts}, {"controls", json::object()}};
    for (const auto& key : mgr.registeredKeywords()) {
        auto c = mgr.firstControl(key);
        auto value = c->getStringValue();
        bool secure = halden::isSecureKind(c->controlKind());
        out["controls"][key] = {{"value", value && !secure ? json(*value) : json(nullptr)},
                                {"enabled", c->isEnabled()},
                                {"hidden", c->isHidden()}};
    }
    std::cout << out.dump(2) << "\n";
    return 0;
}

int lint(const std::string& description) {
    Value file = halden::cli::readUIDescription(description);
    json problems = json::array();
    for (const auto& p : halden::lintRuleTables(*file.dict())) {
        problems.push_back({{"control", p.control}, {"table", p.table}, {"pattern", p.pattern}, {"keyword", p.keyword},
                            {"problem", p.problem}});
    }
    std::cout << json{{"problems", problems}}.dump(2) << "\n";
    return problems.empty() ? 0 : 1;
}

halden::cli::Registrar uiSetCommand("ui", [](CLI::App& app) {
    auto* ui = halden::cli::uiCommand(app);
    static SetOptions options;
    auto* cmd = ui->add_subcommand("set", "Apply changes through the constraint engine and print alerts and controls");
    cmd->add_option("--description", options.description, "UI description file")->required();
    cmd->add_option("--answer", options.answer, "answer to every alert")->check(CLI::IsMember({"yes", "no", "ok"}));
    cmd->add_option("--resources", options.resources, "resource folder with the \"UI\" strings");
    halden::cli::addBundleOption(cmd, options.bundle, "bundle for control texts and icons");
    cmd->add_option("changes", options.changes, "KEY=VALUE changes, applied in order");
    cmd->callback([] { halden::cli::exitAfter(set(options)); });

    static std::string lintDescription;
    auto* lintCmd = ui->add_subcommand("lint", "Report rules naming unknown keywords and patterns that never match");
    lintCmd->add_option("--description", lintDescription, "UI description file")->required();
    lintCmd->callback([] { halden::cli::exitAfter(lint(lintDescription)); });
});

}  // namespace
