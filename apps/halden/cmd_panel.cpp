// halden panel [--ppd FILE | --printer QUEUE] [--bundle DIR] [--settings JOB.json]
//              [--favorite NAME] [--set KEY=VALUE ...] [--revert] [--detailed]
//              [--answer yes|no|ok] [--summary]
//
// The main job: runs the panel the way a print dialog does. The panel bundle DIR is loaded
// through its entry point; its panel is created on a host that holds the PPD FILE, or the
// PPD and device URI of the CUPS queue QUEUE (default: the bundle's sample printer), and
// the job's settings from JOB.json. The panel restores its values and is shown; --favorite
// chooses the favourite NAME in the favourites pop-up, which applies it; each --set is then
// a person's action on the control of KEY wherever the engine registered it (main pane,
// tray dialog, option pane); with --detailed the changes are made inside the Detailed
// Settings dialog, confirmed with OK. --revert presses the Revert button after the
// changes. The panel then saves, and the job is printed as
//   {"ppd": {main keyword: marked choice}, "settings": {settings key: stored value},
//    "alerts": [{"message", "informative", "buttons", "answer"}],
//    "conflicts": [{"option", "choice", "with", "withChoice"}],
//    "lp": "lp -o ... (the same job as options of lp)"}
// with --favorite also "favorite": {"name", "changed" (the settings no longer match it),
// "unavailable": [{"option", "choice"}] (its choices the printer's PPD lacks, left as
// they were)}, and with --summary also "summary", the settings summary tree as nested objects
// {"text", "icon", "grey", "selectable", "items"}, options that differ from the defaults
// marked with the icon "differs". "ppd" holds every option of the PPD; "lp" names the choices that
// differ from the PPD's defaults and every settings key. Password options are never
// shown: their settings values print as null and stay out of "lp".
//
// JOB.json has the same shape ("ppd" and "settings"; other members are ignored), so the
// output of a run is the input of the next, and a run without changes prints its input.
// A null settings value (a password the output hid) is read as the empty text, a null
// choice as an option without a marked choice. Alerts are answered with --answer: "yes"
// and "ok" the first button, "no" the second (the first when there is only one).
//
// Exit 1 for a bundle, PPD, queue, JOB.json or favourite file that cannot be used, a KEY
// no control has, a VALUE the control does not offer, a control a person could not use
// (disabled, hidden), Detailed Settings refusing OK, or a restore or save that failed;
// exit 2 for a malformed argument. The system log's lines reach stderr only with halden's
// --verbose.
#include <cups/ppd.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "JsonValue.h"
#include "PanelHost.h"
#include "PanelRun.h"
#include "Common/Util/NotifyUnit.h"
#include "PDE/VoskPDEByCocoa.h"
#include "PDE/VoskPDEPlugIn.h"
#include "controls/TeskUI.h"
#include "options/PpdFile.h"
#include "options/PrintOptionConverter.h"
#include "panes/PanePlugInMgr.h"
#include "panes/PrintOptionTreeDataSource.h"
#include "platform/Bundle.h"
#include "platform/CupsHost.h"
#include "platform/Heap.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Presenter.h"
#include "ui/Window.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using namespace halden;
using cli::fail;
using cli::nestedJson;
using cli::shown;
using json = nlohmann::ordered_json;
using cli::PanelOptions;

// A change of the command line: the control's main keyword and the value to choose.
struct Change {
    std::string key;
    std::string value;
    std::string argument() const { return "--set " + shown(key + "=" + value); }
};

// --- The job's input ------------------------------------------------------------------

apphost::Job readJob(const std::string& path) {
    apphost::Job job;
    job.source = path;
    if (path.empty()) return job;
    cli::requireFile(path);
    std::ifstream in(path, std::ios::binary);
    json file = json::parse(in, nullptr, false);
    if (file.is_discarded() || !file.is_object()) fail(shown(path), "not a JSON object");
    if (file.contains("ppd")) {
        const json& ppd = file["ppd"];
        if (!ppd.is_object()) fail(shown(path), "\"ppd\" is no object of main keywords and choices");
        for (const auto& [key, choice] : ppd.items()) {
            if (choice.is_null()) continue;  // nothing marked
            if (!choice.is_string()) fail(shown(path), "the choice of \"" + shown(key) + "\" is no text");
            job.ppdChoices.emplace_back(key, choice.get<std::string>());
        }
    }
    if (file.contains("settings")) {
        const json& settings = file["settings"];
        if (!settings.is_object()) fail(shown(path), "\"settings\" is no object of keys and values");
        for (const auto& [key, value] : settings.items()) {
            auto stored = value.is_null() ? Value("") : cli::scalarFromJson(value);
            if (!stored) fail(shown(path), "the value of \"" + shown(key) + "\" is no text, number or boolean");
            job.settings.set(key, *stored);
        }
    }
    return job;
}

std::vector<Change> parseChanges(const std::vector<std::string>& sets) {
    std::vector<Change> changes;
    for (const auto& set : sets) {
        auto eq = set.find('=');
        if (eq == std::string::npos || eq == 0) cli::usageError("--set " + shown(set), "a change is KEY=VALUE");
        changes.push_back({set.substr(0, eq), set.substr(eq + 1)});
    }
    return changes;
}

// --- Alerts ----------------------------------------------------------------------------

// The widget layer's scripted presenter, answering every alert with the command line's
// answer; what it showed stays recorded.
class AnsweringPresenter : public ui::ScriptedPresenter {
public:
    explicit AnsweringPresenter(std::string answer) : answer_(std::move(answer)) {}
    long runAlert(const std::shared_ptr<ui::Alert>& alert) override {
        queueAnswer(*alert);
        return ScriptedPresenter::runAlert(alert);
    }
    void beginAlertSheet(const std::shared_ptr<ui::Alert>& alert, const std::shared_ptr<ui::Window>& parent,
                         std::function<void(long)> completion) override {
        queueAnswer(*alert);
        ScriptedPresenter::beginAlertSheet(alert, parent, std::move(completion));
    }

private:
    void queueAnswer(const ui::Alert& alert) {
        bool second = answer_ == "no" && alert.buttonTitles().size() > 1;
        answerAlert(second ? ui::kAlertSecondButtonReturn : ui::kAlertFirstButtonReturn);
    }
    std::string answer_;
};

// --- Changes as a person makes them -----------------------------------------------------

// Chooses the change's value on the control of its keyword the way a person would: the
// control's widget is set to show it and sends its action, which runs the engine's rules
// for the keyword. Answers why it could not, or "" when it was made.
std::string choose(const Change& change) {
    TeskUI::Ptr control = PanePlugInMgr::sharedInstance()->teskMgr().firstControl(change.key);
    if (!control) return "no control has this keyword";
    if (control->isHidden() || !control->isEnabled()) return "the control cannot be used now (hidden or disabled)";
    control->setStringValue(change.value);
    if (control->getStringValue() != change.value) return "not a value the control offers";
    if (const auto& popup = control->popupButtonControl()) {
        popup->sendAction();
    } else if (const auto& checkbox = control->checkboxControl()) {
        checkbox->sendAction();
    } else if (const auto& matrix = control->radioButtonMatrixControl()) {
        matrix->sendAction();
    } else {
        NotifyUnit::postNotificationNameUserInfo(change.key, Dict{{"Paramater", Value(change.value)}});
    }
    return "";
}

void applyChanges(const std::vector<Change>& changes) {
    for (const Change& change : changes) {
        if (std::string why = choose(change); !why.empty()) fail(change.argument(), why);
    }
}

// Opens Detailed Settings from the main pane, makes the changes inside it and presses OK.
// Failures are kept until the dialog has closed, so that it ends through its own buttons.
void applyChangesInDetailedSettings(VoskPDEByCocoa& panel, AnsweringPresenter& presenter,
                                    const std::vector<Change>& changes) {
    std::string what;
    std::string why;
    presenter.addModalRun({[&](ui::Window& window) {
                               for (const Change& change : changes) {
                                   why = choose(change);
                                   if (why.empty()) continue;
                                   what = change.argument();
                                   ui::ScriptedPresenter::pressButton(window, "Cancel");
                                   return;
                               }
                           },
                           [](ui::Window& window) { ui::ScriptedPresenter::pressButton(window, "OK"); }});
    std::size_t alertsBefore = presenter.alerts().size();
    const auto& button = panel.showDetailedSettingsButton();
    if (!button || !button->performClick()) fail("--detailed", "the Show Detailed Settings button cannot be pressed");
    if (!why.empty()) fail(what, why);
    if (presenter.pendingModalRuns() != 0) fail("--detailed", "the Detailed Settings dialog did not open");
    if (!presenter.problems().empty()) {
        std::string reason = "Detailed Settings did not accept the settings";
        if (presenter.alerts().size() > alertsBefore) reason += ": " + presenter.alerts().back().messageText;
        fail("--detailed", reason);
    }
}

// --- The job's output -------------------------------------------------------------------

json ppdJson(ppd_file_t* ppd) {
    json out = json::object();
    for (ppd_option_t* option = ppdFirstOption(ppd); option; option = ppdNextOption(ppd)) {
        const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, option->keyword);
        out[option->keyword] = marked ? json(marked->choice) : json(nullptr);
    }
    return out;
}

json settingsJson(const MemoryPrintSettings& settings) {
    json out = json::object();
    // The settings' keys are unique: each member goes at the end without a search for it.
    auto& members = out.get_ref<json::object_t&>();
    members.reserve(settings.values().size());
    for (const auto& [key, value] : settings.values()) {
        members.emplace_back(key, apphost::isPasswordSettingsKey(key) ? json(nullptr) : cli::scalarJson(value));
    }
    return out;
}

}  // namespace

// --- The job's output, shared -------------------------------------------------------------

json halden::cli::alertsJson(const ui::ScriptedPresenter& presenter) {
    json alerts = json::array();
    for (const auto& alert : presenter.alerts()) {
        alerts.push_back({{"message", alert.messageText},
                          {"informative", alert.informativeText},
                          {"buttons", alert.buttons},
                          {"answer", alert.answer}});
    }
    return alerts;
}

json halden::cli::conflictsJson(const VoskPDEByCocoa& panel) {
    json out = json::array();
    for (const auto& c : panel.conflicts()) {
        out.push_back({{"option", c.option}, {"choice", c.choice}, {"with", c.with}, {"withChoice", c.withChoice}});
    }
    return out;
}

// --- The run ----------------------------------------------------------------------------

int halden::cli::runPanel(const PanelOptions& o, const AfterChanges& afterChanges, const AfterSave& afterSave) {
    // The panel, its controls and their descriptions take a few MiB, kept until the end.
    Heap::reserveForRun(std::size_t{8} << 20);
    std::vector<Change> changes = parseChanges(o.sets);

    auto bundle = cli::openBundle(o.bundle);
    std::shared_ptr<VoskPDEPlugIn> plugIn;
    std::shared_ptr<CupsHost> host;
    try {
        plugIn = apphost::loadPanelPlugIn(bundle);
        apphost::Job job = readJob(o.settings);
        std::string ppd = o.printer.empty() && o.ppd.empty() ? apphost::samplePrinter(bundle) : o.ppd;
        host = apphost::createCupsHost(o.printer, ppd, job);
    } catch (const apphost::SetupError& e) {
        fail(e.what, e.why);
    }

    auto presenter = std::make_shared<AnsweringPresenter>(o.answer);
    ui::Application::shared().setPresenter(presenter);

    // The panel and the password encoder print some diagnostics themselves: while the
    // panel runs they go to the system log, keeping standard output for the job.
    std::shared_ptr<VoskPDEByCocoa> panel;
    Value summary;
    std::optional<json> commandOutput;  // what a command built on the run prints instead
    {
        cli::OutputToSystemLog redirect(STDOUT_FILENO);
        try {
            panel = apphost::createPanel(*plugIn, host, o.bundle);
        } catch (const apphost::SetupError& e) {
            fail(e.what, e.why);
        }

        if (!panel->restoreValuesAndReturnError()) fail("restore", "the panel could not read the job's settings");
        panel->willShow();
        if (!o.favorite.empty()) cli::chooseFavorite(*panel, o.favorite);
        if (o.detailed) {
            applyChangesInDetailedSettings(*panel, *presenter, changes);
        } else {
            applyChanges(changes);
        }
        if (o.revert) {
            const auto& button = panel->revertToDefaultSettingsButton();
            if (!button || !button->performClick()) fail("--revert", "the Revert button cannot be pressed");
        }
        if (afterChanges) commandOutput = afterChanges(*panel, *presenter);
        if (!commandOutput && !panel->saveValuesAndReturnError()) fail("save", "the panel could not write the job's settings");
        if (!commandOutput && o.summary && panel->printOption()) {
            summary = PrintOptionTreeDataSource::summaryTreeOfPrintOption(PanePlugInMgr::sharedInstance(), *panel->printOption());
        }
    }
    // The run's objects are not taken apart when it ends: they go with the process.
    for (std::shared_ptr<void> object : {std::shared_ptr<void>(panel), std::shared_ptr<void>(host),
                                         std::shared_ptr<void>(plugIn), std::shared_ptr<void>(presenter),
                                         std::shared_ptr<void>(bundle)})
        cli::leaveToProcess(std::move(object));
    if (commandOutput) {
        std::cout << commandOutput->dump(2) << "\n";
        return std::cout.flush() ? 0 : 1;
    }

    if (afterSave) {
        std::cout << afterSave(*host, *panel, *presenter).dump(2) << "\n";
        return std::cout.flush() ? 0 : 1;
    }
    // Room for every member first: a member list that grows copies the members it holds,
    // settings and lp line included, as their keys cannot be moved.
    json out = json::object();
    out.get_ref<json::object_t&>().reserve(7);
    out["ppd"] = ppdJson(host->ppdFile());
    out["settings"] = settingsJson(host->settings());
    out["alerts"] = alertsJson(*presenter);
    out["conflicts"] = conflictsJson(*panel);
    out["lp"] = apphost::lpLine(host->ppdFile(), host->settings());
    if (!o.favorite.empty()) out["favorite"] = cli::favoriteJson(*panel);
    if (o.summary) out["summary"] = nestedJson(summary);
    std::cout << out.dump(2) << "\n";
    return std::cout.flush() ? 0 : 1;
}

void halden::cli::addPanelRunOptions(CLI::App* cmd, PanelOptions& o) {
    auto* ppd = cmd->add_option("--ppd", o.ppd, "the printer's PPD (default: the bundle's sample printer)");
    cmd->add_option("--printer", o.printer, "a CUPS queue: the job is set up on its PPD and device URI")->excludes(ppd);
    cli::addBundleOption(cmd, o.bundle, "the panel bundle");
    cmd->add_option("--settings", o.settings, "the job: a JSON object {\"ppd\", \"settings\"} as `halden panel` prints");
    cmd->add_option("--set", o.sets, "KEY=VALUE: choose VALUE on the control of KEY (repeatable, in order)");
    cmd->add_option("--answer", o.answer, "how alerts are answered")->check(CLI::IsMember({"yes", "no", "ok"}));
}

namespace {

cli::Registrar panelCommand("panel", [](CLI::App& app) {
    auto* cmd = app.add_subcommand("panel", "Run the panel on a job as a print dialog would and print the job");
    static PanelOptions o;
    cli::addPanelRunOptions(cmd, o);
    cmd->add_option("--favorite", o.favorite, "NAME: choose the favourite NAME in the favourites pop-up first");
    cmd->add_flag("--revert", o.revert, "press the Revert button after the changes");
    cmd->add_flag("--detailed", o.detailed, "make the changes inside Detailed Settings and confirm with OK");
    cmd->add_flag("--summary", o.summary, "also print the settings summary");
    cmd->callback([] { cli::exitAfter(cli::runPanel(o)); });
});

}  // namespace
