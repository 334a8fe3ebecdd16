/*
 * Stands in for the person at the screen, either from queued answers or through a text console. A
 * modal run alternates one turn of the main run loop with one action on the window until the
 * session stops, and aborts the session when nothing is left to try. Modal alerts and panels
 * return their response code directly, while sheets hand it to the completion through an action
 * queued on the run loop. The scripted presenter takes answers from the front of its queues and
 * logs what was shown; the console presenter works out each choice from its answer mode.
 */
#include "ui/Presenter.h"

#include <iostream>

#include "platform/RunLoop.h"
#include "ui/Button.h"
#include "ui/SavePanel.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden::ui {

namespace {

// Turns a modal run may take for deferred actions once its script has ended.
constexpr int kIdleTurnsBeforeGivingUp = 100;
// Attempts of the console presenter to end a dialog through its buttons.
constexpr int kConsoleAttempts = 8;

// Both modes are needed because a sheet may be opened while a modal run is in progress. Those runs
// turn the loop only in kModalPanelMode, so an action queued for the default mode alone would wait
// until the run had ended.
const std::vector<std::string> kSheetModes = {RunLoop::kDefaultMode, RunLoop::kModalPanelMode};

// The push buttons a person could press in a window, in view order.
std::vector<std::shared_ptr<Button>> pressableButtons(const Window& window) {
    std::vector<std::shared_ptr<Button>> out;
    for (auto& v : window.contentView()->allDescendants()) {
        auto b = std::dynamic_pointer_cast<Button>(v);
        if (b && b->buttonType() == ButtonType::MomentaryPushIn && b->isEnabled() && !b->isHiddenOrHasHiddenAncestor()) {
            out.push_back(b);
        }
    }
    return out;
}

}  // namespace

// ---- Presenter -------------------------------------------------------------------------

void Presenter::beginAlertSheet(const std::shared_ptr<Alert>& alert, const std::shared_ptr<Window>&,
                                std::function<void(long)> completion) {
    // Answered by whichever presenter is current then (this one may have been replaced).
    RunLoop::main().perform(
        [alert, completion] {
            // The lambda holds its own reference to the alert, so the caller may drop it before
            // the loop gets here.
            long code = Application::shared().presenter().runAlert(alert);
            // Calling an empty std::function throws, so a caller that passes no completion is
            // allowed for here.
            if (completion) completion(code);
        },
        kSheetModes);
}

void Presenter::beginSavePanelSheet(const std::shared_ptr<SavePanel>& panel, const std::shared_ptr<Window>&,
                                    std::function<void(long)> completion) {
    RunLoop::main().perform(
        [panel, completion] {
            long code = Application::shared().presenter().runSavePanel(panel);
            if (completion) completion(code);
        },
        kSheetModes);
}

void Presenter::sheetDidBegin(Window&, Window&) {}

// ---- ScriptedPresenter -----------------------------------------------------------------

void ScriptedPresenter::addModalRun(std::vector<Step> steps) { runs_.push_back(std::move(steps)); }

void ScriptedPresenter::answerAlert(long buttonCode) { alertAnswers_.push_back(AlertAnswer{buttonCode, ""}); }

void ScriptedPresenter::answerAlertWithButton(std::string title) {
    alertAnswers_.push_back(AlertAnswer{0, std::move(title)});
}

void ScriptedPresenter::answerPanel(std::optional<std::string> path) { panelAnswers_.push_back(std::move(path)); }

bool ScriptedPresenter::pressButton(Window& window, const std::string& title) {
    auto button = window.buttonWithTitle(title);
    if (!button) return false;
    // The scope has to be a named local: it then lasts until the function returns and so encloses
    // the click. An unnamed temporary would be destroyed at the end of this statement.
    Application::EventScope scope(Event::leftMouseDown());
    return button->performClick();
}

bool ScriptedPresenter::setText(Window& window, const std::string& identifier, const std::string& text) {
    auto field = std::dynamic_pointer_cast<TextField>(window.viewWithIdentifier(identifier));
    if (!field) return false;
    Application::EventScope scope(Event::keyDown(text));
    return field->replaceText(text);
}

void ScriptedPresenter::pressKey(Window& window, const std::string& characters) {
    window.sendEvent(Event::keyDown(characters));
}

void ScriptedPresenter::runModalSession(ModalSession& session) {
    auto& window = *session.window();
    if (runs_.empty()) {
        problems_.push_back("modal run of \"" + window.title() + "\" without a script");
        session.stop(kModalResponseAbort);
        // Recorded after stop, so that the code read from the session is the one the run ended
        // with.
        modalRuns_.push_back(ModalRecord{window.title(), session.code()});
        return;
    }
    // The script leaves the queue before any step runs. A step may itself open a nested modal run,
    // which then takes the next queued script instead of this one again. The nested run also
    // finishes first, so it comes before the outer run in modalRuns_.
    auto steps = std::move(runs_.front());
    runs_.erase(runs_.begin());
    auto& loop = RunLoop::main();
    std::size_t next = 0;
    int idle = 0;
    while (!session.isStopped()) {
        // The loop turns before each step, so actions already queued get their turn before the
        // step looks at the window. They may also stop the session, in which case the remaining
        // steps are dropped.
        loop.runOnce(RunLoop::kModalPanelMode);
        if (session.isStopped()) break;
        if (next < steps.size()) {
            auto step = steps[next++];
            // An empty step does nothing but use up one turn, which lets a script wait for
            // deferred work.
            if (step) step(window);
            continue;
        }
        // Reached only when the steps are used up. With nothing pending the run is aborted at
        // once. With actions still pending it gets more turns, because one of them may stop the
        // session: the first 99 checks continue and the 100th gives up, so an action that keeps
        // requeueing itself cannot hold the run forever.
        if (loop.pendingCount(RunLoop::kModalPanelMode) > 0 && ++idle < kIdleTurnsBeforeGivingUp) continue;
        problems_.push_back("the script of \"" + window.title() + "\" ended before its modal run");
        session.stop(kModalResponseAbort);
    }
    modalRuns_.push_back(ModalRecord{window.title(), session.code()});
}

// Fills the record from the alert and uses up at most one queued answer. The index stays 0 unless
// a button matches, so both an empty queue and an answer that names no button choose the first
// button; only the latter is reported as a problem.
long ScriptedPresenter::answerFor(const Alert& alert, AlertRecord& record) {
    record.messageText = alert.messageText();
    record.informativeText = alert.informativeText();
    record.buttons = alert.buttonTitles();
    record.style = alert.alertStyle();
    std::size_t index = 0;
    if (alertAnswers_.empty()) {
        record.answeredByDefault = true;
    } else {
        auto answer = alertAnswers_.front();
        alertAnswers_.erase(alertAnswers_.begin());
        bool found = false;
        for (std::size_t i = 0; i < record.buttons.size(); ++i) {
            // An empty title marks an answer given by code. For the buttons "Save" and "Cancel",
            // code 1001 fails at i = 0 (1000) and matches at i = 1, and so does the title
            // "Cancel". The first match wins when titles repeat.
            bool match = answer.title.empty() ? kAlertFirstButtonReturn + static_cast<long>(i) == answer.code
                                              : record.buttons[i] == answer.title;
            if (match) {
                index = i;
                found = true;
                break;
            }
        }
        if (!found) {
            problems_.push_back("alert \"" + alert.messageText() + "\" has no button " +
                                (answer.title.empty() ? std::to_string(answer.code) : "\"" + answer.title + "\""));
        }
    }
    record.answer = alert.codeForButtonIndex(index);
    return record.answer;
}

long ScriptedPresenter::runAlert(const std::shared_ptr<Alert>& alert) {
    AlertRecord record;
    long code = answerFor(*alert, record);
    alerts_.push_back(record);
    return code;
}

void ScriptedPresenter::beginAlertSheet(const std::shared_ptr<Alert>& alert, const std::shared_ptr<Window>& parent,
                                        std::function<void(long)> completion) {
    // Recorded now, answered on a later turn.
    AlertRecord record;
    record.asSheet = true;
    record.parentTitle = parent ? parent->title() : "";
    // The answer is taken when the sheet is shown, not when its completion runs, so queued answers
    // are matched to alerts in the order in which the alerts appear.
    long code = answerFor(*alert, record);
    alerts_.push_back(record);
    RunLoop::main().perform(
        [completion, code] {
            if (completion) completion(code);
        },
        kSheetModes);
}

long ScriptedPresenter::answerPanelFor(SavePanel& panel, PanelRecord& record) {
    record.open = panel.isOpenPanel();
    record.directory = panel.directory();
    record.nameField = panel.nameFieldStringValue();
    if (!panelAnswers_.empty()) {
        record.answer = panelAnswers_.front();
        panelAnswers_.erase(panelAnswers_.begin());
    }
    // A queued nullopt and an empty queue both end here as a cancel, and the record does not tell
    // them apart. The panel's paths are left untouched, which relies on SavePanel having cleared
    // them beforehand.
    if (!record.answer) return kModalResponseCancel;
    panel.setChosenPaths({*record.answer});
    return kModalResponseOK;
}

long ScriptedPresenter::runSavePanel(const std::shared_ptr<SavePanel>& panel) {
    PanelRecord record;
    long code = answerPanelFor(*panel, record);
    panels_.push_back(record);
    return code;
}

void ScriptedPresenter::beginSavePanelSheet(const std::shared_ptr<SavePanel>& panel, const std::shared_ptr<Window>&,
                                            std::function<void(long)> completion) {
    PanelRecord record;
    record.asSheet = true;
    // The chosen path is already in the panel when this returns; only the completion waits for a
    // later turn.
    long code = answerPanelFor(*panel, record);
    panels_.push_back(record);
    RunLoop::main().perform(
        [completion, code] {
            if (completion) completion(code);
        },
        kSheetModes);
}

void ScriptedPresenter::sheetDidBegin(Window& sheet, Window& parent) {
    sheets_.push_back(SheetRecord{sheet.title(), parent.title()});
}

// ---- ConsolePresenter ------------------------------------------------------------------

ConsolePresenter::ConsolePresenter(Answer answer, std::istream* in, std::ostream* out)
    : answer_(answer), in_(in), out_(out) {}

std::ostream& ConsolePresenter::out() const { return out_ ? *out_ : std::cerr; }

std::optional<std::string> ConsolePresenter::readLine() {
    std::istream& in = in_ ? *in_ : std::cin;
    std::string line;
    // End of input gives nullopt, while a blank line gives an empty string. The callers that ask
    // for a button number or a path depend on getting an answer either way.
    if (!std::getline(in, line)) return std::nullopt;
    return line;
}

void ConsolePresenter::runModalSession(ModalSession& session) {
    auto& window = *session.window();
    auto& loop = RunLoop::main();
    for (int attempt = 0; attempt < kConsoleAttempts && !session.isStopped(); ++attempt) {
        loop.runOnce(RunLoop::kModalPanelMode);
        if (session.isStopped()) break;
        // Collected anew on each attempt, since the previous click may have enabled, disabled or
        // hidden buttons. The numbers printed below are positions in this list, and a typed number
        // is looked up in the same list.
        auto buttons = pressableButtons(window);
        out() << "Dialog \"" << window.title() << "\":";
        for (std::size_t i = 0; i < buttons.size(); ++i) out() << " [" << i + 1 << "] " << buttons[i]->title();
        out() << "\n";
        std::shared_ptr<Button> choice;
        switch (answer_) {
            case Answer::Default:
                choice = window.buttonWithKeyEquivalent("\r");
                if (!choice && !buttons.empty()) choice = buttons.front();
                break;
            case Answer::Cancel:
                choice = window.buttonWithKeyEquivalent("\x1b");
                // Without an Escape button or one titled "Cancel" the choice stays null, and the
                // session is aborted below.
                if (!choice) choice = window.buttonWithTitle("Cancel");
                break;
            case Answer::Ask: {
                out() << "Button number: " << std::flush;
                auto line = readLine();
                // This leaves only the switch. The null choice then ends the loop, so end of input
                // aborts the dialog instead of asking again.
                if (!line) break;
                // Text that is not a number reads as 0, and a negative number becomes a huge
                // unsigned one, so both fail the range check. With two buttons, "2" picks
                // buttons[1], while "3" picks nothing and aborts the session.
                std::size_t n = static_cast<std::size_t>(std::atol(line->c_str()));
                if (n >= 1 && n <= buttons.size()) choice = buttons[n - 1];
                break;
            }
        }
        if (!choice) break;
        out() << "  -> " << choice->title() << "\n";
        Application::EventScope scope(Event::leftMouseDown());
        choice->performClick();
    }
    // Covers both ways out of the loop with the dialog still open: no button to press, or all
    // attempts used, for instance when each click is refused by validation.
    if (!session.isStopped()) session.stop(kModalResponseAbort);
}

long ConsolePresenter::runAlert(const std::shared_ptr<Alert>& alert) {
    auto titles = alert->buttonTitles();
    out() << "Alert: " << alert->messageText() << "\n";
    if (!alert->informativeText().empty()) out() << "  " << alert->informativeText() << "\n";
    out() << " ";
    for (std::size_t i = 0; i < titles.size(); ++i) out() << " [" << i + 1 << "] " << titles[i];
    out() << "\n";
    std::size_t index = 0;
    switch (answer_) {
        case Answer::Default: break;
        case Answer::Cancel: {
            // Starts from the last button, then prefers one bound to Escape; if several are, the
            // last of them wins. The loop uses one index for titles and buttons(), so the two
            // lists must run in parallel.
            index = titles.empty() ? 0 : titles.size() - 1;
            for (std::size_t i = 0; i < titles.size(); ++i) {
                if (alert->buttons()[i]->keyEquivalent() == "\x1b") index = i;
            }
            break;
        }
        case Answer::Ask: {
            out() << "Button number: " << std::flush;
            auto line = readLine();
            // Unlike in a modal run, unusable input does not abort here: end of input, text or a
            // number out of range leaves index at 0, the first button.
            std::size_t n = line ? static_cast<std::size_t>(std::atol(line->c_str())) : 0;
            if (n >= 1 && n <= titles.size()) index = n - 1;
            break;
        }
    }
    if (index < titles.size()) out() << "  -> " << titles[index] << "\n";
    return alert->codeForButtonIndex(index);
}

long ConsolePresenter::runSavePanel(const std::shared_ptr<SavePanel>& panel) {
    out() << (panel->isOpenPanel() ? "Open" : "Save") << " panel in \"" << panel->directory() << "\"";
    if (!panel->nameFieldStringValue().empty()) out() << " name \"" << panel->nameFieldStringValue() << "\"";
    out() << "\n";
    if (answer_ != Answer::Ask) return kModalResponseCancel;
    out() << "Path (empty to cancel): " << std::flush;
    auto line = readLine();
    if (!line || line->empty()) return kModalResponseCancel;
    panel->setChosenPaths({*line});
    return kModalResponseOK;
}

void ConsolePresenter::beep() { out() << "(beep)\n"; }

}  // namespace halden::ui
