// The panel's run as `halden panel` makes it (cmd_panel.cpp), shared with the commands
// built on it (`halden favorites save|apply`, cmd_favorites_panel.cpp): the bundle and
// host are set up, the panel restores the job and is shown, a favourite is applied, the
// changes are made, and the panel saves and the job is printed (`halden print`,
// cmd_print.cpp, submits it instead). The host is a CupsHost on a PPD file or on a CUPS
// queue's PPD and device URI.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace halden {
class CupsHost;
class VoskPDEByCocoa;
namespace ui {
class ScriptedPresenter;
}
}  // namespace halden

namespace halden::cli {

struct PanelOptions {
    std::string ppd;
    std::string printer;  // a CUPS queue, whose PPD the job is set up on (in place of ppd)
    std::string bundle;
    std::string settings;
    std::vector<std::string> sets;
    bool revert = false;
    bool detailed = false;
    std::string answer = "yes";
    bool summary = false;
    std::string favorite;  // a favourite's name, applied as the pop-up applies it
};

// Adds the options every command built on the run takes: --ppd or --printer, --bundle,
// --settings, --set and --answer.
void addPanelRunOptions(CLI::App* cmd, PanelOptions& o);

// What a command does once the changes are made (and Revert pressed): the JSON it prints
// instead of the job, or nullopt to go on with the save and print the job.
using AfterChanges = std::function<std::optional<nlohmann::ordered_json>(VoskPDEByCocoa&, ui::ScriptedPresenter&)>;

// What a command does once the panel has saved: the JSON it prints instead of the job.
using AfterSave = std::function<nlohmann::ordered_json(CupsHost&, VoskPDEByCocoa&, ui::ScriptedPresenter&)>;

// Runs the panel on the job; answers the exit code. Failures end the program with
// "halden: WHAT: WHY" (exit 1), malformed arguments with exit 2.
int runPanel(const PanelOptions& o, const AfterChanges& afterChanges = {}, const AfterSave& afterSave = {});

// The questions the panel asked, {"message", "informative", "buttons", "answer"} each.
nlohmann::ordered_json alertsJson(const ui::ScriptedPresenter& presenter);
// The pairs of marked choices the PPD's constraints forbid after the save, {"option",
// "choice", "with", "withChoice"} each.
nlohmann::ordered_json conflictsJson(const VoskPDEByCocoa& panel);

// The favourites pop-up's entry of that name chosen as a person chooses it. Fails with
// exit 1 naming the favourites there are when none has the name, or naming its file when
// that does not read as a favourite.
void chooseFavorite(VoskPDEByCocoa& panel, const std::string& name);
// {"name", "changed", "unavailable": [{"option", "choice"}]} of the panel's current
// favourite.
nlohmann::ordered_json favoriteJson(const VoskPDEByCocoa& panel);

}  // namespace halden::cli
