// SaveFavoriteWindowController: the Save Favorite dialog, from the window description
// "SaveFavorite": a name (at most 27 bytes) and a comment (at most 255 bytes) for the
// favourite the panel is about to save, checked with FavoriteItem's rules on Save.
//
// One controller per process (sharedInstance), described by the principal bundle; tests
// and tools may create their own with createWithBundle. ShowSaveFavoriteModalDialog runs
// the shared one for callers outside the class.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "favorites/FavoriteDialogController.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace halden {

class SaveFavoriteWindowController : public FavoriteDialogController {
public:
    static std::shared_ptr<SaveFavoriteWindowController> sharedInstance();
    static void releaseSharedInstance();
    // A controller of its own described by bundle; the window is loaded at once.
    static std::shared_ptr<SaveFavoriteWindowController> createWithBundle(std::shared_ptr<Bundle> bundle);

    // Shows name and comment (empty fields when name is the default-favourite name) and
    // runs the dialog modally: 1 Save, 0 Cancel (also when the window does not load).
    int showAsModalDialogComment(const std::optional<std::string>& name, const std::optional<std::string>& comment);
    // The same as a sheet on parent; didEnd is called with the controller on Save.
    void showSheetDidEndSelectorNameComment(const std::shared_ptr<ui::Window>& parent,
                                            std::function<void(SaveFavoriteWindowController&)> didEnd,
                                            const std::optional<std::string>& name,
                                            const std::optional<std::string>& comment);

    // The fields' texts.
    std::string name() const;
    std::string comment() const;

    // Save: the name check, then the comment check; the first message is shown in an
    // alert sheet and the focus then goes to the offending field. Cancel ends with 0.
    void save(const std::shared_ptr<ui::Control>& sender);
    void cancel(const std::shared_ptr<ui::Control>& sender);

    const std::shared_ptr<ui::TextField>& nameField() const { return _nameField; }
    const std::shared_ptr<ui::TextField>& commentField() const { return _commentField; }

protected:
    explicit SaveFavoriteWindowController(std::shared_ptr<Bundle> bundle);
    void windowDidLoad() override;

private:
    void showValues(const std::optional<std::string>& name, const std::optional<std::string>& comment);

    std::shared_ptr<ui::TextField> _nameCaption;
    std::shared_ptr<ui::TextField> _nameField;
    std::shared_ptr<ui::TextField> _commentCaption;
    std::shared_ptr<ui::TextField> _commentField;
    std::shared_ptr<ui::Button> _saveButton;
    std::shared_ptr<ui::Button> _cancelButton;
    std::function<void(SaveFavoriteWindowController&)> _didEndSelector;
};

// Runs the shared dialog with name and comment; on Save replaces both by the dialog's
// values and answers true.
bool ShowSaveFavoriteModalDialog(std::string& name, std::string& comment);

}  // namespace halden
