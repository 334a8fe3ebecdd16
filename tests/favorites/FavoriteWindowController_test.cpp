// The Favourites dialog on the sample bundle's window description, driven as a person
// would, against a temporary favourite folder ($XDG_CONFIG_HOME) and a temporary Trash
// ($XDG_DATA_HOME): rows and selection, renames and the same-name check, Delete, Import,
// Export, Return in the name field, and the finish with its failures told in one alert.
#include "favorites/FavoriteWindowController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "favorites/AppPreference.h"
#include "favorites/DialogFixture.h"
#include "favorites/FavoriteFile.h"
#include "favorites/PreferenceFixture.h"
#include "support/ScratchDir.h"
#include "panes/PanePlugInMgr.h"
#include "panes/PrintOptionTreeDataSource.h"
#include "platform/SystemLog.h"
#include "ui/TableView.h"

namespace halden {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

// Scripts whole dialog sessions: a test writes favourite files, hands run() a list of steps, and
// each step gets the window to click, type and press in. Answers to alerts and panels are queued
// on the presenter before the press that needs them. Rows are inspected inside the steps, because
// the dialog empties its list once it closes, while files, alerts and recorded failures are
// checked after run() has returned. The environment variables are redirected by members, so they
// are already in place when SetUp builds the manager and then the dialog on top of it.
class FavoriteDialogTest : public testing::DialogFixture {
protected:
    test::ScratchDir scratch{"favdialog"};
    // Members are initialised in the order they are declared: root needs scratch, and the two
    // variables below need root. Destruction runs the other way, so the environment is put back
    // before the scratch object goes.
    fs::path root = scratch.path();
    ScopedEnv configHome{"XDG_CONFIG_HOME", (root / "config").string()};
    ScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").string()};

    // The dialog is built from the manager, so the plug-ins are loaded first. A failed ASSERT here
    // makes GoogleTest skip the test body, so no test runs with a missing window or an unset
    // folder.
    void SetUp() override {
        DialogFixture::SetUp();
        {
            // The capture lasts only to the end of this block, so it covers plug-in loading but
            // not the building of the dialog.
            SystemLog::Capture quiet;
            manager = PanePlugInMgr::createWithBundle(bundle);
            manager->loadPlugIns();
        }
        dialog = FavoriteWindowController::createWithManager(manager, bundle);
        ASSERT_TRUE(dialog->window()) << dialog->loadError();
        folder = AppPreference::sharedInstance().favoriteFolderPathArray(true).front();
    }
    // Drops the dialog before the manager it was created with, and both before the base fixture is
    // torn down. The scratch folder and the redirected variables are still there at this point,
    // since members outlive TearDown.
    void TearDown() override {
        dialog.reset();
        manager.reset();
        DialogFixture::TearDown();
    }

    // Writes the favourite name.pfj into dir (the favourite folder when empty).
    std::string writeFavorite(const std::string& name, const std::string& comment, std::string dir = "") {
        FavoriteFile file;
        file.setComment(comment);
        // The first test sees this "2" again as DuplexMode "DuplexTumble". It differs on purpose
        // from the "DuplexNoTumble" that run() passes as current settings, so the two sources can
        // be told apart.
        file.setOptions(Dict{{"PR_DUPLEX", Value("2")}});
        std::string path = (fs::path(dir.empty() ? folder : dir) / (name + ".pfj")).string();
        fs::create_directories(fs::path(path).parent_path());
        // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(file.writeToFile(path));
        return path;
    }
    std::string favoritePath(const std::string& name) const { return folder + "/" + name + ".pfj"; }
    std::string trashed(const std::string& name) const { return (root / "data/Trash/files" / name).string(); }

    // The rows as "name|comment" lines.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        // A missing name or comment becomes an empty string, so the default row reads "Default
        // Settings|".
        for (const auto& item : dialog->favoriteItemArray()) {
            out.push_back(item.name().value_or("") + "|" + item.comment().value_or(""));
        }
        return out;
    }
    // Pass false for expected when the dialog should refuse to leave the current row; the row
    // number is printed if the answer differs.
    void click(long row, bool expected = true) {
        EXPECT_EQ(dialog->favoriteListView()->clickRow(row), expected) << row;
    }
    // Runs the dialog once with the steps; answers its code.
    int run(std::vector<ui::ScriptedPresenter::Step> steps) {
        // The steps have to be queued before the dialog is shown, because the call below returns
        // only when the session is over. In these tests OK gives 1 and Cancel gives 0.
        presenter->addModalRun(std::move(steps));
        return dialog->showAsModalDialogPrintOption(std::nullopt, Dict{{"DuplexMode", Value("DuplexNoTumble")}});
    }

    std::shared_ptr<PanePlugInMgr> manager;
    std::shared_ptr<FavoriteWindowController> dialog;
    std::string folder;
};

TEST_F(FavoriteDialogTest, RowsSelectionAndTheSummaryOfEachRow) {
    // Written in the order C, A, so that the expected A, C shows the list is sorted and does not
    // follow creation.
    writeFavorite("C", "see");
    writeFavorite("A", "ay");
    ASSERT_EQ(run({[&](ui::Window& w) {
                  // The two fixed rows take indexes 0 and 1, so the first favourite file is row 2
                  // throughout these tests.
                  EXPECT_EQ(rows(), (std::vector<std::string>{"<Current Settings>|", "Default Settings|", "A|ay",
                                                              "C|see"}));
                  EXPECT_EQ(dialog->favoriteListView()->selectedRow(), 0);
                  // Row 0 stands for the current settings and has no file behind it, so it can be
                  // neither renamed nor deleted.
                  EXPECT_FALSE(dialog->nameField()->isEnabled());
                  EXPECT_FALSE(w.buttonWithTitle(text("Delete"))->isEnabled());
                  EXPECT_EQ(dialog->printOptionForRow(0).getString("DuplexMode"), "DuplexNoTumble");
                  EXPECT_EQ(dialog->printOptionForRow(1), *manager->defaultSettings());

                  click(2);
                  EXPECT_TRUE(dialog->nameField()->isEnabled());
                  EXPECT_TRUE(w.buttonWithTitle(text("Export"))->isEnabled());
                  EXPECT_EQ(dialog->nameField()->stringValue(), "A");
                  EXPECT_EQ(dialog->commentField()->stringValue(), "ay");
                  // The summary must follow the selection: this value comes from the file of A,
                  // not from the settings given to run().
                  EXPECT_EQ(dialog->dataSource()->currentPrintOption()->getString("DuplexMode"), "DuplexTumble");
                  EXPECT_FALSE(dialog->dataSource()->differingItems().empty());
                  EXPECT_EQ(dialog->imageForRow(2), dialog->imageForRow(1));
                  press(w, "Cancel");
              }}),
              0);
    // The list is cleared on closing, which is why rows() is compared inside the step above.
    EXPECT_TRUE(dialog->favoriteItemArray().empty());
}

TEST_F(FavoriteDialogTest, RenameMovesTheFileAndTheNameOfAnotherFavoriteIsRefused) {
    writeFavorite("A", "ay");
    writeFavorite("C", "see");
    ASSERT_EQ(run({
                  [&](ui::Window& w) {
                      click(2);
                      type(w, "name", "C");
                      // Leaving row 2 makes the dialog check the pending name first. The clash
                      // with C raises an alert and the click answers false.
                      click(3, false);  // refused: C.pfj exists beside A.pfj
                  },
                  [&](ui::Window& w) {
                      // After the refusal the selection is still on A and the name field is being
                      // edited, so the name can be corrected at once.
                      EXPECT_EQ(dialog->favoriteListView()->selectedRow(), 2);
                      EXPECT_TRUE(dialog->nameField()->isEditing());
                      type(w, "name", "a:b");
                      press(w, "OK");  // refused by the name check
                  },
                  [&](ui::Window& w) {
                      type(w, "name", "B");
                      type(w, "comment", "bee");
                      press(w, "OK");
                  },
              }),
              1);
    // One alert for the taken name and one for the colon in "a:b", in that order; the final "B"
    // raises none.
    ASSERT_EQ(presenter->alerts().size(), 2u);
    EXPECT_EQ(presenter->alerts()[0].messageText, "A favorite named \"C\" already exists.");
    EXPECT_EQ(presenter->alerts()[1].messageText, text("Invalid favorite name"));
    // With OK the file has moved from A.pfj to B.pfj and holds the new comment, while C, whose
    // name was tried, is untouched.
    EXPECT_FALSE(fs::exists(favoritePath("A")));
    EXPECT_EQ(FavoriteCommentWithContentsOfFile(favoritePath("B")), "bee");
    EXPECT_EQ(FavoriteCommentWithContentsOfFile(favoritePath("C")), "see");
    EXPECT_TRUE(dialog->lastFailures().empty());
}

TEST_F(FavoriteDialogTest, DeleteWaitsForOkAndThenMovesTheFileToTheTrash) {
    writeFavorite("A", "ay");
    // Shared by both runs below. The answer to the confirmation is queued before Delete is
    // pressed, because the alert comes up during that press.
    auto deleteA = [&](ui::Window& w) {
        click(2);
        presenter->answerAlertWithButton(text("OK"));
        press(w, "Delete");
    };
    ASSERT_EQ(run({deleteA, [&](ui::Window& w) {
                       // Only the two fixed rows are left in the list, although the file stays on
                       // disk until OK.
                       EXPECT_EQ(rows().size(), 2u);
                       EXPECT_EQ(presenter->alerts().back().messageText, "Delete the favorite \"A\"?");
                       press(w, "Cancel");
                   }}),
              0);
    EXPECT_TRUE(fs::exists(favoritePath("A")));

    // The cancelled run left A.pfj in place, so the reopened dialog lists it at row 2 again and
    // the same steps apply.
    ASSERT_EQ(run({deleteA, [&](ui::Window& w) { press(w, "OK"); }}), 1);
    EXPECT_FALSE(fs::exists(favoritePath("A")));
    EXPECT_TRUE(fs::exists(trashed("A.pfj")));
    // A freedesktop.org Trash keeps the file under "files" and a matching .trashinfo record under
    // "info"; both must exist.
    EXPECT_TRUE(fs::exists(root / "data/Trash/info/A.pfj.trashinfo"));
}

TEST_F(FavoriteDialogTest, ImportCopiesUnchangedOrWritesTheNewCommentAndRefusesOtherFiles) {
    const std::string elsewhere = (root / "elsewhere").string();
    const std::string x = writeFavorite("X", "ex", elsewhere);
    const std::string y = writeFavorite("Y", "why", elsewhere);
    testing::writeBytes(root / "elsewhere/notes.txt", "just text");
    ASSERT_EQ(run({
                  [&](ui::Window& w) {
                      presenter->answerPanel((root / "elsewhere/notes.txt").string());
                      press(w, "Import");
                  },
                  [&](ui::Window& w) {
                      presenter->answerPanel(x);
                      press(w, "Import");
                  },
                  [&](ui::Window& w) {
                      presenter->answerPanel(x);  // the same name again
                      press(w, "Import");
                  },
                  [&](ui::Window& w) {
                      presenter->answerPanel(y);
                      press(w, "Import");
                  },
                  [&](ui::Window& w) {
                      EXPECT_EQ(rows(), (std::vector<std::string>{"<Current Settings>|", "Default Settings|", "X|ex",
                                                                  "Y|why"}));
                      // X is row 2 and Y is row 3. Only Y gets a new comment, so OK has one import
                      // to leave as it was and one to write anew.
                      click(3);
                      type(w, "comment", "changed");
                      press(w, "OK");
                  },
              }),
              1);
    // Four imports give two alerts: notes.txt cannot be loaded as a favourite, and the second
    // import of X meets the name already in the list.
    ASSERT_EQ(presenter->alerts().size(), 2u);
    EXPECT_EQ(presenter->alerts()[0].messageText, text("Fail to loading favorite file"));
    EXPECT_EQ(presenter->alerts()[1].messageText, "A favorite named \"X\" already exists.");
    ASSERT_EQ(presenter->panels().size(), 4u);
    EXPECT_EQ(presenter->panels()[0].directory, folder);
    // The bytes are compared, not just the comment, to show that an import nobody edited arrives
    // identical to its source.
    EXPECT_EQ(testing::readBytes(favoritePath("X")), testing::readBytes(x));
    EXPECT_EQ(FavoriteCommentWithContentsOfFile(favoritePath("Y")), "changed");
    // The edit goes to the copy in the favourite folder; the file that was imported keeps its own
    // comment.
    EXPECT_EQ(FavoriteCommentWithContentsOfFile(y), "why");
}

TEST_F(FavoriteDialogTest, ReturnInTheNameFieldValidatesWithoutClosingAndExportWritesTheRowsComment) {
    writeFavorite("A", "ay");
    const std::string out = (root / "out/A copy.pfj").string();
    fs::create_directories(root / "out");
    ASSERT_EQ(run({
                  [&](ui::Window& w) {
                      click(2);
                      type(w, "name", "Renamed");
                      type(w, "comment", "new");
                      // Puts the name field into editing, so that the Return key sent next acts on
                      // that field.
                      dialog->nameField()->beginEditing();
                      ui::ScriptedPresenter::pressKey(w, "\r");
                  },
                  [&](ui::Window& w) {
                      EXPECT_TRUE(w.isVisible());
                      // Return has carried both typed values into the row while the window stays
                      // open.
                      EXPECT_EQ(rows()[2], "Renamed|new");
                      presenter->answerPanel(out);
                      press(w, "Export");
                  },
                  [&](ui::Window& w) {
                      // The export panel proposes the edited row name, not the "A" the file was
                      // opened under.
                      EXPECT_EQ(presenter->panels().back().nameField, "Renamed.pfj");
                      press(w, "OK");
                  },
              }),
              1);
    EXPECT_TRUE(presenter->alerts().empty());
    // Export was pressed before OK, yet its file already has the edited comment.
    EXPECT_EQ(FavoriteCommentWithContentsOfFile(out), "new");
    EXPECT_EQ(FavoriteCommentWithContentsOfFile(favoritePath("Renamed")), "new");
}

TEST_F(FavoriteDialogTest, FailedStepsAreToldInOneAlertAndLeaveTheFilesAsTheyWere) {
    writeFavorite("A", "ay");
    writeFavorite("D", "dee");
    const std::string a = testing::readBytes(favoritePath("A"));
    // No Trash can be made: the data folder is a file.
    testing::writeBytes(root / "data", "not a folder");
    ASSERT_EQ(run({
                  [&](ui::Window& w) {
                      // D is row 3. Deleting it first leaves A at row 2 for the next step.
                      click(3);
                      presenter->answerAlertWithButton(text("OK"));
                      press(w, "Delete");
                  },
                  [&](ui::Window& w) {
                      click(2);
                      type(w, "name", "B");
                      type(w, "comment", "bee");
                      // Another program makes B.pfj while the dialog is open.
                      testing::writeBytes(favoritePath("B"), "other");
                      press(w, "OK");
                  },
              }),
              1);
    // The run still answers 1 when steps fail. The failed deletion of D is recorded ahead of the
    // failed rename of A, which is listed under its new name B.
    ASSERT_EQ(dialog->lastFailures().size(), 2u);
    EXPECT_EQ(dialog->lastFailures()[0].name, "D");
    EXPECT_EQ(dialog->lastFailures()[1].name, "B");
    ASSERT_EQ(presenter->alerts().size(), 2u);
    // Alert 0 was the question before deleting D, so the report of the failures is alert 1.
    const auto& told = presenter->alerts()[1];
    EXPECT_EQ(told.messageText, text("Favorite changes failed"));
    EXPECT_NE(told.informativeText.find("D: "), std::string::npos) << told.informativeText;
    // The leading newline shows that B has a line of its own after the one for D.
    EXPECT_NE(told.informativeText.find("\nB: "), std::string::npos) << told.informativeText;
    EXPECT_NE(told.informativeText.find("File exists"), std::string::npos) << told.informativeText;
    // A rename that cannot be done must not write the new comment into the old file either, nor
    // overwrite the B.pfj that appeared meanwhile.
    EXPECT_EQ(testing::readBytes(favoritePath("A")), a);
    EXPECT_EQ(testing::readBytes(favoritePath("B")), "other");
    EXPECT_TRUE(fs::exists(favoritePath("D")));
}

TEST_F(FavoriteDialogTest, TheSharedDialogRunsThroughItsEntryPoint) {
    // Both shared objects are dropped first, so the entry point cannot pick up ones made before
    // this fixture redirected the folders.
    FavoriteWindowController::releaseSharedInstance();
    PanePlugInMgr::releaseSharedInstance();
    presenter->addModalRun({[](ui::Window& w) { press(w, "OK"); }});
    {
        SystemLog::Capture quiet;
        EXPECT_TRUE(ShowFavoriteModalDialog(std::nullopt, Dict{}));
    }
    // Released again, dialog before manager, so that nothing tied to this test's folders is left
    // for a later one.
    FavoriteWindowController::releaseSharedInstance();
    PanePlugInMgr::releaseSharedInstance();
}

}  // namespace
}  // namespace halden
