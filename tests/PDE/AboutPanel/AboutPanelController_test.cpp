/*
 * Drives the about panel without a screen: a scripted presenter stands in for the user and feeds
 * each modal run the steps queued for it. The fixture swaps the shared application's presenter and
 * the main bundle, and puts both back afterwards. One test checks a loaded window against the
 * plug-in's information. Others start the panel through runModal and compare the code the run ends
 * with, alone, inside another modal run, and with a bundle that lacks the description. The last
 * uses a bare panel to follow the application's active state.
 */
#include "PDE/AboutPanel/AboutPanelController.h"

#include <gtest/gtest.h>

#include "PDE/AboutPanel/TitlelessPanel.h"
#include "platform/Bundle.h"
#include "ui/Image.h"
#include "ui/Presenter.h"

namespace halden {
namespace {

class AboutPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        TitlelessPanel::registerWindowClasses();
        // setPresenter answers the presenter it replaces. The application is shared by the whole
        // process, so that one is kept for TearDown.
        previousPresenter_ = ui::Application::shared().setPresenter(presenter_);
        previousMain_ = Bundle::mainBundle();
        // A host application with a version and an about image of its own.
        Bundle::setMainBundle(Bundle::open(HALDEN_TEST_DATA "/ui/Dialogs.bundle"));
    }
    void TearDown() override {
        Bundle::setMainBundle(previousMain_);
        ui::Application::shared().setPresenter(previousPresenter_);
        // The active-state test deactivates the application; activating here gives the next test a
        // known state even when a failed check ends a test early.
        ui::Application::shared().activate();
    }
    std::shared_ptr<Bundle> plugin_ = Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin");
    std::shared_ptr<ui::ScriptedPresenter> presenter_ = std::make_shared<ui::ScriptedPresenter>();
    std::shared_ptr<ui::Presenter> previousPresenter_;
    std::shared_ptr<Bundle> previousMain_;
};

TEST_F(AboutPanelTest, ShowsVersionCopyrightAndImageFromThePanelsOwnDescription) {
    auto controller = std::make_shared<AboutPanelController>(plugin_);
    auto window = controller->window();
    ASSERT_NE(window, nullptr) << controller->loadError();
    EXPECT_EQ(window->className(), "Tesk_AboutPanel");
    EXPECT_EQ(window->styleMask(), ui::kBorderlessWindowMask);
    const Dict& info = plugin_->infoDictionary();
    // With a short version of 1.2, a build of 3 and a bundle version of 45 the field must read
    // "1.2.3 (45)". The parts come from plugin_, not from the main bundle set in SetUp.
    EXPECT_EQ(controller->versionField()->stringValue(),
              *info.getString("CFBundleShortVersionString") + "." + *info.getString("QVBuildVersion") + " (" +
                  *info.getString("CFBundleVersion") + ")");
    EXPECT_EQ(controller->copyrightField()->stringValue(), *info.getString("NSHumanReadableCopyright"));
    ASSERT_NE(controller->backgroundImage()->image(), nullptr);
    EXPECT_EQ(controller->backgroundImage()->image()->size(), (ui::Size{400, 240}));
}

TEST_F(AboutPanelTest, ClicksAndKeysEndWithMinus1000AndClosingWithMinus1001) {
    struct Case {
        const char* name;
        ui::ScriptedPresenter::Step step;
        long code;
    };
    const Case cases[] = {
        {"left click", [](ui::Window& w) { w.sendEvent(ui::Event::leftMouseDown()); }, -1000},
        {"right click", [](ui::Window& w) { w.sendEvent(ui::Event::rightMouseDown()); }, -1000},
        {"key press", [](ui::Window& w) { w.sendEvent(ui::Event::keyDown("x")); }, -1000},
        {"close", [](ui::Window& w) { w.close(); }, -1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter_->addModalRun({c.step});
        EXPECT_EQ(AboutPanelController::runModal(plugin_), c.code);
    }
    EXPECT_TRUE(presenter_->problems().empty());
    // Runs add up in the presenter over the loop, one per case. The ASSERT also guards the index
    // on the next line.
    ASSERT_EQ(presenter_->modalRuns().size(), 4u);
    EXPECT_EQ(presenter_->modalRuns()[0].title, "About");
}

TEST_F(AboutPanelTest, ClosingAfterItsRunLeavesTheOuterRunGoing) {
    // The about panel is opened from a dialog's modal run (version info button).
    auto outer = std::make_shared<ui::Panel>(ui::Rect{0, 0, 200, 100});
    outer->setTitle("Detailed Settings");
    // Starts at a value that is neither of the panel's codes, so a first step that did not run
    // would show.
    long aboutCode = 0;
    presenter_->addModalRun({
        [&](ui::Window&) { aboutCode = AboutPanelController::runModal(plugin_); },
        [](ui::Window&) { ui::Application::shared().stopModalWithCode(1); },
    });
    // Queued second because runs are taken in the order they start: the outer dialog takes the
    // first, and the about panel opened by its first step takes this one. The outer run must still
    // reach its second step and end with 1.
    presenter_->addModalRun({[](ui::Window& w) { w.sendEvent(ui::Event::leftMouseDown()); }});
    EXPECT_EQ(ui::Application::shared().runModalForWindow(outer), 1);
    EXPECT_EQ(aboutCode, -1000);
    EXPECT_TRUE(presenter_->problems().empty());
}

TEST_F(AboutPanelTest, MissingDescriptionAbortsWithoutARun) {
    auto empty = Bundle::open(HALDEN_TEST_DATA "/ui/Dialogs.bundle");
    EXPECT_EQ(AboutPanelController::runModal(empty), ui::kModalResponseAbort);
    EXPECT_TRUE(presenter_->modalRuns().empty());
}

TEST_F(AboutPanelTest, TitlelessPanelFollowsTheApplicationsActiveState) {
    auto panel = std::make_shared<TitlelessPanel>(ui::Rect{0, 0, 100, 50});
    EXPECT_TRUE(panel->canBecomeKeyWindow());
    EXPECT_TRUE(panel->hasShadow());
    // Called by hand, since this panel is made in code and not loaded from a description.
    panel->awakeFromNib();
    auto& app = ui::Application::shared();
    app.activate();
    panel->display();
    EXPECT_EQ(panel->level(), ui::kMainMenuWindowLevel);
    int before = panel->displayCount();
    app.deactivate();
    EXPECT_EQ(panel->level(), ui::kNormalWindowLevel);
    app.activate();
    EXPECT_EQ(panel->level(), ui::kMainMenuWindowLevel);
    // One redraw for the deactivation and one for the activation.
    EXPECT_EQ(panel->displayCount(), before + 2);
    panel.reset();
    app.deactivate();  // a destroyed panel hears nothing
    app.activate();
}

}  // namespace
}  // namespace halden
