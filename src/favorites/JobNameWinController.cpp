/*
 * Runs a dialog in which a radio matrix picks between two choice keys and a text field holds a
 * name. Creating a controller registers its outlets and actions and loads the window;
 * windowDidLoad stores the keys in the radio cells, and reading or restoring the choice later
 * depends on them. A run is modal or a sheet: sheetOk checks the name, sheetCancel puts back what
 * a sheet saved, and both end the dialog. The callback member is filled for a sheet and emptied
 * for a modal run, so the same two button actions serve both.
 */
#include "favorites/JobNameWinController.h"

#include <utility>

#include "Common/Util/AttachFormatter.h"
#include "platform/PrincipalBundle.h"
#include "platform/TextEncoding.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace halden {

namespace {

// The slot is handed out by reference so that sharedInstance can fill it and releaseSharedInstance
// can empty it. A caller still holding the old pointer keeps that controller alive.
std::shared_ptr<JobNameWinController>& sharedSlot() {
    static std::shared_ptr<JobNameWinController> shared;
    return shared;
}

}  // namespace

std::shared_ptr<JobNameWinController> JobNameWinController::sharedInstance() {
    auto& shared = sharedSlot();
    if (!shared) shared = createWithBundle(BSPrincipalBundle());
    return shared;
}

void JobNameWinController::releaseSharedInstance() { sharedSlot().reset(); }

std::shared_ptr<JobNameWinController> JobNameWinController::createWithBundle(std::shared_ptr<Bundle> bundle) {
    // The constructor is protected, so std::make_shared cannot reach it; hence the plain new.
    std::shared_ptr<JobNameWinController> controller(new JobNameWinController(std::move(bundle)));
    controller->window();
    return controller;
}

JobNameWinController::JobNameWinController(std::shared_ptr<Bundle> bundle)
    : FavoriteDialogController("JobName", std::move(bundle)) {
    registerOutlet("_SpecificJobNameRadio", _specificJobNameRadio);
    registerOutlet("_JobNameEdit", _jobNameEdit);
    registerOutlet("_JobNameCaption", _jobNameCaption);
    registerOutlet("_okButton", _okButton);
    registerOutlet("_cancelButton", _cancelButton);
    registerAction("selectRatio:", [this](const auto& sender) { selectRatio(sender); });
    registerAction("sheetOk:", [this](const auto& sender) { sheetOk(sender); });
    registerAction("sheetCancel:", [this](const auto& sender) { sheetCancel(sender); });
}

void JobNameWinController::windowDidLoad() {
    if (_specificJobNameRadio) {
        const std::string keys[] = {kAuto, kInput};
        // The loop stops at the shorter of the key list and the matrix, so a matrix with one row
        // gets just "Auto".
        for (long row = 0; row < 2 && row < _specificJobNameRadio->numberOfRows(); ++row) {
            auto cell = _specificJobNameRadio->cellAtRowColumn(row, 0);
            cell->setRepresentedObject(Value(keys[row]));
            cell->setTitle(localized(keys[row]));
        }
    }
    if (_jobNameCaption) _jobNameCaption->setStringValue(caption("Job name"));
    if (_okButton) _okButton->setTitle(localized("OK"));
    if (_cancelButton) _cancelButton->setTitle(localized("Cancel"));
    attachMaxLengthFormatterWithEscape(_jobNameEdit, kMaxJobNameLength, localized("Placeholder Max chars"),
                                       std::nullopt);
    window()->setTitle(localized("Job name setting"));
    // This has to follow the loop above, because restoreValuesJobName finds a cell by its
    // represented object.
    restoreValuesJobName(kAuto, "");
}

void JobNameWinController::restoreValuesJobName(const std::optional<std::string>& choice,
                                                const std::optional<std::string>& jobName) {
    if (_specificJobNameRadio && choice) {
        for (const auto& cell : _specificJobNameRadio->cells()) {
            auto key = cell->representedObject().string();
            if (key && *key == *choice) {
                _specificJobNameRadio->selectCell(cell);
                break;
            }
        }
    }
    if (_jobNameEdit && jobName) _jobNameEdit->setObjectValue(Value(*jobName));
    selectRatio(_specificJobNameRadio);
}

std::string JobNameWinController::specificJobName() const {
    auto cell = _specificJobNameRadio ? _specificJobNameRadio->selectedCell() : nullptr;
    // A selected cell whose represented object is not a string also counts as "Auto".
    auto key = cell ? cell->representedObject().string() : nullptr;
    return key ? *key : kAuto;
}

std::string JobNameWinController::escapedJobName() const {
    return _jobNameEdit ? _jobNameEdit->objectValue().stringValue() : "";
}

std::string JobNameWinController::jobName() const { return _jobNameEdit ? _jobNameEdit->stringValue() : ""; }

int JobNameWinController::showAsModalDialog() {
    // A modal run reports through its return value, so no callback may be left for sheetOk to
    // call.
    _didEndSelector = nullptr;
    return runModalDialog() == ui::kModalResponseOK ? 1 : 0;
}

void JobNameWinController::showSheetDidEndSelector(const std::shared_ptr<ui::Window>& parent,
                                                   std::function<void(JobNameWinController&)> didEnd) {
    // The backup doubles as a flag for sheetCancel: without a field it stays empty, and then the
    // choice is not put back either.
    jobNameBackup = _jobNameEdit ? std::optional<std::string>(_jobNameEdit->stringValue()) : std::nullopt;
    auto cell = _specificJobNameRadio ? _specificJobNameRadio->selectedCell() : nullptr;
    tagBackup = cell ? static_cast<std::int32_t>(cell->tag()) : 0;
    _didEndSelector = std::move(didEnd);
    beginSheetOn(parent, nullptr);
}

void JobNameWinController::selectRatio(const std::shared_ptr<ui::Control>&) {
    // The state is read from the matrix and the sender is ignored, so other methods can call this
    // directly, even with a null matrix, which disables both controls.
    bool input = _specificJobNameRadio && _specificJobNameRadio->selectedRow() != 0;
    if (_jobNameCaption) _jobNameCaption->setEnabled(input);
    if (_jobNameEdit) _jobNameEdit->setEnabled(input);
}

void JobNameWinController::sheetOk(const std::shared_ptr<ui::Control>&) {
    auto w = window();
    if (!w) return;
    // The text being typed counts: editing ends first.
    if (!w->makeFirstResponder(nullptr)) return;
    auto cell = _specificJobNameRadio ? _specificJobNameRadio->selectedCell() : nullptr;
    // A cell with tag 0, or no selection at all, skips the length check.
    if (cell && cell->tag() != 0) {
        // The plain name is measured, in UTF-16 units: 254 letters and one emoji outside the basic
        // plane make 254 + 2 = 256, which is refused.
        auto length = Encoding::utf16Length(jobName());
        if (length < 1 || length > kMaxJobNameLength) {
            alertSheet("", localized("1 to 255 byte alart"));
            return;
        }
    }
    endDialogWithCode(ui::kModalResponseOK);
    // The member is emptied before the call, so a callback that starts another sheet does not have
    // its new callback wiped afterwards.
    if (auto didEnd = std::exchange(_didEndSelector, nullptr)) didEnd(*this);
}

void JobNameWinController::sheetCancel(const std::shared_ptr<ui::Control>&) {
    // Editing ends before the text is put back, so that a pending edit cannot overwrite the
    // restored text.
    if (auto w = window()) w->endEditingFor(nullptr);
    if (jobNameBackup && _jobNameEdit) _jobNameEdit->setStringValue(*jobNameBackup);
    if (_specificJobNameRadio && jobNameBackup) _specificJobNameRadio->selectCellWithTag(tagBackup);
    jobNameBackup.reset();
    selectRatio(_specificJobNameRadio);
    _didEndSelector = nullptr;
    endDialogWithCode(ui::kModalResponseCancel);
}

bool ShowJobNameModalDialog(std::string& choice, std::string* escapedName, std::string& jobName) {
    auto controller = JobNameWinController::sharedInstance();
    if (!controller->window()) return false;
    // No name is passed, since it would be stored as the escaped value. An unknown choice keeps
    // the selection left by the previous use of the shared controller.
    controller->restoreValuesJobName(choice, std::nullopt);
    // The plain name is shown as it is; the field keeps its escaped form as the value.
    if (auto field = controller->jobNameEdit()) field->setStringValue(jobName);
    if (controller->showAsModalDialog() != 1) return false;
    choice = controller->specificJobName();
    if (escapedName) *escapedName = controller->escapedJobName();
    // The text is copied out whatever the choice, so with "Auto" it may be a name whose length
    // sheetOk did not check.
    jobName = controller->jobName();
    return true;
}

}  // namespace halden
