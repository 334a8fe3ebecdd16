/*
 * Runs one dialog window either modally or as a sheet, without recording which: endDialogWithCode
 * asks the window for a sheet parent and takes its absence to mean a modal run.
 */
#include "favorites/FavoriteDialogController.h"

#include "Common/Util/Alerts.h"
#include "platform/PrincipalBundle.h"
#include "ui/Application.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden {

std::string FavoriteDialogController::localized(const std::string& key) { return BSLocalizedString(key).value_or(key); }

std::string FavoriteDialogController::caption(const std::string& key) { return localized(key) + ":"; }

void FavoriteDialogController::loadWindow() { loadWindowInHost(); }

long FavoriteDialogController::runModalDialog() {
    auto w = window();
    // The caller sees a window that did not load as a cancelled dialog.
    if (!w) return ui::kModalResponseCancel;
    return ui::Application::shared().runModalForWindow(w);
}

bool FavoriteDialogController::beginSheetOn(const std::shared_ptr<ui::Window>& parent,
                                            std::function<void(long)> completion) {
    auto w = window();
    // On false, completion is dropped uncalled, so the caller must not wait for it.
    if (!w || !parent) return false;
    parent->beginSheet(w, std::move(completion));
    return true;
}

void FavoriteDialogController::endDialogWithCode(long code) {
    auto w = window();
    if (!w) return;
    w->orderOut();
    if (auto parent = w->sheetParent()) {
        parent->endSheet(w, code);
        // Without this return, ending a sheet would also stop the application's modal run.
        return;
    }
    ui::Application::shared().stopModalWithCode(code);
}

void FavoriteDialogController::alertSheet(const std::string& message, const std::string& informative,
                                          const std::shared_ptr<ui::TextField>& focus) {
    // SimpleAlertObject takes the informative text first, the reverse of this method's order.
    auto alert = SimpleAlertObject(informative, message);
    alert->addButtonWithTitle(localized("OK"));
    // Weak pointers keep the pending callback from extending either object's life; a null focus
    // simply fails to lock.
    std::weak_ptr<ui::TextField> field = focus;
    std::weak_ptr<ui::Window> w = window();
    alert->beginSheetModalForWindow(window(), [field, w](long) {
        auto target = field.lock();
        auto dialog = w.lock();
        if (target && dialog) dialog->makeFirstResponder(target);
    });
}

}  // namespace halden
