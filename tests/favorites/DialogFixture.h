// A fixture for the favourite and job-name dialogs: the built sample bundle registered as
// principal and localisation bundle (English) with its convert table handed to the
// converter, a scripted presenter standing for the person, and fresh shared dialog
// controllers for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PDE/ConvertTableSource.h"
#include "favorites/JobNameWinController.h"
#include "favorites/SaveFavoriteWindowController.h"
#include "options/PrintOptionConverter.h"
#include "platform/Bundle.h"
#include "platform/Language.h"
#include "platform/PrincipalBundle.h"
#include "ui/Application.h"
#include "ui/Presenter.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden::testing {

// The fixture puts a complete dialog environment in place before each test and takes it down
// afterwards. The bundle comes first, since texts and the convert table are read from it, then the
// presenter, and last the shared controllers are dropped so that the next use builds new ones. All
// of this is process-wide state, so the replaced table source and presenter are kept and handed
// back. Tests name buttons by localisation key and fields by identifier, and the helpers translate
// these into actions of the scripted presenter.
inline const std::string kSampleBundlePath = HALDEN_BINARY_DIR "/Halden.plugin";

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Language::setPreferredLanguages({"en"});
        bundle = Bundle::open(kSampleBundlePath);
        ASSERT_TRUE(bundle);
        SetNSBundleForPrincipalBundle(bundle);
        SetNSBundleForLocalizedString(bundle);
        // The setter returns the source it replaces, which TearDown puts back. The same holds for
        // the presenter below.
        previousTableSource_ = PrintOptionConverter::setConvertTableSource(&convertTableOfPrincipalBundle);
        previous_ = ui::Application::shared().setPresenter(presenter);
        JobNameWinController::releaseSharedInstance();
        SaveFavoriteWindowController::releaseSharedInstance();
    }
    void TearDown() override {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(presenter->problems().empty()) << presenter->problems().front();
        // A modal run that was scripted but is still pending fails the test.
        EXPECT_EQ(presenter->pendingModalRuns(), 0u);
        JobNameWinController::releaseSharedInstance();
        SaveFavoriteWindowController::releaseSharedInstance();
        ui::Application::shared().setPresenter(previous_);
        PrintOptionConverter::setConvertTableSource(previousTableSource_);
        SetNSBundleForPrincipalBundle(nullptr);
        SetNSBundleForLocalizedString(nullptr);
        Language::setPreferredLanguages({});
    }

    // A key without a translation stands for itself, so a lookup in the window still has a text to
    // search for.
    static std::string text(const std::string& key) { return BSLocalizedString(key).value_or(key); }
    // The field a window shows under identifier.
    static std::shared_ptr<ui::TextField> field(ui::Window& w, const std::string& identifier) {
        // Gives null when the view found is not a text field.
        return std::dynamic_pointer_cast<ui::TextField>(w.viewWithIdentifier(identifier));
    }
    // Takes the localisation key, not the visible title, and reports that key if the press does
    // not succeed.
    static void press(ui::Window& w, const std::string& key) {
        EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, text(key))) << key;
    }
    static void type(ui::Window& w, const std::string& identifier, const std::string& value) {
        EXPECT_TRUE(ui::ScriptedPresenter::setText(w, identifier, value)) << identifier;
    }

    std::shared_ptr<Bundle> bundle;
    std::shared_ptr<ui::ScriptedPresenter> presenter = std::make_shared<ui::ScriptedPresenter>();

private:
    std::shared_ptr<ui::Presenter> previous_;
    PrintOptionConverter::TableSource previousTableSource_;
};

}  // namespace halden::testing
