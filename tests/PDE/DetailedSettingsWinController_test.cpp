// The Detailed Settings dialog on the built sample bundle (tab style) and on the test
// panel bundle (tree style), driven through ScriptedPresenter: the OK loop with the
// consistency check, revert, the two view styles, and completing a dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDE/DetailedSettingsWinController.h"
#include "panes/PanePlugInMgr.h"
#include "platform/PrincipalBundle.h"
#include "platform/SystemLog.h"
#include "ui/Application.h"
#include "ui/Presenter.h"
#include "ui/Window.h"

namespace halden {
namespace {

// Plays two parts in open(): the panel bundle of three tests, and the bundle that describes the
// dialog in each of them.
const std::string kSample = HALDEN_BINARY_DIR "/Halden.plugin";
const std::string kTestPanel = std::string(HALDEN_TEST_BUNDLES) + "/Panes.plugin";

// Holds the dialog under test and its manager. SetUp installs just the presenter; each test calls
// open() itself, because the bundle decides whether the dialog starts in tab or tree style.
class DetailedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        presenter = std::make_shared<ui::ScriptedPresenter>();
        previous_ = ui::Application::shared().setPresenter(presenter);
    }
    void TearDown() override {
        EXPECT_TRUE(presenter->problems().empty());
        // The controller was created with the manager, so it is let go first, and both are gone
        // before the bundles they were opened with are unset.
        controller.reset();
        manager.reset();
        ui::Application::shared().setPresenter(previous_);
        SetNSBundleForPrincipalBundle(nullptr);
        SetNSBundleForLocalizedString(nullptr);
    }
    // A manager of the panel bundle at path and a dialog for it, described by the sample.
    void open(const std::string& path) {
        auto bundle = Bundle::open(path);
        ASSERT_TRUE(bundle);
        // Both bundles are set before the manager and the dialog are created, so whatever these
        // look up while being built finds the panel bundle.
        SetNSBundleForPrincipalBundle(bundle);
        SetNSBundleForLocalizedString(bundle);
        // Captures log messages until open() returns; what a test does afterwards is logged as
        // usual.
        SystemLog::Capture quiet;
        manager = PanePlugInMgr::createWithBundle(bundle);
        controller = DetailedSettingsWinController::createWithManager(manager, Bundle::open(kSample));
        ASSERT_TRUE(controller->window()) << controller->loadError();
    }
    // A missing button gives an empty title, so callers need no null check of their own.
    std::string title(const std::shared_ptr<ui::Button>& button) { return button ? button->title() : ""; }
    // Looks a button up by its action, which stays the same in each language while the title is
    // localized. Answers null when no button in the window has that action.
    std::shared_ptr<ui::Button> button(const std::string& outletAction) {
        auto found = controller->window()->contentView()->findView([&](const ui::View& v) {
            auto b = dynamic_cast<const ui::Button*>(&v);
            return b && b->action() == outletAction;
        });
        return std::dynamic_pointer_cast<ui::Button>(found);
    }
    // pressButton wants a title, so the action is first turned into the button's current title.
    void press(ui::Window& w, const std::string& action) {
        EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, title(button(action)))) << action;
    }

    std::shared_ptr<ui::ScriptedPresenter> presenter;
    std::shared_ptr<PanePlugInMgr> manager;
    std::shared_ptr<DetailedSettingsWinController> controller;

private:
    std::shared_ptr<ui::Presenter> previous_;
};

TEST_F(DetailedSettingsTest, OkStaysOpenWhileInconsistentAndKeepsTheGatheredValues) {
    open(kSample);
    auto defaults = manager->defaultSettings();
    ASSERT_TRUE(defaults);
    // A key that no pane knows. It must be gone after the first OK, which shows that the gathered
    // values replace the dictionary's content and are not merged into it.
    Dict option{{"NotAnOption", Value("x")}};
    // Secure print without password: refused with the check's alert, dialog runs again.
    presenter->addModalRun({[&](ui::Window& w) {
        manager->setStringValueForKey("True", "SecPrint");
        press(w, "okButton:");
    }});
    // The refused attempt's values are already in the dictionary; cancel keeps them.
    presenter->addModalRun({[&](ui::Window& w) {
        // Runs while showAsModalDialog is still going: the caller's dictionary is already changed
        // before the dialog has been accepted.
        EXPECT_EQ(option.getString("SecPrint"), "True");
        EXPECT_FALSE(option.contains("NotAnOption"));
        press(w, "cancelButton:");
    }});
    // 0 is the answer for cancel, 1 further down the answer for OK. The refused OK does not end
    // the call; it leads to the second queued run.
    EXPECT_EQ(controller->showAsModalDialog(option), 0);
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].messageText, BSLocalizedString("Alert_ChkMsg"));
    EXPECT_EQ(option.getString("SecPrint"), "True");
    EXPECT_FALSE(controller->window()->isVisible());

    // Revert puts the defaults back into the panes; OK then succeeds with them.
    presenter->addModalRun({[&](ui::Window& w) {
        press(w, "clickedRevertToDefault:");
        press(w, "okButton:");
    }});
    EXPECT_EQ(controller->showAsModalDialog(option), 1);
    // The whole dictionary is compared, so the "True" that the first attempt left under SecPrint
    // has to be overwritten as well.
    EXPECT_EQ(option, *defaults);
    EXPECT_EQ(presenter->alerts().size(), 1u);
    // Two runs belong to the first call, the refused one and the cancelled one, and the third to
    // the second call. The alert count stays at 1, since the last OK was accepted.
    EXPECT_EQ(presenter->modalRuns().size(), 3u);
}

TEST_F(DetailedSettingsTest, PanesBecomeTabsInTreeOrderAndReformatKeepsTheDictionarysValues) {
    open(kSample);
    std::vector<std::string> identifiers;
    for (const auto& item : controller->tabView()->tabViewItems()) {
        identifiers.push_back(item->identifier());
        // A pane whose name the manager does not know is compared with "?", so a missing name
        // shows as a mismatch.
        EXPECT_EQ(item->label(), manager->panelNameOfBundleName(item->identifier()).value_or("?"));
        EXPECT_TRUE(item->view());
    }
    EXPECT_EQ(identifiers, (std::vector<std::string>{"Page", "Layout", "OptionPane+Imposition", "OptionPane+Finishing",
                                                     "OptionPane+Color", "OptionPane+SpecialToner",
                                                     "OptionPane+JobHandling", "OptionPane+Security",
                                                     "OptionPane+Notification"}));
    EXPECT_EQ(controller->window()->title(), BSLocalizedString("Detailed Settings"));
    EXPECT_EQ(title(button("okButton:")), BSLocalizedString("Setting"));

    Dict option{{"SecPrint", Value("True")}, {"Extra", Value("kept")}};
    controller->reformatPrintOption(option);
    auto all = manager->gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(
        true, "", false, false, "");
    ASSERT_TRUE(all);
    // The extra one is "Extra", which no pane gathers. SecPrint is among the gathered options: if
    // the panes gave 40 values, the dictionary would hold 41.
    EXPECT_EQ(option.size(), all->size() + 1);
    EXPECT_EQ(option.getString("SecPrint"), "True");
    EXPECT_EQ(option.getString("Extra"), "kept");
}

TEST_F(DetailedSettingsTest, SwitchingStylesMovesThePaneAreaOnlyAcrossTheBound) {
    open(kSample);
    auto area = controller->tabView();
    auto pane = area->tabViewItemAtIndex(0)->view();
    // A button with the fake tab action, added by the test at x = 5. The tree style must hide it
    // and the tab style show it, and neither may shift it with the rest of the pane.
    auto fake = std::make_shared<ui::Button>(ui::Rect{{5, 5}, {80, 20}});
    fake->setAction("clickedFakeTabButton:");
    pane->addSubview(fake);
    auto tree = controller->outlineview()->superview();
    const double start = area->frame().origin.x;
    // The area has to start left of the tree's width, otherwise switching to the tree would have
    // no bound to cross.
    ASSERT_LT(start, DetailedSettingsWinController::kTreeWidth);

    // The cases share one dialog, so each starts from the state the one before left. Choosing the
    // same style twice must not move the area twice: with a start of 20, tree gives 220, tree
    // again stays at 220 and not 420, and tabs goes back to 20.
    struct Case {
        const char* name;
        long styleIndex;  // 0 tabs, 1 tree
        double x;
        bool treeShown;
    };
    const Case cases[] = {
        {"tree", 1, start + 200, true},  {"tree again", 1, start + 200, true},
        {"tabs", 0, start, false},       {"tabs again", 0, start, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(controller->viewStyle()->chooseItemAtIndex(c.styleIndex));
        EXPECT_EQ(area->frame().origin.x, c.x);
        EXPECT_EQ(tree->isHidden(), !c.treeShown);
        EXPECT_EQ(area->tabViewType(),
                  c.treeShown ? ui::TabViewType::NoTabsNoBorder : ui::TabViewType::TopTabsBezelBorder);
        EXPECT_EQ(fake->isHidden(), c.treeShown);
        EXPECT_EQ(fake->frame().origin.x, 5);
        for (const auto& sub : pane->subviews()) {
            // The fake button keeps its own x, checked above; the pane's other subviews must all
            // lie at 187 with tabs and at 0 with the tree.
            if (sub == fake) continue;
            EXPECT_EQ(sub->frame().origin.x, c.treeShown ? 0 : 187);
        }
    }
}

TEST_F(DetailedSettingsTest, ATreeConfigurationOpensInTreeStyleWithOneRowPerPane) {
    open(kTestPanel);
    ASSERT_TRUE(manager->getTabTreeView());
    EXPECT_EQ(controller->viewStyle()->selectedItem()->tag(), DetailedSettingsWinController::kTreeStyle);
    // The mirror of the bound in the test before: a dialog that opens in tree style has its pane
    // area already moved past the tree.
    EXPECT_GE(controller->tabView()->frame().origin.x, DetailedSettingsWinController::kTreeWidth);
    EXPECT_FALSE(controller->outlineview()->superview()->isHidden());
    auto outline = controller->outlineview();
    ASSERT_EQ(outline->numberOfRows(), controller->tabView()->numberOfTabViewItems());
    // With no panes the equality above would hold for 0 and 0, and row 0 below would not exist.
    ASSERT_GT(outline->numberOfRows(), 0);
    auto column = outline->tableColumns()[0].get();
    EXPECT_EQ(outline->objectValueForColumnRow(column, 0).stringValue(),
              controller->tabView()->tabViewItemAtIndex(0)->label());
}

}  // namespace
}  // namespace halden
