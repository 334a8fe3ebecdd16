// FavoriteDialogController: what the favourite and job-name dialogs share. The window
// description is loaded with the host application's after-load hook suspended (an
// exception from the load is logged and leaves the window unloaded); each dialog runs
// either modally or as a sheet on a parent window, and its buttons end whichever form
// is running; texts come from the localisation bundle; messages are shown as alert
// sheets on the dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/WindowController.h"

namespace halden {

class Bundle;

namespace ui {
class TextField;
}

class FavoriteDialogController : public ui::WindowController {
public:
    // The localised text of key (the key itself without a translation or a bundle), and
    // the same with ":" appended, as captions show it.
    static std::string localized(const std::string& key);
    static std::string caption(const std::string& key);

protected:
    FavoriteDialogController(std::string windowNibName, std::shared_ptr<Bundle> bundle)
        : ui::WindowController(std::move(windowNibName), std::move(bundle)) {}
    void loadWindow() override;

    // Runs the window modally and answers its code; 0 when the window does not load.
    long runModalDialog();
    // Attaches the window to parent as a sheet; completion gets the code it ends with.
    // False when either window is missing.
    bool beginSheetOn(const std::shared_ptr<ui::Window>& parent, std::function<void(long)> completion);
    // Ends the running form with code: the sheet is detached from its parent, or the
    // modal run stopped. The window is ordered out first.
    void endDialogWithCode(long code);
    // Shows an alert sheet on the dialog with the message and informative text and the
    // button "OK"; once it is dismissed, focus (when given) becomes the first responder.
    void alertSheet(const std::string& message, const std::string& informative,
                    const std::shared_ptr<ui::TextField>& focus = nullptr);
};

}  // namespace halden
