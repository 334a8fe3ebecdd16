/*
 * Runs dialogs, alerts, sheets and file panels without a person, by putting a scripted or console
 * presenter into the shared Application. Scripts and answers are queued first and used up in order
 * as runs and alerts begin. The presenter records what was shown, and the tests read those records
 * afterwards. Since the Application is shared by the whole process, a test that sets a presenter
 * has to put the previous one back.
 */
#include "ui/Presenter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/RunLoop.h"
#include "ui/Button.h"
#include "ui/SavePanel.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden::ui {
namespace {

// A dialog with OK (stops with 1) and Cancel (stops with 0) and a name field.
struct Dialog : ActionTarget {
    std::shared_ptr<Window> window = std::make_shared<Panel>(Rect{0, 0, 300, 120});
    std::shared_ptr<TextField> name = std::make_shared<TextField>(Rect{20, 70, 260, 24});
    std::shared_ptr<Button> ok = std::make_shared<Button>(Rect{200, 10, 80, 32}, "OK");
    std::shared_ptr<Button> cancel = std::make_shared<Button>(Rect{110, 10, 80, 32}, "Cancel");

    // The buttons need a shared pointer to this object as their target. None exists inside the
    // constructor, so make() creates the dialog first and passes it in here.
    void build(const std::shared_ptr<ActionTarget>& self) {
        window->setTitle("Name");
        name->setIdentifier("name");
        // Return presses OK and Escape presses Cancel, which lets a script end the dialog by key
        // alone.
        ok->setKeyEquivalent("\r");
        cancel->setKeyEquivalent("\x1b");
        for (auto b : {ok, cancel}) b->setTarget(self);
        ok->setAction("ok:");
        cancel->setAction("cancel:");
        // The handler stops whichever modal run is innermost, not a particular window.
        registerAction("ok:", [](const auto&) { Application::shared().stopModalWithCode(1); });
        registerAction("cancel:", [](const auto&) { Application::shared().stopModalWithCode(0); });
        // The casts give the list one element type, since a text field and a button do not deduce
        // to a common one.
        for (auto v : {std::static_pointer_cast<View>(name), std::static_pointer_cast<View>(ok),
                       std::static_pointer_cast<View>(cancel)}) {
            window->contentView()->addSubview(v);
        }
    }
    static std::shared_ptr<Dialog> make() {
        auto d = std::make_shared<Dialog>();
        d->build(d);
        return d;
    }
};

class PresenterTest : public ::testing::Test {
protected:
    // setPresenter returns the one it replaces, which is kept for TearDown.
    void SetUp() override { previous_ = Application::shared().setPresenter(presenter_); }
    void TearDown() override {
        // Work still waiting in either mode is run now, while this test's presenter is in place,
        // so it cannot leak into the next test.
        RunLoop::main().drain(RunLoop::kModalPanelMode);
        RunLoop::main().drain(RunLoop::kDefaultMode);
        Application::shared().setPresenter(previous_);
    }
    std::shared_ptr<ScriptedPresenter> presenter_ = std::make_shared<ScriptedPresenter>();
    std::shared_ptr<Presenter> previous_;
};

TEST_F(PresenterTest, ScriptedRunEndsThroughTheDialogsButtons) {
    auto d = Dialog::make();
    // A script is a list of steps for one run. The text field is found by its identifier and the
    // button by its title.
    presenter_->addModalRun({
        [](Window& w) { EXPECT_TRUE(ScriptedPresenter::setText(w, "name", "Proof 1")); },
        [](Window& w) { EXPECT_TRUE(ScriptedPresenter::pressButton(w, "OK")); },
    });
    // The second script belongs to the second run below. Its Escape reaches Cancel, so that run
    // returns 0.
    presenter_->addModalRun({[](Window& w) { ScriptedPresenter::pressKey(w, "\x1b"); }});

    EXPECT_EQ(Application::shared().runModalForWindow(d->window), 1);
    EXPECT_EQ(d->name->stringValue(), "Proof 1");
    EXPECT_EQ(Application::shared().runModalForWindow(d->window), 0);
    // After the last run ends no window is left as the modal one.
    EXPECT_EQ(Application::shared().modalWindow(), nullptr);
    ASSERT_EQ(presenter_->modalRuns().size(), 2u);
    EXPECT_EQ(presenter_->modalRuns()[0].title, "Name");
    EXPECT_TRUE(presenter_->problems().empty());
}

TEST_F(PresenterTest, StopEndsTheInnermostRunAndScriptFaultsAbort) {
    auto outer = Dialog::make();
    auto inner = Dialog::make();
    inner->window->setTitle("Inner");
    long innerCode = 0;
    // The first step starts another run from within this one. The inner run takes the next script
    // in the queue, so both scripts must be queued before the outer run starts.
    presenter_->addModalRun({
        [&](Window&) { innerCode = Application::shared().runModalForWindow(inner->window); },
        [](Window& w) { ScriptedPresenter::pressButton(w, "Cancel"); },
    });
    presenter_->addModalRun({[](Window&) { Application::shared().stopModalWithCode(-1000); }});
    // The inner stop with -1000 ended only the inner run; the outer one went on to its Cancel step
    // and returned 0.
    EXPECT_EQ(Application::shared().runModalForWindow(outer->window), 0);
    EXPECT_EQ(innerCode, -1000);

    // A script that ends before its run, and a run without a script, abort the run.
    presenter_->addModalRun({[](Window&) {}});
    EXPECT_EQ(Application::shared().runModalForWindow(outer->window), kModalResponseAbort);
    EXPECT_EQ(Application::shared().runModalForWindow(outer->window), kModalResponseAbort);
    // Both aborted runs leave a problem on record, which lets a test tell a faulty script from a
    // real answer.
    EXPECT_EQ(presenter_->problems().size(), 2u);
}

TEST_F(PresenterTest, DeferredModalPanelActionsRunDuringTheRun) {
    auto d = Dialog::make();
    bool ran = false;
    // The work is posted for the modal panel mode only, and the run handles it before the script's
    // first step looks at the flag.
    RunLoop::main().perform([&] { ran = true; }, {RunLoop::kModalPanelMode});
    presenter_->addModalRun({[&](Window& w) {
        EXPECT_TRUE(ran);
        ScriptedPresenter::pressButton(w, "OK");
    }});
    EXPECT_EQ(Application::shared().runModalForWindow(d->window), 1);
}

TEST_F(PresenterTest, AlertsAnswerFromTheQueueAndAreRecorded) {
    auto alert = Alert::create();
    alert->setMessageText("Warning");
    alert->addButtonWithTitle("Yes");
    alert->addButtonWithTitle("No");
    // One answer serves one alert, so the second runModal finds the queue empty.
    presenter_->answerAlertWithButton("No");
    EXPECT_EQ(alert->runModal(), kAlertSecondButtonReturn);
    EXPECT_EQ(alert->runModal(), kAlertFirstButtonReturn) << "no answer queued: the default button";

    auto legacy = Alert::alertWithMessageText("Delete?", "Yes", "No", std::nullopt, "really");
    // The queued 1001 picks the second button, but this older style of alert reports it as
    // kAlertAlternateReturn, recorded as 0 below.
    presenter_->answerAlert(1001);
    EXPECT_EQ(legacy->runModal(), kAlertAlternateReturn);

    // The records follow the order of the calls, and the first two come from the same alert
    // object.
    ASSERT_EQ(presenter_->alerts().size(), 3u);
    EXPECT_EQ(presenter_->alerts()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(presenter_->alerts()[1].answeredByDefault);
    EXPECT_EQ(presenter_->alerts()[2].informativeText, "really");
    EXPECT_EQ(presenter_->alerts()[2].answer, 0);
}

TEST_F(PresenterTest, SheetsEndAfterTheCallThatShowedThem) {
    auto d = Dialog::make();
    auto alert = Alert::create();
    alert->setMessageText("Invalid favorite name");
    std::vector<long> ended;
    // The callback writes to a local by reference, so the run loop has to deliver it before the
    // test ends.
    alert->beginSheetModalForWindow(d->window, [&](long code) { ended.push_back(code); });
    EXPECT_TRUE(ended.empty()) << "answered on a later turn";
    RunLoop::main().runOnce(RunLoop::kModalPanelMode);
    // No answer was queued, so the sheet ended with its first button's code, 1000.
    EXPECT_EQ(ended, (std::vector<long>{1000}));
    EXPECT_TRUE(presenter_->alerts()[0].asSheet);
    EXPECT_EQ(presenter_->alerts()[0].parentTitle, "Name");

    // A window sheet ends through its own buttons.
    auto sheet = Dialog::make();
    sheet->window->setTitle("Job name setting");
    // Registering the name again replaces the handler from build(), which would stop a modal run.
    // This dialog is shown as a sheet and must end through its parent.
    sheet->registerAction("ok:", [&](const auto&) { d->window->endSheet(sheet->window, 1); });
    d->window->beginSheet(sheet->window, [&](long code) { ended.push_back(code); });
    EXPECT_EQ(d->window->attachedSheet(), sheet->window);
    EXPECT_TRUE(ScriptedPresenter::pressButton(*sheet->window, "OK"));
    // The callback had run by the time pressButton returned, with no turn of the run loop, unlike
    // the alert sheet above.
    EXPECT_EQ(ended, (std::vector<long>{1000, 1}));
    EXPECT_EQ(d->window->attachedSheet(), nullptr);
    // The alert sheet is recorded with the alerts, so only the window sheet counts here.
    ASSERT_EQ(presenter_->sheets().size(), 1u);
    EXPECT_EQ(presenter_->sheets()[0].parentTitle, "Name");
}

TEST_F(PresenterTest, PanelsAnswerAPathOrCancel) {
    presenter_->answerPanel(std::string("/tmp/X.pfj"));
    auto open = OpenPanel::openPanel();
    open->setDirectory("/favs");
    EXPECT_EQ(open->runModal(), kModalResponseOK);
    EXPECT_EQ(open->url(), "/tmp/X.pfj");
    auto save = SavePanel::savePanel();
    save->setNameFieldStringValue("A.pfj");
    // The single queued path went to the open panel. A panel without an answer is cancelled and
    // has no url.
    EXPECT_EQ(save->runModal(), kModalResponseCancel);
    EXPECT_EQ(save->url(), std::nullopt);
    ASSERT_EQ(presenter_->panels().size(), 2u);
    EXPECT_TRUE(presenter_->panels()[0].open);
    EXPECT_EQ(presenter_->panels()[1].nameField, "A.pfj");
}

TEST(ConsolePresenterTest, PrintsAndAnswersByPolicyOrInput) {
    std::ostringstream out;
    // The one line of input picks the second button; the expected text below shows the prompt with
    // the chosen title after it.
    std::istringstream in("2\n");
    auto console = std::make_shared<ConsolePresenter>(ConsolePresenter::Answer::Ask, &in, &out);
    auto previous = Application::shared().setPresenter(console);
    auto alert = Alert::create();
    alert->setMessageText("Warning");
    alert->setInformativeText("Delete it?");
    alert->addButtonWithTitle("Yes");
    alert->addButtonWithTitle("No");
    EXPECT_EQ(alert->runModal(), kAlertSecondButtonReturn);
    EXPECT_EQ(out.str(), "Alert: Warning\n  Delete it?\n  [1] Yes [2] No\nButton number:   -> No\n");

    auto d = Dialog::make();
    // From here a fixed policy answers. Cancel ends the dialog with 0 and Default with 1, the
    // codes of its two buttons.
    Application::shared().setPresenter(std::make_shared<ConsolePresenter>(ConsolePresenter::Answer::Cancel, &in, &out));
    EXPECT_EQ(Application::shared().runModalForWindow(d->window), 0);
    Application::shared().setPresenter(std::make_shared<ConsolePresenter>(ConsolePresenter::Answer::Default, &in, &out));
    EXPECT_EQ(Application::shared().runModalForWindow(d->window), 1);
    // The console presenters hold pointers to the local streams, so the old presenter must be back
    // before those go out of scope.
    Application::shared().setPresenter(previous);
}

}  // namespace
}  // namespace halden::ui
