/*
 * Checks the alert helpers by what reaches a scripted presenter. The fixture puts that presenter
 * into the shared Application before a test and restores the former one afterwards; the tests call
 * a helper and read the recorded alerts.
 */
#include "Common/Util/Alerts.h"

#include <gtest/gtest.h>

#include "ui/Presenter.h"

namespace halden {
namespace {

class AlertsTest : public ::testing::Test {
protected:
    // setPresenter hands back the presenter it replaces. The Application is shared, so without the
    // restore in TearDown later tests would use this one.
    void SetUp() override { previous_ = ui::Application::shared().setPresenter(presenter_); }
    void TearDown() override { ui::Application::shared().setPresenter(previous_); }
    std::shared_ptr<ui::ScriptedPresenter> presenter_ = std::make_shared<ui::ScriptedPresenter>();
    std::shared_ptr<ui::Presenter> previous_;
};

TEST_F(AlertsTest, SimpleAndWarningAlertsShowTheMessageAsAFormatWithoutArguments) {
    // With no arguments, "%%" still becomes "%" but "%d" stays as text.
    SimpleAlert(std::string("Detailed Settings"), std::string("100%% done, %d left"));
    WarningAlert(std::string("Check the paper"));
    // A missing message shows nothing, even with a title, so these four calls leave two alerts.
    WarningAlert(std::nullopt);
    SimpleAlert(std::string("title only"), std::nullopt);
    ASSERT_EQ(presenter_->alerts().size(), 2u);
    EXPECT_EQ(presenter_->alerts()[0].messageText, "Detailed Settings");
    EXPECT_EQ(presenter_->alerts()[0].informativeText, "100% done, %d left");
    EXPECT_EQ(presenter_->alerts()[0].buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(presenter_->alerts()[1].messageText, "");
    EXPECT_EQ(presenter_->alerts()[1].informativeText, "Check the paper");
}

TEST_F(AlertsTest, ExceptionAlertTitlesWithTheNameAndFillsTheReason) {
    Exception e("InvalidArgumentException", "bad pane");
    ExceptionAlert(&e);
    // A null exception adds no alert, hence the count of one.
    ExceptionAlert(nullptr);
    ASSERT_EQ(presenter_->alerts().size(), 1u);
    EXPECT_EQ(presenter_->alerts()[0].messageText, "InvalidArgumentException");
    // Without translations the keys themselves are shown.
    EXPECT_EQ(presenter_->alerts()[0].informativeText, "Exception: bad pane");
}

TEST_F(AlertsTest, SimpleAlertObjectIsMadeNotShown) {
    auto alert = SimpleAlertObject(std::string("1 to 255 byte alart"), std::string(""));
    EXPECT_TRUE(presenter_->alerts().empty());
    EXPECT_EQ(alert->alertStyle(), ui::AlertStyle::Warning);
    EXPECT_EQ(alert->informativeText(), "1 to 255 byte alart");
    EXPECT_EQ(alert->messageText(), "");
    auto bare = SimpleAlertObject(std::nullopt, std::nullopt);
    // The first alert was never run, so this one is recorded at index 0.
    EXPECT_EQ(bare->runModal(), ui::kAlertFirstButtonReturn);
    EXPECT_EQ(presenter_->alerts()[0].buttons, (std::vector<std::string>{"OK"}));
}

}  // namespace
}  // namespace halden
