/*
 * Runs a file panel through the current presenter, clearing the previous choice first so that a
 * cancelled panel does not report a path from an earlier run.
 */
#include "ui/SavePanel.h"

#include "ui/Application.h"
#include "ui/Presenter.h"

namespace halden::ui {

std::optional<std::string> SavePanel::url() const {
    if (chosen_.empty()) return std::nullopt;
    return chosen_.front();
}

long SavePanel::runModal() {
    chosen_.clear();
    // shared_from_this needs a shared_ptr to own the panel already, as savePanel() and openPanel()
    // arrange.
    long code = Application::shared().presenter().runSavePanel(shared_from_this());
    if (code != kModalResponseOK) chosen_.clear();
    return code;
}

void SavePanel::beginSheetModalForWindow(const std::shared_ptr<Window>& window, std::function<void(long)> completion) {
    chosen_.clear();
    if (!window) {
        long code = runModal();
        if (completion) completion(code);
        return;
    }
    Application::shared().presenter().beginSavePanelSheet(shared_from_this(), window, std::move(completion));
}

}  // namespace halden::ui
