// halden print FILE --printer QUEUE [--bundle DIR] [--settings JOB.json] [--favorite NAME]
//              [--set KEY=VALUE ...] [--revert] [--detailed] [--answer yes|no|ok]
//              [--title TITLE] [--format MIME]
//
// Prints FILE on the CUPS queue QUEUE with the panel's settings: the panel runs as
// `halden panel --printer QUEUE` runs it, on the queue's PPD, and once it has saved the
// job is submitted with every marked PPD choice and every print settings key as a job
// option, and the host's copies and collate. The scheduler is the one libcups finds
// (CUPS_SERVER, client.conf). Prints
//   {"job": the scheduler's job id, "printer": QUEUE,
//    "options": {name: value as sent}, "copies", "collate", "alerts", "conflicts"}
// with password values shown as null (they are sent). FORMAT is the document's MIME type
// (default: the scheduler types the file).
//
// A setting that cannot reach the printer as the panel stored it (see platform/CupsJob.h)
// is refused before anything is sent: exit 1 naming it. Exit 1 also for a queue, file or
// job the scheduler refuses, and everything `halden panel` refuses.
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "PanelHost.h"
#include "PanelRun.h"
#include "platform/CupsHost.h"
#include "ui/Presenter.h"

namespace halden::cli {
namespace {

using json = nlohmann::ordered_json;

struct PrintOptions {
    std::string file;
    std::string title;
    std::string format;
    PanelOptions panel;
};

json optionsJson(const JobOptions& options) {
    json out = json::object();
    for (const auto& option : options) {
        out[option.name] = apphost::isPasswordSettingsKey(option.name) ? json(nullptr) : json(option.value);
    }
    return out;
}

// Submits the saved job and answers what the command prints.
json submit(const PrintOptions& o, CupsHost& host, VoskPDEByCocoa& panel, ui::ScriptedPresenter& presenter) {
    std::string title = o.title.empty() ? std::filesystem::path(o.file).filename().string() : o.title;
    apphost::PrintedJob job;
    try {
        job = apphost::printJob(host, o.file, title, o.format);
    } catch (const apphost::SetupError& e) {
        fail(e.what, e.why);
    }

    std::optional<int> copies = host.copies();
    return {{"job", job.jobId},
            {"printer", o.panel.printer},
            {"options", optionsJson(job.options)},
            {"copies", copies ? json(*copies) : json(nullptr)},
            {"collate", host.collate()},
            {"alerts", alertsJson(presenter)},
            {"conflicts", conflictsJson(panel)}};
}

Registrar printCommand("print", [](CLI::App& app) {
    auto* cmd = app.add_subcommand("print", "Set up a job with the panel on a CUPS queue's PPD and print a file with it");
    static PrintOptions o;
    cmd->add_option("FILE", o.file, "the document to print")->required();
    addPanelRunOptions(cmd, o.panel);
    cmd->remove_option(cmd->get_option("--ppd"));
    cmd->get_option("--printer")->required()->description("the CUPS queue");
    cmd->add_option("--favorite", o.panel.favorite, "NAME: choose the favourite NAME in the favourites pop-up first");
    cmd->add_flag("--revert", o.panel.revert, "press the Revert button after the changes");
    cmd->add_flag("--detailed", o.panel.detailed, "make the changes inside Detailed Settings and confirm with OK");
    cmd->add_option("--title", o.title, "the job's title (default: the file's name)");
    cmd->add_option("--format", o.format, "the document's MIME type (default: the print server types the file)");
    cmd->callback([] {
        requireFile(o.file);
        exitAfter(runPanel(o.panel, {}, [](CupsHost& host, VoskPDEByCocoa& panel, ui::ScriptedPresenter& presenter) {
            return submit(o, host, panel, presenter);
        }));
    });
});

}  // namespace
}  // namespace halden::cli
