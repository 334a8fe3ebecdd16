// halden favorites: the user's favourites, through the Favourites dialog as a person uses
// it. Each verb opens the dialog on the user's favourite folder, clicks rows, types into
// its fields and presses its buttons; what the dialog refuses ends the command with the
// dialog's message as "halden: favorites: MESSAGE" and exit 1, and nothing on disk
// changes. A step of the dialog's finish that fails is told the same way.
//
//   halden favorites list
//       prints [{"name", "comment", "path"}] in the dialog's order.
//   halden favorites show NAME [--ppd FILE]
//       prints {"name", "comment", "path", "options" (the file's, input-manager form),
//       "ppdOptions" (the same in PPD keyword form), "differences": [{"option", "choice",
//       "default"}] (the PPD options whose choice differs from the printer's default; the
//       printer is the bundle's sample PPD unless --ppd), "summary" (the dialog's
//       settings tree of the favourite: {"text", "icon", "grey", "selectable", "items"})}.
//       Passwords print as null in both option objects, and as set or not in the summary.
//   halden favorites delete NAME           moves the favourite's file to the Trash
//   halden favorites rename OLD NEW        gives the favourite a new name
//   halden favorites import FILE           copies a favourite file into the folder
//   halden favorites export NAME FILE      writes the favourite to FILE
//       each prints {"name", "path"}: the favourite and its file afterwards (for delete,
//       the file it had; for export, the file written).
#include <cups/ppd.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Commands.h"
#include "JsonValue.h"
#include "PDE/ConvertTableSource.h"
#include "favorites/AppPreference.h"
#include "favorites/FavoriteFile.h"
#include "favorites/FavoriteWindowController.h"
#include "options/PrintOptionConverter.h"
#include "panes/PanePlugInMgr.h"
#include "panes/PrintOptionTreeDataSource.h"
#include "platform/FileSystem.h"
#include "platform/PrincipalBundle.h"
#include "ui/Application.h"
#include "ui/Presenter.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden::cli {
namespace {

using json = nlohmann::ordered_json;
using Step = ui::ScriptedPresenter::Step;

// A turn without action: a message the dialog queues once its open or save panel has
// gone is shown during it.
const Step kMessageTurn = nullptr;

json text(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }

json itemJson(const FavoriteItem& item) {
    return {{"name", text(item.name())}, {"comment", text(item.comment())}, {"path", text(item.path())}};
}

// The Favourites dialog on the bundle's panes and the presenter that acts for the person.
class FavoritesSession {
public:
    explicit FavoritesSession(const std::string& bundlePath) {
        auto bundle = openBundle(bundlePath);
        SetNSBundleForPrincipalBundle(bundle);
        SetNSBundleForLocalizedString(bundle);
        PrintOptionConverter::setConvertTableSource(&convertTableOfPrincipalBundle);
        ui::Application::shared().setPresenter(presenter_);
        // The panes and the password encoder print some diagnostics themselves.
        OutputToSystemLog redirect(STDOUT_FILENO);
        manager_ = PanePlugInMgr::sharedInstance();
        manager_->loadPlugIns();
        dialog_ = FavoriteWindowController::createWithManager(manager_, bundle);
        if (!dialog_->window()) fail(shown(bundlePath), "no Favourites dialog (" + dialog_->loadError() + ")");
    }

    FavoriteWindowController& dialog() { return *dialog_; }
    ui::ScriptedPresenter& presenter() { return *presenter_; }

    // Runs the dialog once with the steps. Fails with the dialog's message when a step
    // found it refusing, and with each favourite and reason when its finish failed.
    void run(std::vector<Step> steps) {
        presenter_->addModalRun(std::move(steps));
        {
            OutputToSystemLog redirect(STDOUT_FILENO);
            dialog_->showAsModalDialogPrintOption(std::nullopt, std::nullopt);
        }
        if (!refusal_.empty()) fail("favorites", refusal_);
        if (!presenter_->problems().empty()) fail("favorites", "the dialog did not close");
        std::string reasons;
        for (const auto& failure : dialog_->lastFailures()) {
            reasons += (reasons.empty() ? "" : "; ") + failure.name + ": " + failure.reason;
        }
        if (!reasons.empty()) fail("favorites", reasons);
    }

    // The favourite named name while the dialog runs; null when there is none.
    const FavoriteItem* itemNamed(const std::string& name) const {
        const auto& items = dialog_->favoriteItemArray();
        for (std::size_t row = FavoriteWindowController::kFixedRowCount; row < items.size(); ++row) {
            if (items[row].name() == name) return &items[row];
        }
        return nullptr;
    }

    // Steps. Each one that finds the dialog refusing keeps its message and cancels.
    Step clickRowNamed(const std::string& name) {
        return [this, name](ui::Window& w) {
            const auto& items = dialog_->favoriteItemArray();
            const FavoriteItem* item = itemNamed(name);
            long row = item ? static_cast<long>(item - items.data()) : -1;
            if (row < 0 || !dialog_->favoriteListView()->clickRow(row)) {
                refuseAndCancel(w, "no favourite named \"" + shown(name) + "\"");
            }
        };
    }
    static Step press(const std::string& key) {
        return [key](ui::Window& w) { ui::ScriptedPresenter::pressButton(w, FavoriteDialogController::localized(key)); };
    }
    static Step type(const std::string& identifier, const std::string& value) {
        return [identifier, value](ui::Window& w) { ui::ScriptedPresenter::setText(w, identifier, value); };
    }
    // Presses key unless the dialog has shown a message beyond the expected ones (a
    // confirmation); then keeps the message and cancels.
    Step pressUnlessRefused(const std::string& key, std::size_t expectedAlerts = 0) {
        return [this, key, expectedAlerts](ui::Window& w) {
            const auto& alerts = presenter_->alerts();
            if (alerts.size() <= expectedAlerts) return press(key)(w);
            const auto& last = alerts.back();
            refuseAndCancel(w, last.messageText + (last.informativeText.empty() ? "" : " " + last.informativeText));
        };
    }

private:
    void refuseAndCancel(ui::Window& w, const std::string& message) {
        if (refusal_.empty()) refusal_ = message;
        press("Cancel")(w);
    }

    std::shared_ptr<ui::ScriptedPresenter> presenter_ = std::make_shared<ui::ScriptedPresenter>();
    std::shared_ptr<PanePlugInMgr> manager_;
    std::shared_ptr<FavoriteWindowController> dialog_;
    std::string refusal_;
};

int print(const json& out) {
    std::cout << out.dump(2) << "\n";
    return std::cout.flush() ? 0 : 1;
}

int list(const std::string& bundle) {
    FavoritesSession session(bundle);
    json out = json::array();
    session.run({[&](ui::Window& w) {
        const auto& items = session.dialog().favoriteItemArray();
        for (std::size_t row = FavoriteWindowController::kFixedRowCount; row < items.size(); ++row) {
            out.push_back(itemJson(items[row]));
        }
        FavoritesSession::press("Cancel")(w);
    }});
    return print(out);
}

std::string samplePrinter(const std::string& bundle) {
    auto name = AppPreference::sharedInstance().ppdFileNameWithAppName();
    auto principal = BSPrincipalBundle();
    auto path = name && principal ? principal->pathForResource(*name, "") : std::nullopt;
    if (!path) fail(shown(bundle), "the bundle names no sample printer (give --ppd)");
    return *path;
}

// The PPD options of options whose choice differs from the PPD's default.
json differencesFromDefaults(const Dict& options, const std::string& ppdPath) {
    PpdHandle ppd = openPpd(ppdPath);
    json out = json::array();
    for (const auto& [key, value] : options) {
        ppd_option_t* option = ppdFindOption(ppd.get(), key.c_str());
        const std::string choice = value.stringValue();
        if (!option || choice == option->defchoice) continue;
        out.push_back({{"option", key}, {"choice", choice}, {"default", option->defchoice}});
    }
    return out;
}

// The passwords the favourite holds (PPD keyword form), as stored.
std::set<std::string> passwordsOf(const Dict& ppdOptions) {
    std::set<std::string> passwords;
    for (const char* key : PrintOptionConverter::kPasswordKeys) {
        if (const Value* value = ppdOptions.find(key); value && !value->stringValue().empty())
            passwords.insert(value->stringValue());
    }
    return passwords;
}

// The options as JSON, a password printed as null, as halden panel prints it: the stored
// text gives the password back to anyone with the encoder's key.
json optionsJson(const Dict& options, const std::set<std::string>& passwords) {
    json out = json::object();
    for (const auto& [key, value] : options) {
        const bool password = passwords.contains(value.stringValue()) ||
                              std::find(PrintOptionConverter::kPasswordKeys.begin(),
                                        PrintOptionConverter::kPasswordKeys.end(),
                                        key) != PrintOptionConverter::kPasswordKeys.end();
        out[key] = password ? json(nullptr) : scalarJson(value);
    }
    return out;
}

int show(const std::string& bundle, const std::string& name, std::string ppd) {
    FavoritesSession session(bundle);
    json out;
    session.run({session.clickRowNamed(name), [&](ui::Window& w) {
                     const FavoriteItem* item = session.itemNamed(name);
                     out = itemJson(*item);
                     auto read = FavoriteDictionaryWithContentsOfFile(item->path());
                     if (!read) failNotFavorite(item->path().value_or(""));
                     const Dict& options = *read;
                     Dict ppdOptions = PrintOptionConverter::sharedInstance().toPpdKeywordFormat(options);
                     const auto passwords = passwordsOf(ppdOptions);
                     out["options"] = optionsJson(options, passwords);
                     out["ppdOptions"] = optionsJson(ppdOptions, passwords);
                     out["differences"] = differencesFromDefaults(ppdOptions, ppd.empty() ? samplePrinter(bundle) : ppd);
                     out["summary"] = nestedJson(session.dialog().dataSource()->summaryTree());
                     FavoritesSession::press("Cancel")(w);
                 }});
    return print(out);
}

int remove(const std::string& bundle, const std::string& name) {
    FavoritesSession session(bundle);
    json out;
    session.run({session.clickRowNamed(name),
                 [&](ui::Window& w) {
                     out = {{"name", name}, {"path", text(session.itemNamed(name)->path())}};
                     FavoritesSession::press("Delete")(w);  // its confirmation is answered OK
                 },
                 session.pressUnlessRefused("OK", 1)});
    return print(out);
}

int rename(const std::string& bundle, const std::string& from, const std::string& to) {
    FavoritesSession session(bundle);
    std::string folder;
    session.run({session.clickRowNamed(from),
                 [&](ui::Window& w) {
                     folder = FileSystem::deletingLastPathComponent(session.itemNamed(from)->path().value_or(""));
                     FavoritesSession::type("name", to)(w);
                 },
                 session.pressUnlessRefused("OK"), session.pressUnlessRefused("OK")});
    return print({{"name", to}, {"path", text(FavoriteFile::pathWithNameFolder(to, folder))}});
}

int import(const std::string& bundle, const std::string& file) {
    requireFile(file);
    FavoritesSession session(bundle);
    session.run({[&](ui::Window& w) {
                     session.presenter().answerPanel(file);
                     FavoritesSession::press("Import")(w);
                 },
                 kMessageTurn, session.pressUnlessRefused("OK")});
    auto name = FavoriteFile::nameWithPath(file);
    auto folders = AppPreference::sharedInstance().favoriteFolderPathArray(false);
    auto path = folders.empty() ? std::nullopt : FavoriteFile::pathWithNameFolder(name, folders.front());
    return print({{"name", text(name)}, {"path", text(path)}});
}

int exportTo(const std::string& bundle, const std::string& name, const std::string& file) {
    FavoritesSession session(bundle);
    session.run({session.clickRowNamed(name),
                 [&](ui::Window& w) {
                     session.presenter().answerPanel(file);
                     FavoritesSession::press("Export")(w);
                 },
                 kMessageTurn, session.pressUnlessRefused("Cancel")});
    return print({{"name", name}, {"path", file}});
}

Registrar favoritesCommand("favorites", [](CLI::App& app) {
    auto* group = commandGroup(app, "favorites", "The user's favourites, through the Favourites dialog");
    static std::string bundle, name, other, ppd;
    auto verb = [group](const char* verbName, const char* help) {
        auto* cmd = group->add_subcommand(verbName, help);
        addBundleOption(cmd, bundle, "the panel bundle");
        return cmd;
    };

    verb("list", "Print the favourites")->callback([] { exitAfter(list(bundle)); });

    auto* showCmd = verb("show", "Print a favourite's options and how they differ from the defaults");
    showCmd->add_option("NAME", name, "the favourite")->required();
    showCmd->add_option("--ppd", ppd, "the printer's PPD (default: the bundle's sample printer)");
    showCmd->callback([] { exitAfter(show(bundle, name, ppd)); });

    auto* deleteCmd = verb("delete", "Move a favourite to the Trash");
    deleteCmd->add_option("NAME", name, "the favourite")->required();
    deleteCmd->callback([] { exitAfter(remove(bundle, name)); });

    auto* renameCmd = verb("rename", "Give a favourite a new name");
    renameCmd->add_option("OLD", name, "the favourite")->required();
    renameCmd->add_option("NEW", other, "its new name")->required();
    renameCmd->callback([] { exitAfter(rename(bundle, name, other)); });

    auto* importCmd = verb("import", "Copy a favourite file into the favourite folder");
    importCmd->add_option("FILE", other, "the favourite file")->required();
    importCmd->callback([] { exitAfter(import(bundle, other)); });

    auto* exportCmd = verb("export", "Write a favourite to a file");
    exportCmd->add_option("NAME", name, "the favourite")->required();
    exportCmd->add_option("FILE", other, "the file to write")->required();
    exportCmd->callback([] { exitAfter(exportTo(bundle, name, other)); });
});

}  // namespace
}  // namespace halden::cli
