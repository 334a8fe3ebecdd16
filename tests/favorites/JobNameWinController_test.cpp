// The Job name dialog on the sample bundle's window description, driven as a person
// would: the choice and its enabling, the OK check, the escaped and plain names, Cancel
// and the sheet form.
#include "favorites/JobNameWinController.h"

#include <gtest/gtest.h>

#include "favorites/DialogFixture.h"
#include "ui/Matrix.h"

namespace halden {
namespace {

// Exercises the job name dialog in two ways: through the modal entry point with queued steps, and
// directly on the shared controller, whose values are set, read back and shown as a sheet. Row 0
// of the choice is "Auto" and row 1 is "Input", which alone enables the text field. The modal call
// takes the choice and the plain name as in-out arguments, so the tests compare those strings
// after OK and after Cancel.
class JobNameDialogTest : public testing::DialogFixture {
protected:
    // Static, so that step lambdas without captures can call it. A failed ASSERT leaves only this
    // helper, not the test that called it.
    static void choose(ui::Window& w, long row) {
        auto matrix = std::dynamic_pointer_cast<ui::Matrix>(w.viewWithIdentifier("specificJobName"));
        ASSERT_TRUE(matrix);
        EXPECT_TRUE(matrix->clickCellAtRowColumn(row, 0));
    }
};

TEST_F(JobNameDialogTest, LoadsTitlesAndTheChoiceEnablesTheField) {
    auto dialog = JobNameWinController::sharedInstance();
    auto w = dialog->window();
    ASSERT_TRUE(w) << dialog->loadError();
    EXPECT_EQ(w->title(), text("Job name setting"));
    EXPECT_EQ(dialog->jobNameCaption()->stringValue(), text("Job name") + ":");
    EXPECT_EQ(dialog->specificJobNameRadio()->cellAtRowColumn(1, 0)->title(), text("Input"));
    EXPECT_EQ(dialog->jobNameEdit()->placeholderString(), "Up to 255 characters");
    EXPECT_EQ(dialog->specificJobName(), "Auto");
    EXPECT_FALSE(dialog->jobNameEdit()->isEnabled());

    choose(*w, 1);
    EXPECT_TRUE(dialog->jobNameEdit()->isEnabled());
    EXPECT_TRUE(dialog->jobNameCaption()->isEnabled());
    choose(*w, 0);
    EXPECT_FALSE(dialog->jobNameEdit()->isEnabled());
    EXPECT_FALSE(dialog->jobNameCaption()->isEnabled());

    // A key no cell has keeps the choice; a name given is the escaped form.
    dialog->restoreValuesJobName("Input", "a\\\"b");
    // "Nonsense" matches no cell and no name is given, so both values from the call above must
    // survive.
    dialog->restoreValuesJobName("Nonsense", std::nullopt);
    EXPECT_EQ(dialog->specificJobName(), "Input");
    // The three characters a, quote, b come from the four-character escaped form, in which a
    // backslash stands before the quote.
    EXPECT_EQ(dialog->jobName(), "a\"b");
    EXPECT_EQ(dialog->escapedJobName(), "a\\\"b");
}

TEST_F(JobNameDialogTest, InputNeedsANameAndAnswersItPlainAndEscaped) {
    std::string choice = "Auto", escaped, plain;
    presenter->addModalRun({
        [](ui::Window& w) { choose(w, 1); },
        [](ui::Window& w) { press(w, "OK"); },  // empty: refused
        [](ui::Window& w) {
            EXPECT_TRUE(w.isVisible());
            type(w, "jobName", "Report \"Q1\" C:\\x");
            press(w, "OK");
        },
    });
    ASSERT_TRUE(ShowJobNameModalDialog(choice, &escaped, plain));
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_TRUE(presenter->alerts()[0].asSheet);
    // The explanation is carried by the informative text; the message text itself stays empty.
    EXPECT_EQ(presenter->alerts()[0].messageText, "");
    EXPECT_EQ(presenter->alerts()[0].informativeText, text("1 to 255 byte alart"));
    EXPECT_EQ(choice, "Input");
    EXPECT_EQ(plain, "Report \"Q1\" C:\\x");
    // Each quote gains a backslash in front and the backslash in C:\x is doubled, while the plain
    // string keeps what was typed.
    EXPECT_EQ(escaped, "Report \\\"Q1\\\" C:\\\\x");

    // The plain name comes back as it was, backslash included; Auto with an empty field
    // closes at once.
    presenter->addModalRun({[](ui::Window& w) {
        EXPECT_EQ(field(w, "jobName")->stringValue(), "Report \"Q1\" C:\\x");
        type(w, "jobName", "");
        choose(w, 0);
        press(w, "OK");
    }});
    // A null pointer is accepted for the escaped name when the caller wants only the plain one.
    ASSERT_TRUE(ShowJobNameModalDialog(choice, nullptr, plain));
    EXPECT_EQ(choice, "Auto");
    EXPECT_EQ(plain, "");
    // Still the one alert from the first run: an empty name is refused for "Input" but not for
    // "Auto".
    EXPECT_EQ(presenter->alerts().size(), 1u);
}

TEST_F(JobNameDialogTest, TheLimitIsCountedInCharactersAndCancelChangesNothing) {
    std::string choice = "Input", escaped = "old", plain = "old";
    const std::string full(254, 'x');
    presenter->addModalRun({[&](ui::Window& w) {
        auto edit = field(w, "jobName");
        EXPECT_TRUE(ui::ScriptedPresenter::setText(w, "jobName", full + "\u00e9"));  // 255 characters, 256 bytes
        // The field already holds 255 characters, so the "y" would be number 256. It is rejected
        // with a beep and the text stays as it was.
        edit->typeText("y");
        EXPECT_EQ(presenter->beepCount(), 1);
        EXPECT_EQ(edit->stringValue(), full + "\u00e9");
        press(w, "Cancel");
    }});
    EXPECT_FALSE(ShowJobNameModalDialog(choice, &escaped, plain));
    // The text set in the field must not reach the caller's strings when the dialog is cancelled.
    EXPECT_EQ(choice, "Input");
    EXPECT_EQ(escaped, "old");
    EXPECT_EQ(plain, "old");
}

TEST_F(JobNameDialogTest, SheetCancelPutsTheSavedTextAndChoiceBack) {
    auto dialog = JobNameWinController::sharedInstance();
    auto parent = std::make_shared<ui::Window>(ui::Rect{{0, 0}, {600, 400}});
    dialog->restoreValuesJobName("Input", "kept");
    int ended = 0;
    auto w = dialog->window();
    // The call returns with the sheet still up, so the test works on the window directly and
    // queues no steps.
    dialog->showSheetDidEndSelector(parent, [&](JobNameWinController&) { ++ended; });
    ASSERT_EQ(parent->attachedSheet(), w);
    type(*w, "jobName", "changed");
    choose(*w, 0);
    press(*w, "Cancel");
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    // Cancel undoes both changes, the typed text and the switch to row 0, and does not call the
    // end handler.
    EXPECT_EQ(dialog->specificJobName(), "Input");
    EXPECT_EQ(dialog->jobName(), "kept");
    EXPECT_EQ(ended, 0);

    // Adds 1 only if the handler sees the restored name, so a total of 1 also shows that the
    // cancelled sheet left "kept" behind.
    dialog->showSheetDidEndSelector(parent, [&](JobNameWinController& c) { ended += c.jobName() == "kept"; });
    press(*w, "OK");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace halden
