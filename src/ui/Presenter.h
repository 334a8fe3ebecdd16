// Presenter: everything that needs a person goes through it: modal runs, alerts (modal
// and as sheets), open and save panels, and the beep.
//
//   Presenter          - the interface Application and the widgets call;
//   ScriptedPresenter  - tests: drives each modal run with the steps of a script (set
//                        fields, press buttons), answers alerts and panels from queues,
//                        and records everything shown;
//   ConsolePresenter   - the command line: prints to stderr and answers with each
//                        dialog's default, its cancel choice, or what standard input says.
//
// Sheets (alerts and panels shown on a window) are answered on a later turn of the run
// loop, in its default and modal-panel modes, as a person would answer after the call
// that showed them has returned.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Alert.h"
#include "ui/Application.h"

namespace halden::ui {

class SavePanel;
class TextField;
class Window;

class Presenter {
public:
    virtual ~Presenter() = default;

    // Acts for the person until the session is stopped (or gives up: it then stops the
    // session with kModalResponseAbort).
    virtual void runModalSession(ModalSession& session) = 0;
    // Shows a modal alert; answers the code of the button chosen (Alert::codeForButtonIndex).
    virtual long runAlert(const std::shared_ptr<Alert>& alert) = 0;
    virtual void beginAlertSheet(const std::shared_ptr<Alert>& alert, const std::shared_ptr<Window>& parent,
                                 std::function<void(long)> completion);
    // Shows a panel; sets its chosen paths and answers kModalResponseOK, or answers
    // kModalResponseCancel.
    virtual long runSavePanel(const std::shared_ptr<SavePanel>& panel) = 0;
    virtual void beginSavePanelSheet(const std::shared_ptr<SavePanel>& panel, const std::shared_ptr<Window>& parent,
                                     std::function<void(long)> completion);
    // A window was attached to parent as a sheet.
    virtual void sheetDidBegin(Window& sheet, Window& parent);
    virtual void beep() = 0;
};

class ScriptedPresenter : public Presenter {
public:
    // One step of a modal run, given the modal window.
    using Step = std::function<void(Window& window)>;

    struct AlertRecord {
        std::string messageText;
        std::string informativeText;
        std::vector<std::string> buttons;
        AlertStyle style = AlertStyle::Warning;
        bool asSheet = false;
        std::string parentTitle;  // the window a sheet was shown on
        long answer = 0;
        bool answeredByDefault = false;  // no answer was queued: the first button
    };
    struct SheetRecord {
        std::string title;
        std::string parentTitle;
    };
    struct ModalRecord {
        std::string title;
        long code = 0;
    };
    struct PanelRecord {
        bool open = false;
        bool asSheet = false;
        std::string directory;
        std::string nameField;
        std::optional<std::string> answer;  // the path chosen; nullopt: cancelled
    };

    // Queues the steps of the next modal run. Each run takes the next queued script;
    // its steps run one per turn of the run loop until the run is stopped.
    void addModalRun(std::vector<Step> steps);
    // Queues the answer to the next alert: a button code (1000, 1001, ...) or title.
    void answerAlert(long buttonCode);
    void answerAlertWithButton(std::string title);
    // Queues the answer to the next open or save panel: a path, or nullopt to cancel.
    void answerPanel(std::optional<std::string> path);

    const std::vector<AlertRecord>& alerts() const { return alerts_; }
    const std::vector<SheetRecord>& sheets() const { return sheets_; }
    const std::vector<ModalRecord>& modalRuns() const { return modalRuns_; }
    const std::vector<PanelRecord>& panels() const { return panels_; }
    int beepCount() const { return beeps_; }
    // Script faults: a modal run without a script, a script that ended before its run,
    // an alert answer naming no button. Tests expect this to be empty.
    const std::vector<std::string>& problems() const { return problems_; }
    // Queued answers and runs not used yet.
    std::size_t pendingModalRuns() const { return runs_.size(); }
    std::size_t pendingAlertAnswers() const { return alertAnswers_.size(); }

    // What steps do, as a person would. Each answers false when the control is missing
    // or refuses (disabled, hidden, refused edit).
    static bool pressButton(Window& window, const std::string& title);
    // Replaces the text of the field with that identifier, as typed (editing stays on).
    static bool setText(Window& window, const std::string& identifier, const std::string& text);
    // Sends a key press ("\r" Return, "\x1b" Escape, "\t" Tab, or text) to the window.
    static void pressKey(Window& window, const std::string& characters);

    void runModalSession(ModalSession& session) override;
    long runAlert(const std::shared_ptr<Alert>& alert) override;
    void beginAlertSheet(const std::shared_ptr<Alert>& alert, const std::shared_ptr<Window>& parent,
                         std::function<void(long)> completion) override;
    long runSavePanel(const std::shared_ptr<SavePanel>& panel) override;
    void beginSavePanelSheet(const std::shared_ptr<SavePanel>& panel, const std::shared_ptr<Window>& parent,
                             std::function<void(long)> completion) override;
    void sheetDidBegin(Window& sheet, Window& parent) override;
    void beep() override { ++beeps_; }

private:
    struct AlertAnswer {
        long code = 0;
        std::string title;
    };
    long answerFor(const Alert& alert, AlertRecord& record);
    long answerPanelFor(SavePanel& panel, PanelRecord& record);

    std::vector<std::vector<Step>> runs_;
    std::vector<AlertAnswer> alertAnswers_;
    std::vector<std::optional<std::string>> panelAnswers_;
    std::vector<AlertRecord> alerts_;
    std::vector<SheetRecord> sheets_;
    std::vector<ModalRecord> modalRuns_;
    std::vector<PanelRecord> panels_;
    std::vector<std::string> problems_;
    int beeps_ = 0;
};

class ConsolePresenter : public Presenter {
public:
    enum class Answer {
        Default,  // the default button of dialogs and alerts; panels are cancelled
        Cancel,   // the cancel button (else the last alert button); panels are cancelled
        Ask,      // read the choice (a button number, a path) from the input
    };
    // out null: standard error; in null: standard input.
    explicit ConsolePresenter(Answer answer = Answer::Default, std::istream* in = nullptr, std::ostream* out = nullptr);

    void runModalSession(ModalSession& session) override;
    long runAlert(const std::shared_ptr<Alert>& alert) override;
    long runSavePanel(const std::shared_ptr<SavePanel>& panel) override;
    void beep() override;

private:
    std::ostream& out() const;
    std::optional<std::string> readLine();
    Answer answer_;
    std::istream* in_;
    std::ostream* out_;
};

}  // namespace halden::ui
