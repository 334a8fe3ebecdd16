// The desktop front end on the built sample bundle: the print window with the panel's
// main pane rendered by the Qt presenter, driven through the Qt widgets as a person
// would (choices, clicks, dialog buttons), checking both the widgets and the model.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <string>

#include "PDE/DetailedSettingsWinController.h"
#include "PDE/VoskPDEByCocoa.h"
#include "PDE/VoskPDEPlugIn.h"
#include "PanelHost.h"
#include "PrintWindow.h"
#include "controls/TeskUI.h"
#include "favorites/PreferenceFixture.h"
#include "favorites/SaveFavoriteWindowController.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/CupsHost.h"
#include "platform/SystemLog.h"
#include "qt/QtPresenter.h"
#include "qt/WindowWidget.h"
#include "support/PrivateScheduler.h"
#include "support/ScratchDir.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/PopUpButton.h"
#include "ui/Window.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {
namespace {

class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        SystemLog::setSink([](std::string_view) {});
        auto bundle = apphost::openBundle(HALDEN_BUNDLE);
        plugIn = apphost::loadPanelPlugIn(bundle);
        host = apphost::createCupsHost(queue_, queue_.empty() ? apphost::samplePrinter(bundle) : "");
        presenter = std::make_shared<qt::QtPresenter>();
        previous_ = ui::Application::shared().setPresenter(presenter);
        panel = apphost::createPanel(*plugIn, host, HALDEN_BUNDLE);
        ASSERT_TRUE(panel->restoreValuesAndReturnError());
        panel->willShow();
        print = gui::PrintWindow::create(panel, host, "Sample printer", document_);
        print->window()->makeKeyAndOrderFront();
        window = presenter->widgetFor(print->window());
        presenter->syncAll();
    }
    void TearDown() override {
        ui::Application::shared().setPresenter(previous_);
        SystemLog::setSink({});
    }

    // The Qt widget showing a model view in the window shown for dialog (the print window
    // when null).
    template <class Widget>
    Widget* shown(const std::shared_ptr<ui::View>& view, QWidget* dialog = nullptr) {
        auto* in = dialog ? static_cast<qt::WindowWidget*>(dialog) : window;
        return view ? qobject_cast<Widget*>(in->widgetFor(view.get())) : nullptr;
    }
    // The control of a main keyword whose pop-up the window shown for dialog (the print
    // window when null) shows, and the combo box showing it.
    struct Shown {
        TeskUI::Ptr control;
        QComboBox* combo = nullptr;
    };
    Shown popUpIn(const std::string& key, QWidget* dialog = nullptr) {
        const auto& all = PanePlugInMgr::sharedInstance()->teskMgr().getControlsDictionary();
        auto found = all.find(key);
        for (const auto& control : found == all.end() ? std::vector<TeskUI::Ptr>{} : found->second) {
            if (auto* combo = shown<QComboBox>(control->popupButtonControl(), dialog)) return Shown{control, combo};
        }
        ADD_FAILURE() << key << " is shown nowhere";
        return Shown{};
    }
    static std::string valueOf(const Shown& shown) {
        return shown.control ? shown.control->getStringValue().value_or("") : "";
    }
    // The index of the item that stands for value on the control (which shows it for a
    // moment and is put back).
    static int indexFor(const Shown& shown, const std::string& value) {
        auto popUp = shown.control ? shown.control->popupButtonControl() : nullptr;
        if (!popUp) return -1;
        long before = popUp->indexOfSelectedItem();
        shown.control->setStringValue(value);
        long index = shown.control->getStringValue() == value ? popUp->indexOfSelectedItem() : -1;
        popUp->selectItemAtIndex(before);
        return static_cast<int>(index);
    }
    // A person's choice in a combo box.
    static void choose(const Shown& shown, const std::string& value) { choose(shown.combo, indexFor(shown, value)); }
    static void choose(QComboBox* combo, int index) {
        ASSERT_TRUE(combo);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Answers the next message box with its first button; its informative text goes to
    // informative.
    void answerNextMessageBox(std::string& informative) {
        presenter->whenNextDialogShows([&informative](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            ASSERT_TRUE(box);
            informative = box->informativeText().toStdString();
            box->buttons().front()->click();
        });
    }
    static void click(QAbstractButton* button) {
        ASSERT_TRUE(button);
        button->click();
    }

    std::shared_ptr<VoskPDEPlugIn> plugIn;
    std::shared_ptr<CupsHost> host;
    std::shared_ptr<qt::QtPresenter> presenter;
    std::shared_ptr<VoskPDEByCocoa> panel;
    std::shared_ptr<gui::PrintWindow> print;
    qt::WindowWidget* window = nullptr;
    // The queue the host is on ("": the sample PPD without a queue) and what Print prints.
    std::string queue_;
    gui::PrintWindow::Document document_;

private:
    std::shared_ptr<ui::Presenter> previous_;
};

TEST_F(FrontEnd, MainPaneFollowsTheModelAndChangesItThroughItsControls) {
    Shown duplex = popUpIn("DuplexMode");
    ASSERT_TRUE(duplex.combo);
    auto popUp = duplex.control->popupButtonControl();
    // What the combo box shows is the pop-up's items and selection.
    QStringList titles;
    for (const auto& title : popUp->itemTitles()) titles << QString::fromStdString(title);
    QStringList shownTitles;
    for (int i = 0; i < duplex.combo->count(); ++i) shownTitles << duplex.combo->itemText(i);
    EXPECT_EQ(shownTitles, titles);
    EXPECT_EQ(duplex.combo->currentIndex(), popUp->indexOfSelectedItem());
    EXPECT_TRUE(duplex.combo->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), print->window()->title());

    // A choice in Qt is the control's action in the model, and reaches the job on save.
    choose(duplex, "DuplexTumble");
    EXPECT_EQ(valueOf(duplex), "DuplexTumble");
    ASSERT_TRUE(panel->saveValuesAndReturnError());
    EXPECT_STREQ(ppdFindMarkedChoice(host->ppdFile(), "DuplexMode")->choice, "DuplexTumble");

    // Revert, pressed in Qt, changes the model; the combo box follows it.
    click(shown<QAbstractButton>(panel->revertToDefaultSettingsButton()));
    EXPECT_EQ(valueOf(duplex), "None");
    EXPECT_EQ(duplex.combo->currentIndex(), indexFor(duplex, "None"));

    // A change the model makes by itself shows on the next turn of Qt's loop.
    popUp->selectItemAtIndex(indexFor(duplex, "DuplexNoTumble"));
    QApplication::processEvents();
    EXPECT_EQ(duplex.combo->currentIndex(), popUp->indexOfSelectedItem());
    popUp->setHidden(true);
    QApplication::processEvents();
    EXPECT_FALSE(duplex.combo->isVisible());
}

TEST_F(FrontEnd, EngineQuestionAnsweredInAMessageBox) {
    Shown punch = popUpIn("Punch_PunchHoles");
    Shown staple = popUpIn("StapleMode_StapleMechanism");
    ASSERT_TRUE(punch.combo && staple.combo);

    struct Case {
        const char* name;
        int button;  // the position of the button pressed
        const char* staple;
        const char* punch;
    };
    const Case cases[] = {
        {"No undoes the change", 1, "None", "LeftHoles2"},
        {"Yes changes the other setting", 0, "Saddle", "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(punch, "LeftHoles2");
        ASSERT_EQ(valueOf(punch), "LeftHoles2");
        QStringList buttons;
        presenter->whenNextDialogShows([&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            ASSERT_TRUE(box);
            for (auto* button : box->buttons()) buttons << button->text();
            box->buttons().at(c.button)->click();
        });
        choose(staple, "Saddle");
        EXPECT_EQ(buttons.size(), 2);
        EXPECT_EQ(valueOf(staple), c.staple);
        EXPECT_EQ(valueOf(punch), c.punch);
        EXPECT_EQ(staple.combo->currentIndex(), indexFor(staple, c.staple));
        EXPECT_EQ(punch.combo->currentIndex(), indexFor(punch, c.punch));
    }
}

TEST_F(FrontEnd, DetailedSettingsInTabAndTreeStylesConfirmedWithOk) {
    auto controller = panel->detailedSettingsWinController();
    ASSERT_TRUE(controller);
    bool ran = false;
    presenter->whenNextDialogShows([&](QDialog& dialog) {
        ran = true;
        auto tabView = controller->tabView();
        auto* tabs = shown<QTabWidget>(tabView, &dialog);
        auto* styles = shown<QComboBox>(controller->viewStyle(), &dialog);
        auto* tree = shown<QTreeWidget>(controller->outlineview(), &dialog);
        ASSERT_TRUE(tabs && styles && tree);
        ASSERT_EQ(tabs->count(), tabView->numberOfTabViewItems());
        int tall = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            SCOPED_TRACE(tabs->tabText(i).toStdString());
            EXPECT_EQ(tabs->tabText(i).toStdString(), tabView->tabViewItemAtIndex(i)->label());
            // A pane taller than the pane area scrolls down to its last line.
            const auto& pane = tabView->tabViewItemAtIndex(i)->view();
            auto* page = qobject_cast<QScrollArea*>(tabs->widget(i));
            ASSERT_TRUE(pane && page);
            if (pane->frame().height() <= tabView->frame().height()) continue;
            ++tall;
            emit tabs->tabBar()->tabBarClicked(i);
            QApplication::processEvents();
            EXPECT_GE(page->verticalScrollBar()->maximum() + page->viewport()->height(), pane->frame().height());
        }
        EXPECT_GT(tall, 0) << "the sample has tall panes; the cases need one";
        emit tabs->tabBar()->tabBarClicked(0);

        struct Style {
            const char* name;
            long tag;
            bool tree;
        };
        for (const Style& style : {Style{"tree", DetailedSettingsWinController::kTreeStyle, true},
                                   Style{"tabs", DetailedSettingsWinController::kTabStyle, false}}) {
            SCOPED_TRACE(style.name);
            choose(styles, static_cast<int>(controller->viewStyle()->indexOfItemWithTag(style.tag)));
            EXPECT_EQ(controller->viewStyle()->selectedItem()->tag(), style.tag);
            EXPECT_EQ(tree->isVisible(), style.tree);
            EXPECT_EQ(tabs->tabBar()->isVisible(), !style.tree);
            if (!style.tree) continue;
            // A row of the tree selects its pane, in the model and on screen.
            auto outline = controller->outlineview();
            ASSERT_GT(tree->topLevelItemCount(), 1);
            QTreeWidgetItem* second = tree->topLevelItem(1);
            emit tree->itemClicked(second, 0);
            EXPECT_EQ(outline->selectedRow(), second->data(0, Qt::UserRole).toLongLong());
            EXPECT_TRUE(second->isSelected());
            EXPECT_EQ(tabs->currentIndex(), tabView->indexOfSelectedTabViewItem());
        }
        // A change inside the dialog, then OK.
        choose(popUpIn("Punch_PunchHoles", &dialog), "LeftHoles2");
        QAbstractButton* ok = nullptr;
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            if (button->isDefault()) ok = button;
        }
        click(ok);
    });
    click(shown<QAbstractButton>(panel->showDetailedSettingsButton()));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(controller->window()->isVisible());
    ASSERT_TRUE(panel->printOption());
    EXPECT_EQ(panel->printOption()->getString("Punch_PunchHoles"), "LeftHoles2");
    Shown mainPunch = popUpIn("Punch_PunchHoles");
    EXPECT_EQ(mainPunch.combo->currentIndex(), indexFor(mainPunch, "LeftHoles2"));
}

TEST_F(FrontEnd, PrintSavesTheJobAndShowsItsSettings) {
    bool printed = false;
    bool finished = false;
    print->setFinished([&](bool p) {
        finished = true;
        printed = p;
    });
    choose(popUpIn("DuplexMode"), "DuplexTumble");
    std::string informative;
    answerNextMessageBox(informative);
    click(shown<QAbstractButton>(print->printButton()));
    EXPECT_TRUE(finished);
    EXPECT_TRUE(printed);
    EXPECT_NE(informative.find("DuplexMode=DuplexTumble"), std::string::npos) << informative;
    EXPECT_EQ(informative, print->printedJob());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FrontEnd, SaveFavoriteTakesTheTypedNameThroughItsChecks) {
    auto controller = SaveFavoriteWindowController::sharedInstance();
    ASSERT_TRUE(controller->window());
    const std::string tooLong(40, 'n');
    std::string shownAfterTyping;
    std::string alertText;
    presenter->whenNextDialogShows([&](QDialog& dialog) {
        auto* name = shown<QLineEdit>(controller->nameField(), &dialog);
        ASSERT_TRUE(name);
        // Typing goes through the field's byte limit: a name too long is refused, and the
        // line edit shows the name the field kept.
        name->setText(QString::fromStdString(tooLong));
        emit name->textEdited(name->text());
        shownAfterTyping = name->text().toStdString();
        // An empty name is refused in an alert on the dialog, which stays open.
        name->setText("");
        emit name->textEdited("");
        presenter->whenNextDialogShows([&, name](QDialog& alert) {
            auto* box = qobject_cast<QMessageBox*>(&alert);
            ASSERT_TRUE(box);
            alertText = box->text().toStdString();
            box->buttons().front()->click();
            // Then a good name, and Save again.
            name->setText("Draft");
            emit name->textEdited("Draft");
            click(shown<QAbstractButton>(controller->window()->buttonWithKeyEquivalent("\r"), &dialog));
        });
        click(shown<QAbstractButton>(controller->window()->buttonWithKeyEquivalent("\r"), &dialog));
    });
    std::string name = "Old";
    std::string comment;
    EXPECT_TRUE(ShowSaveFavoriteModalDialog(name, comment));
    EXPECT_EQ(shownAfterTyping, "Old");
    EXPECT_FALSE(alertText.empty());
    EXPECT_EQ(name, "Draft");
    EXPECT_EQ(controller->name(), "Draft");
}

// The print window's favourites row on a favourite folder of the test's own.
class FrontEndFavorites : public FrontEnd {
protected:
    // The favourite files saved so far.
    std::vector<std::filesystem::path> savedFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path())) {
            if (entry.path().extension() == ".pfj") files.push_back(entry.path());
        }
        return files;
    }
    // The row's combo box shows the panel's favourites pop-up: its titles and selection.
    void expectRowShowsThePanelsPopUp() {
        auto* combo = shown<QComboBox>(print->favoritesPopUp());
        ASSERT_TRUE(combo);
        const auto& popUp = panel->favoritePopUp();
        QStringList titles;
        for (const auto& item : popUp->itemArray()) titles << QString::fromStdString(item->title());
        QStringList shownTitles;
        for (int i = 0; i < combo->count(); ++i) shownTitles << combo->itemText(i);
        EXPECT_EQ(shownTitles, titles);
        EXPECT_EQ(combo->currentIndex(), popUp->indexOfSelectedItem());
    }

    test::ScratchDir scratch_{"halden-qt-favorites"};
    testing::ScopedEnv configHome_{"XDG_CONFIG_HOME", (scratch_.path() / "config").string()};
};

TEST_F(FrontEndFavorites, SavedThroughTheWindowAndChosenAgain) {
    auto* combo = shown<QComboBox>(print->favoritesPopUp());
    ASSERT_TRUE(combo && combo->isVisible());
    auto* panels = shown<QComboBox>(panel->favoritePopUp());
    EXPECT_TRUE(!panels || !panels->isVisible());
    expectRowShowsThePanelsPopUp();
    EXPECT_EQ(combo->count(), 1);

    // Save... opens the panel's Save Favorite dialog; the favourite holds the settings.
    Shown tray = popUpIn("OutputTray");
    choose(tray, "D3finishertray");
    bool saved = false;
    presenter->whenNextDialogShows([&](QDialog& dialog) {
        auto controller = SaveFavoriteWindowController::sharedInstance();
        auto* name = shown<QLineEdit>(controller->nameField(), &dialog);
        ASSERT_TRUE(name);
        name->setText("Proof");
        emit name->textEdited("Proof");
        click(shown<QAbstractButton>(controller->window()->buttonWithKeyEquivalent("\r"), &dialog));
        saved = true;
    });
    auto* save = shown<QAbstractButton>(print->saveFavoriteButton());
    ASSERT_TRUE(save);
    EXPECT_EQ(save->text().toStdString(), panel->saveFavoriteButton()->title());
    click(save);
    ASSERT_TRUE(saved);
    ASSERT_EQ(savedFiles().size(), 1u);
    EXPECT_EQ(panel->favoritePopUp()->titleOfSelectedItem(), "Proof");
    EXPECT_EQ(combo->currentText(), "Proof");
    expectRowShowsThePanelsPopUp();

    // A change marks the favourite in the row as in the panel's pop-up.
    choose(tray, "Auto");
    EXPECT_EQ(panel->favoritePopUp()->numberOfItems(), 4);
    expectRowShowsThePanelsPopUp();
    EXPECT_NE(combo->currentText(), "Proof");

    // Choosing the favourite in the row applies it again.
    choose(combo, combo->findText("Proof"));
    EXPECT_EQ(valueOf(tray), "D3finishertray");
    EXPECT_EQ(tray.combo->currentIndex(), indexFor(tray, "D3finishertray"));
    EXPECT_EQ(panel->favoritePopUp()->titleOfSelectedItem(), "Proof");
    expectRowShowsThePanelsPopUp();
    ASSERT_TRUE(panel->saveValuesAndReturnError());
    EXPECT_STREQ(ppdFindMarkedChoice(host->ppdFile(), "OutputTray")->choice, "D3finishertray");
}

// The print window on the sample queue of a private scheduler.
class FrontEndOnQueue : public FrontEnd {
protected:
    FrontEndOnQueue() {
        queue_ = test::kSchedulerQueue;
        document_ = {files_.write("report.ps", "%!PS\nshowpage\n"), "report", "application/vnd.cups-raw"};
    }
    void SetUp() override {
        if (!scheduler_.skipReason().empty()) GTEST_SKIP() << scheduler_.skipReason();
        ASSERT_EQ(scheduler_.failure(), "");
        FrontEnd::SetUp();
    }

    test::PrivateScheduler scheduler_;
    testing::ScopedEnv server_{"CUPS_SERVER", scheduler_.server()};
    test::ScratchDir files_{"halden-qt-print"};
};

TEST_F(FrontEndOnQueue, PrintSubmitsTheJobOrTellsWhyItCannot) {
    bool printed = false;
    print->setFinished([&](bool p) { printed = p; });
    choose(popUpIn("DuplexMode"), "DuplexTumble");

    // A document that is gone: the alert tells why and the dialog stays open.
    std::string document = document_.path;
    std::filesystem::rename(document, document + ".away");
    std::string informative;
    answerNextMessageBox(informative);
    click(shown<QAbstractButton>(print->printButton()));
    EXPECT_FALSE(printed);
    EXPECT_EQ(print->jobId(), 0);
    EXPECT_NE(informative.find("--printer " + queue_), std::string::npos) << informative;
    EXPECT_TRUE(window->isVisible());

    // With the document there, Print submits the job with the panel's settings.
    std::filesystem::rename(document + ".away", document);
    click(shown<QAbstractButton>(print->printButton()));
    EXPECT_TRUE(printed);
    ASSERT_GT(print->jobId(), 0);
    EXPECT_FALSE(window->isVisible());
    std::optional<test::Record> record = scheduler_.job(print->jobId());
    ASSERT_TRUE(record) << scheduler_.log();
    EXPECT_EQ(record->marks["DuplexMode"], "DuplexTumble");
}

}  // namespace
}  // namespace halden
