// halden favorites save NAME [--comment C] [--set KEY=VALUE ...] [--ppd FILE] [--bundle DIR]
//                            [--settings JOB.json] [--answer yes|no|ok]
//     runs the panel on the job as `halden panel` does, makes the changes, then presses
//     the favourites row's Save button and answers the Save Favorite dialog with NAME and
//     C; prints {"name", "comment", "path"} of the favourite written into the user's
//     favourite folder. A name or comment the dialog refuses prints the dialog's message
//     as "halden: favorites: MESSAGE" and exits 1, as does a favourite that could not be
//     written.
// halden favorites apply NAME [--set ...] [--ppd FILE] [--bundle DIR] [--settings JOB.json]
//     the same as `halden panel --favorite NAME`: the favourite is chosen in the
//     favourites pop-up, the changes made, the job saved and printed with "favorite".
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "PDE/LocalizedStringInPde.h"
#include "PDE/VoskPDEByCocoa.h"
#include "PanelRun.h"
#include "favorites/AppPreference.h"
#include "favorites/FavoriteFile.h"
#include "ui/Button.h"
#include "ui/PopUpButton.h"
#include "ui/Presenter.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden::cli {

using json = nlohmann::ordered_json;

namespace {

// The entry of a favourite named name (never the transient entry); -1 when none.
long favoriteIndex(const ui::PopUpButton& popup, const std::string& name, std::string& names) {
    const std::string transient = PdeLocalizedString("Change Setting");
    long found = -1;
    for (long i = kFavoriteListOffset; i < popup.numberOfItems(); ++i) {
        const auto item = popup.itemAtIndex(i);
        if (item->isSeparatorItem() || item->title().starts_with(transient)) continue;
        names += (names.empty() ? "" : ", ") + item->title();
        if (found < 0 && item->title() == name) found = i;
    }
    return found;
}

// The last alert shown since alerts were counted as before, as one line.
std::string lastAlertText(const ui::ScriptedPresenter& presenter, std::size_t before) {
    if (presenter.alerts().size() <= before) return "";
    const auto& alert = presenter.alerts().back();
    if (alert.messageText.empty()) return alert.informativeText;
    if (alert.informativeText.empty()) return alert.messageText;
    return alert.messageText + " " + alert.informativeText;
}

// Types text into the field with that identifier; false when the field does not hold it
// afterwards (its formatter refused or changed it).
bool typeInto(ui::Window& window, const std::string& identifier, const std::string& text) {
    if (!ui::ScriptedPresenter::setText(window, identifier, text)) return false;
    const auto field = std::dynamic_pointer_cast<ui::TextField>(window.viewWithIdentifier(identifier));
    return field && field->stringValue() == text;
}

// Presses the favourites row's Save button and answers the Save Favorite dialog with the
// name and the comment; the favourite written, or a failure.
json saveThroughDialog(VoskPDEByCocoa& panel, ui::ScriptedPresenter& presenter, const std::string& name,
                       const std::string& comment) {
    bool refused = false;
    std::string untyped;  // the field that did not take the text typed into it
    presenter.addModalRun({[&](ui::Window& window) {
                               if (!typeInto(window, "name", name)) untyped = "name";
                               else if (!typeInto(window, "comment", comment)) untyped = "comment";
                               ui::ScriptedPresenter::pressButton(
                                   window, PdeLocalizedString(untyped.empty() ? "Save" : "Cancel"));
                           },
                           [&](ui::Window& window) {
                               // Still open: the dialog refused the name or the comment.
                               refused = true;
                               ui::ScriptedPresenter::pressButton(window, PdeLocalizedString("Cancel"));
                           }});
    const std::size_t alertsBefore = presenter.alerts().size();
    const auto& button = panel.saveFavoriteButton();
    if (!button || !button->sendAction()) fail("favorites save", "the panel has no Save button");
    if (presenter.pendingModalRuns() != 0) fail("favorites save", "the Save Favorite dialog did not open");
    if (!untyped.empty()) fail("favorites save", "the dialog's " + untyped + " field does not take this text");
    // Refusals are told as the other verbs of the command tell theirs.
    if (refused || presenter.alerts().size() > alertsBefore) fail("favorites", lastAlertText(presenter, alertsBefore));

    const auto& popup = panel.favoritePopUp();
    const auto item = popup ? popup->selectedItem() : nullptr;
    const std::string path = item ? item->representedObject().stringValue() : "";
    if (path.empty()) fail("favorites", "the favourite " + shown(name) + " was not saved");
    return json{{"name", name}, {"comment", FavoriteFile(path).comment().value_or("")}, {"path", path}};
}

}  // namespace

void chooseFavorite(VoskPDEByCocoa& panel, const std::string& name) {
    const auto& popup = panel.favoritePopUp();
    std::string names;
    const long index = popup ? favoriteIndex(*popup, name, names) : -1;
    if (index < 0) {
        fail("--favorite " + shown(name),
             names.empty() ? "there are no favourites" : "no such favourite (favourites: " + shown(names) + ")");
    }
    // The pop-up applies nothing from a file it cannot read: the job would not be the
    // favourite's.
    const std::string path = popup->itemAtIndex(index)->representedObject().stringValue();
    if (!FavoriteDictionaryWithContentsOfFile(path)) failNotFavorite(path);
    // The row is hidden while the panel is shown; the pop-up still takes the choice.
    popup->selectItemAtIndex(index);
    popup->sendAction();
}

json favoriteJson(const VoskPDEByCocoa& panel) {
    json unavailable = json::array();
    for (const auto& [option, choice] : panel.unavailableFavoriteChoices())
        unavailable.push_back({{"option", option}, {"choice", choice}});
    return {{"name", panel._currentFavoriteName().value_or("")},
            {"changed", panel._indexOfChangePreset() >= 0},
            {"unavailable", unavailable}};
}

namespace {

Registrar favoritesPanelCommands("favorites", [](CLI::App& app) {
    auto* favorites = commandGroup(app, "favorites", "The user's favourites, through the Favourites dialog");

    auto* save = favorites->add_subcommand("save", "Save the panel's settings after the changes as a favourite");
    static PanelOptions saveOptions;
    static std::string name;
    static std::string comment;
    save->add_option("NAME", name, "the favourite's name")->required();
    save->add_option("--comment", comment, "the favourite's comment");
    addPanelRunOptions(save, saveOptions);
    save->callback([] {
        exitAfter(runPanel(saveOptions, [](VoskPDEByCocoa& panel, ui::ScriptedPresenter& presenter) {
            return std::optional<json>(saveThroughDialog(panel, presenter, name, comment));
        }));
    });

    auto* apply = favorites->add_subcommand("apply", "Apply a favourite in the panel and print the job");
    static PanelOptions applyOptions;
    apply->add_option("NAME", applyOptions.favorite, "the favourite's name")->required();
    addPanelRunOptions(apply, applyOptions);
    apply->callback([] { exitAfter(runPanel(applyOptions)); });
});

}  // namespace
}  // namespace halden::cli
