// JobNameWinController: the Job name dialog, from the window description "JobName". The
// user chooses between an automatic job name ("Auto") and one of their own ("Input"),
// typed into a field limited to 255 characters that keeps the escaped form of the name as
// its value and shows the plain form. The panel stores the choice key, the escaped name
// and the plain name.
//
// One controller per process (sharedInstance), described by the principal bundle; tests
// and tools may create their own with createWithBundle. ShowJobNameModalDialog runs the
// shared one for callers outside the class.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/TextField.h"
#include "favorites/FavoriteDialogController.h"

namespace halden {

class Bundle;

class JobNameWinController : public FavoriteDialogController {
public:
    // The choice keys, which are also the keys of the cells' titles.
    static inline const std::string kAuto = "Auto";
    static inline const std::string kInput = "Input";
    // The longest name, in characters (UTF-16 units).
    static constexpr std::uint32_t kMaxJobNameLength = 255;

    // The shared controller, created on first use from the principal bundle's description.
    static std::shared_ptr<JobNameWinController> sharedInstance();
    static void releaseSharedInstance();
    // A controller of its own described by bundle; the window is loaded at once.
    static std::shared_ptr<JobNameWinController> createWithBundle(std::shared_ptr<Bundle> bundle);

    // Selects the cell whose key is choice (an unknown or absent one keeps the
    // selection); a given jobName becomes the field's stored (escaped) value, so that the
    // field shows it unescaped; then the enabling step runs.
    void restoreValuesJobName(const std::optional<std::string>& choice, const std::optional<std::string>& jobName);
    // The key of the selected cell; "Auto" without a matrix or a selection.
    std::string specificJobName() const;
    // The field's stored value (the escaped name); "" without a field.
    std::string escapedJobName() const;
    // The field's text as shown (the plain name); "" without a field.
    std::string jobName() const;

    // Runs the dialog modally: 1 for OK, 0 for Cancel (also when the window does not load).
    int showAsModalDialog();
    // The same as a sheet on parent; didEnd is called with the controller on OK. The
    // field's text and the selected tag are saved first, for Cancel to put back.
    void showSheetDidEndSelector(const std::shared_ptr<ui::Window>& parent,
                                 std::function<void(JobNameWinController&)> didEnd);

    // The enabling step: caption and field are enabled exactly when row 0 is not selected.
    void selectRatio(const std::shared_ptr<ui::Control>& sender);
    // OK: with "Input" the name must be 1 to 255 characters, else an alert sheet tells so
    // and the dialog stays open.
    void sheetOk(const std::shared_ptr<ui::Control>& sender);
    // Cancel: puts the saved text and choice back and ends with 0.
    void sheetCancel(const std::shared_ptr<ui::Control>& sender);

    const std::shared_ptr<ui::Matrix>& specificJobNameRadio() const { return _specificJobNameRadio; }
    const std::shared_ptr<ui::TextField>& jobNameEdit() const { return _jobNameEdit; }
    const std::shared_ptr<ui::TextField>& jobNameCaption() const { return _jobNameCaption; }

protected:
    explicit JobNameWinController(std::shared_ptr<Bundle> bundle);
    void windowDidLoad() override;

private:

    std::shared_ptr<ui::Matrix> _specificJobNameRadio;
    std::shared_ptr<ui::TextField> _jobNameEdit;
    std::shared_ptr<ui::TextField> _jobNameCaption;
    std::shared_ptr<ui::Button> _okButton;
    std::shared_ptr<ui::Button> _cancelButton;
    std::optional<std::string> jobNameBackup;
    std::int32_t tagBackup = 0;
    std::function<void(JobNameWinController&)> _didEndSelector;
};

// Restores the shared dialog from choice and the plain name jobName, runs it modally and,
// on OK, replaces choice, *escapedName (when given) and jobName by the dialog's
// specificJobName, escapedJobName and jobName. Answers true on OK.
bool ShowJobNameModalDialog(std::string& choice, std::string* escapedName, std::string& jobName);

}  // namespace halden
