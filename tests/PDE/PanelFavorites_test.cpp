// The favourites pop-up of the panel on the built sample bundle, with favourite files in a
// temporary preference folder: choosing a favourite, the transient "Change Setting" entry
// as options change and change back, the comparison's rules, the default entry, deleting,
// the job's stored favourite applied by the restore, a favourite whose choices the
// printer's PPD lacks, saving through the Save Favorite dialog, and the job-name button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Common/Util/EncryptUtil.h"
#include "PDE/DetailedSettingsWinController.h"
#include "PDE/LocalizedStringInPde.h"
#include "PDE/VoskPDEByCocoa.h"
#include "controls/TeskUI.h"
#include "favorites/AppPreference.h"
#include "favorites/FavoriteFile.h"
#include "favorites/FavoriteWindowController.h"
#include "favorites/JobNameWinController.h"
#include "favorites/SaveFavoriteWindowController.h"
#include "favorites/PreferenceFixture.h"
#include "options/PrintOptionConverter.h"
#include "panes/PanePlugInMgr.h"
#include "platform/MemoryHost.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"
#include "support/SamplePanelFixture.h"
#include "support/ScratchDir.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Presenter.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace halden;
namespace fs = std::filesystem;

namespace {

using halden::testing::kSampleBundle;
constexpr const char* kScramblerKey = "ABCDEFGHIJKLMNOPQRST";

// The scrambled form of text with the given starting value, as the secure fields store it.
std::string scrambled(unsigned start, const std::string& text) {
    char out[8];
    std::snprintf(out, sizeof out, "%02x", start);
    std::string result = out;
    unsigned previous = start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned value = static_cast<unsigned char>(kScramblerKey[i % 20]) ^ ((previous + text[i]) % 255);
        std::snprintf(out, sizeof out, "%02x", value);
        result += out;
        previous = value;
    }
    return result;
}

class PanelFavoritesTest : public halden::testing::SamplePanelFixture {
protected:
    void TearDown() override {
        SaveFavoriteWindowController::releaseSharedInstance();
        JobNameWinController::releaseSharedInstance();
        FavoriteWindowController::releaseSharedInstance();
        SamplePanelFixture::TearDown();
    }
    // Opens the panel on a host with that PPD instead of the sample printer's.
    void openAndShowOn(const std::string& ppd) {
        ASSERT_TRUE(host_->openPpdFile(ppd));
        openAndShow();
    }
    fs::path favoriteFolder() const { return AppPreference::sharedInstance().favoriteFolderPathArray(true).front(); }

    // Writes a favourite of the panel's current settings with the changes (internal
    // form) and lists it in the pop-up, as the favourites dialog does when it closes.
    std::string writeFavorite(const std::string& name, const Dict& changes) {
        Dict settings = *panel_->printOption();
        settings.merge(changes);
        PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(settings, true);
        FavoriteFile favorite;
        favorite.setOptions(PrintOptionConverter::sharedInstance().toInputMgrFormat(settings));
        favorite.setComment("c");
        const std::string path = (favoriteFolder() / (name + ".pfj")).string();
        EXPECT_TRUE(favorite.writeToFile(path));
        AppPreference::sharedInstance().buildFavoritePopup(*panel_->favoritePopUp());
        return path;
    }
    // A person's choice on the control of key, which posts the option's notice.
    void choose(const std::string& key, const std::string& value) {
        TeskUI::Ptr control = PanePlugInMgr::sharedInstance()->teskMgr().firstControl(key);
        ASSERT_TRUE(control) << key;
        control->setStringValue(value);
        ASSERT_EQ(control->getStringValue(), value);
        if (const auto& popup = control->popupButtonControl()) {
            popup->sendAction();
        } else {
            ASSERT_TRUE(control->radioButtonMatrixControl()) << key;
            control->radioButtonMatrixControl()->sendAction();
        }
    }
    // The pop-up's entry titled title chosen (the row is hidden in the dialog, so the
    // selection is made and the action sent as its mechanism does).
    void chooseFavorite(const std::string& title) {
        auto popup = panel_->favoritePopUp();
        ASSERT_TRUE(popup->selectItemWithTitle(title)) << title;
        popup->sendAction();
    }
    std::optional<std::string> control(const std::string& key) {
        return PanePlugInMgr::sharedInstance()->getStringValueFromKey(key);
    }
    // The pop-up's titles with the selected one in brackets: "Default Settings|-|[Proof]".
    std::string popupState() const {
        const auto& popup = *panel_->favoritePopUp();
        std::string out;
        for (long i = 0; i < popup.numberOfItems(); ++i) {
            const auto item = popup.itemAtIndex(i);
            std::string title = item->isSeparatorItem() ? "-" : item->title();
            if (i == popup.indexOfSelectedItem()) title = "[" + title + "]";
            out += (i ? "|" : "") + title;
        }
        return out;
    }
    bool deleteEnabled() const { return panel_->deleteFavoriteButton()->isEnabled(); }
    // Presses the Save button and answers the Save Favorite dialog with name and comment;
    // shown gets the name and comment the dialog opened with.
    void saveAs(const std::string& name, const std::string& comment, std::string* shown = nullptr) {
        presenter_->addModalRun({[=](ui::Window& w) {
            if (shown) {
                *shown = std::dynamic_pointer_cast<ui::TextField>(w.viewWithIdentifier("name"))->stringValue() + "|" +
                         std::dynamic_pointer_cast<ui::TextField>(w.viewWithIdentifier("comment"))->stringValue();
            }
            EXPECT_TRUE(ui::ScriptedPresenter::setText(w, "name", name));
            EXPECT_TRUE(ui::ScriptedPresenter::setText(w, "comment", comment));
            EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, "Save"));
        }});
        panel_->saveFavoriteButton()->sendAction();
        EXPECT_EQ(presenter_->pendingModalRuns(), 0u);
    }

    halden::test::ScratchDir scratch_{"panel-favorites"};
    fs::path root_ = scratch_.path();
    halden::testing::ScopedEnv configHome_{"XDG_CONFIG_HOME", (root_ / "config").string()};
    halden::testing::ScopedEnv dataHome_{"XDG_DATA_HOME", (root_ / "data").string()};  // the Trash
    Settings::Scoped scramblerKey_{"scrambler-key", Value(kScramblerKey)};
};

TEST_F(PanelFavoritesTest, AChangeMarksTheFavouriteOnceAndChangingBackUnmarksIt) {
    openAndShow();
    writeFavorite("Proof", Dict{{"OutputTray", "D3finishertray"}});
    EXPECT_EQ(popupState(), "[Default Settings]|-|Proof");
    EXPECT_FALSE(deleteEnabled());

    chooseFavorite("Proof");
    EXPECT_EQ(control("OutputTray"), "D3finishertray");
    EXPECT_EQ((*panel_->printOption())["OutputTray"], Value("D3finishertray"));
    EXPECT_EQ(popupState(), "Default Settings|-|[Proof]");
    EXPECT_TRUE(deleteEnabled());

    choose("OutputTray", "Auto");
    EXPECT_EQ(popupState(), "Default Settings|-|[Changed: Proof]|Proof");
    EXPECT_FALSE(deleteEnabled());
    choose("OutputTray", "D3finishertoptray");
    EXPECT_EQ(popupState(), "Default Settings|-|[Changed: Proof]|Proof");

    choose("OutputTray", "D3finishertray");
    EXPECT_EQ(popupState(), "Default Settings|-|[Proof]");
    EXPECT_TRUE(deleteEnabled());

    // Choosing the transient entry applies nothing and leaves Delete disabled.
    choose("OutputTray", "Auto");
    chooseFavorite("Changed: Proof");
    EXPECT_EQ(control("OutputTray"), "Auto");
    EXPECT_EQ(popupState(), "Default Settings|-|[Changed: Proof]|Proof");
    EXPECT_FALSE(deleteEnabled());

    // Choosing the favourite again applies it and removes the mark.
    chooseFavorite("Proof");
    EXPECT_EQ(control("OutputTray"), "D3finishertray");
    EXPECT_EQ(popupState(), "Default Settings|-|[Proof]");
    EXPECT_TRUE(presenter_->alerts().empty());
}

TEST_F(PanelFavoritesTest, TheComparisonsRules) {
    openAndShow();
    const Dict& settings = *panel_->printOption();
    for (const char* key : {"HairLineWarningPoint", "RenderingProfileName"}) {
        ASSERT_TRUE(settings.contains(key)) << key << " is no option of the sample; the cases need one like it";
    }
    // The sample has no form password; the favourite and the settings compared both get one.
    writeFavorite("Table", Dict{{"HairLineWarningPoint", "10"},
                                {"RenderingProfileName", "A4"},
                                {"QVFormPassword", scrambled(17, "secret")}});
    chooseFavorite("Table");
    struct Case {
        const char* name;
        const char* key;
        std::string value;
        bool differs;
    };
    const Case cases[] = {
        {"the same number written otherwise", "HairLineWarningPoint", "10.0", false},
        {"another number", "HairLineWarningPoint", "10.5", true},
        {"a number and text that starts with it", "HairLineWarningPoint", "10mm", true},
        {"texts differing in case", "RenderingProfileName", "a4", true},
        {"the same text", "RenderingProfileName", "A4", false},
        {"the same password scrambled otherwise", "QVFormPassword", scrambled(200, "secret"), false},
        {"another password", "QVFormPassword", scrambled(17, "secreT"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dict changed = settings;
        changed.set(c.key, c.value);
        EXPECT_EQ(panel_->_isDifferFromCurrentFavorite(changed), c.differs);
    }
    // A key that only the settings hold is no difference.
    Dict extra = settings;
    extra.set("NoSuchOption", "x");
    EXPECT_FALSE(panel_->_isDifferFromCurrentFavorite(extra));
}

TEST_F(PanelFavoritesTest, WithTheDefaultEntryChangesStayAndAreNoDifference) {
    openAndShow();
    writeFavorite("Proof", Dict{{"OutputTray", "D3finishertray"}});
    choose("OutputTray", "D3finishertoptray");
    EXPECT_EQ(popupState(), "[Default Settings]|-|Proof");
    EXPECT_EQ(control("OutputTray"), "D3finishertoptray");
    EXPECT_EQ((*panel_->printOption())["OutputTray"], Value("D3finishertoptray"));
}

TEST_F(PanelFavoritesTest, DeletingAsksAndTheLastFavouriteLeavesTheDefaultEntry) {
    openAndShow();
    const std::string path = writeFavorite("Proof", Dict{{"ColorMode", "Mono"}});
    chooseFavorite("Proof");

    presenter_->answerAlertWithButton("No");
    panel_->deleteFavoriteButton()->sendAction();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(popupState(), "Default Settings|-|[Proof]");

    presenter_->answerAlertWithButton("Yes");
    panel_->deleteFavoriteButton()->sendAction();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(popupState(), "[Default Settings]");
    EXPECT_FALSE(deleteEnabled());
    ASSERT_EQ(presenter_->alerts().size(), 2u);
    EXPECT_EQ(presenter_->alerts()[0].messageText, "Warning");
    EXPECT_EQ(presenter_->alerts()[0].buttons, (std::vector<std::string>{"Yes", "No"}));

    // A favourite that cannot be removed is told, and stays listed and chosen.
    const std::string kept = writeFavorite("Kept", Dict{{"ColorMode", "Mono"}});
    chooseFavorite("Kept");
    fs::remove(kept);
    fs::create_directories(fs::path(kept) / "inside");
    presenter_->answerAlertWithButton("Yes");
    panel_->deleteFavoriteButton()->sendAction();
    ASSERT_EQ(presenter_->alerts().size(), 4u);
    EXPECT_EQ(presenter_->alerts()[3].messageText, "The favorite \"Kept\" could not be deleted.");
    EXPECT_FALSE(presenter_->alerts()[3].informativeText.empty());
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(popupState(), "Default Settings|-|[Kept]");
    EXPECT_TRUE(deleteEnabled());
}

TEST_F(PanelFavoritesTest, TheRestoreAppliesTheJobsFavourite) {
    {
        openAndShow();
        const std::string path = writeFavorite("Proof", Dict{{"ColorMode", "Mono"}});
        host_->settings()->setValue(VoskPDEByCocoa::customSettingsKey("FavoriteName"), Value(path), kPMUnlocked);
        host_->settings()->setValue(VoskPDEByCocoa::customSettingsKey("ColorMode"), Value("Color"), kPMUnlocked);
        panel_.reset();
        PanePlugInMgr::releaseSharedInstance();
    }
    openAndShow();
    EXPECT_EQ(popupState(), "Default Settings|-|[Proof]");
    EXPECT_EQ((*panel_->printOption())["ColorMode"], Value("Mono"));
    EXPECT_EQ(control("ColorMode"), "Mono");
    EXPECT_TRUE(deleteEnabled());
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_EQ(host_->ppdChoices()["ColorMode"], Value("Mono"));
}

TEST_F(PanelFavoritesTest, ChoicesThePrintersPpdLacksAreNamedAndLeftAsTheyWere) {
    // The sample printer without its black-and-white colour mode.
    std::ifstream in(kSampleBundle + "/Contents/Resources/Halden.ppd");
    std::stringstream ppd;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("*ColorMode Mono/")) ppd << line << "\n";
    }
    const fs::path lacking = root_ / "lacking.ppd";
    std::ofstream(lacking) << ppd.str();

    openAndShowOn(lacking.string());
    writeFavorite("Proof", Dict{{"ColorMode", "Mono"}, {"OutputTray", "D3finishertray"}});
    chooseFavorite("Proof");

    ASSERT_EQ(presenter_->alerts().size(), 1u);
    EXPECT_EQ(presenter_->alerts()[0].messageText, "The printer does not offer every setting of the favorite \"Proof\".");
    EXPECT_EQ(presenter_->alerts()[0].informativeText, "These settings were left as they were:\nColorMode: Mono");
    ASSERT_EQ(panel_->unavailableFavoriteChoices().size(), 1u);
    EXPECT_EQ(control("OutputTray"), "D3finishertray");
    EXPECT_EQ(control("ColorMode"), "Auto");
    // What the printer cannot do is no change of the favourite.
    EXPECT_EQ(popupState(), "Default Settings|-|[Proof]");
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_EQ(host_->ppdChoices()["ColorMode"], Value("Auto"));
    EXPECT_EQ(host_->ppdChoices()["OutputTray"], Value("D3finishertray"));
}

TEST_F(PanelFavoritesTest, SaveWritesTheSettingsUnderTheDialogsNameAndAFailedWriteIsTold) {
    openAndShow();
    choose("OutputTray", "D3finishertray");
    std::string shown;
    saveAs("Proof", "first", &shown);
    EXPECT_EQ(shown, "|");  // the default entry: empty fields
    const fs::path path = favoriteFolder() / "Proof.pfj";
    const FavoriteFile saved(path.string());
    ASSERT_TRUE(saved.options());
    EXPECT_EQ(saved.comment(), "first");
    EXPECT_EQ(popupState(), "Default Settings|-|[Proof]");
    EXPECT_TRUE(deleteEnabled());
    // The saved favourite holds the settings: applied later, it gives them back.
    const Dict options = PrintOptionConverter::sharedInstance().toPpdKeywordFormat(*saved.options());
    EXPECT_EQ(options["OutputTray"], Value("D3finishertray"));

    // The dialog opens with the current favourite's name and comment.
    saveAs("Proof", "second", &shown);
    EXPECT_EQ(shown, "Proof|first");
    EXPECT_EQ(FavoriteFile(path.string()).comment(), "second");

    // A favourite that cannot be written is told, and nothing is listed for it.
    fs::create_directories(favoriteFolder() / "Broken.pfj");
    saveAs("Broken", "");
    ASSERT_EQ(presenter_->alerts().size(), 1u);
    EXPECT_EQ(presenter_->alerts()[0].messageText, "The favorite \"Broken\" could not be saved.");
    EXPECT_FALSE(presenter_->alerts()[0].informativeText.empty());
    EXPECT_EQ(popupState(), "Default Settings|-|[Proof]");

    // Without a convert table there is nothing to write: told the same way, the favourite
    // of that name left as it was.
    auto source = PrintOptionConverter::setConvertTableSource([] { return Value(); });
    saveAs("Proof", "third");
    PrintOptionConverter::setConvertTableSource(source);
    ASSERT_EQ(presenter_->alerts().size(), 2u);
    EXPECT_EQ(presenter_->alerts()[1].messageText, "The favorite \"Proof\" could not be saved.");
    EXPECT_EQ(FavoriteFile(path.string()).comment(), "second");
}

TEST_F(PanelFavoritesTest, TheJobNameButtonStoresTheDialogsThreeValues) {
    openAndShow();
    const std::string name = "Report \"Q1\" C:\\x";
    presenter_->addModalRun({[&](ui::Window& w) {
        auto matrix = std::dynamic_pointer_cast<ui::Matrix>(w.viewWithIdentifier("specificJobName"));
        ASSERT_TRUE(matrix);
        EXPECT_TRUE(matrix->clickCellAtRowColumn(1, 0));
        EXPECT_TRUE(ui::ScriptedPresenter::setText(w, "jobName", name));
        EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, "OK"));
    }});
    panel_->jobNameButton()->sendAction();
    EXPECT_EQ(panel_->specificJobNameValue(), "Input");
    EXPECT_EQ(panel_->jobNameValue(), name);
    EXPECT_EQ(panel_->escapedJobNameValue(), "Report \\\"Q1\\\" C:\\\\x");
    EXPECT_EQ(panel_->jobNameLabel()->stringValue(), name);

    // Opened again, the dialog shows the name as it was typed; OK keeps all three.
    presenter_->addModalRun({[&](ui::Window& w) {
        EXPECT_EQ(std::dynamic_pointer_cast<ui::TextField>(w.viewWithIdentifier("jobName"))->stringValue(), name);
        EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, "OK"));
    }});
    panel_->jobNameButton()->sendAction();
    EXPECT_EQ(panel_->jobNameValue(), name);

    // Cancel changes nothing.
    presenter_->addModalRun({[](ui::Window& w) {
        auto matrix = std::dynamic_pointer_cast<ui::Matrix>(w.viewWithIdentifier("specificJobName"));
        EXPECT_TRUE(matrix->clickCellAtRowColumn(0, 0));
        EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, "Cancel"));
    }});
    panel_->jobNameButton()->sendAction();
    EXPECT_EQ(panel_->specificJobNameValue(), "Input");
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_EQ(host_->settings()->value(VoskPDEByCocoa::customSettingsKey("QVSpecificJobName")), Value("Input"));
    EXPECT_TRUE(presenter_->problems().empty());
}

TEST_F(PanelFavoritesTest, AfterTheFavouritesDialogThePopUpFollowsTheFolder) {
    openAndShow();
    writeFavorite("A", Dict{{"OutputTray", "Auto"}});
    writeFavorite("Proof", Dict{{"OutputTray", "D3finishertray"}});
    chooseFavorite("Proof");
    // Deletes the favourite of that name in the dialog and confirms with OK.
    auto deleteInDialog = [&](const std::string& name) {
        presenter_->addModalRun({[=, this](ui::Window& w) {
            const auto dialog = FavoriteWindowController::sharedInstance();
            const auto& rows = dialog->favoriteItemArray();
            long row = -1;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].name() == name) row = static_cast<long>(i);
            }
            ASSERT_GE(row, 2) << name;
            EXPECT_TRUE(dialog->favoriteListView()->clickRow(row));
            presenter_->answerAlertWithButton("OK");
            EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, "Delete"));
        },
                                 [](ui::Window& w) { EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, "OK")); }});
        panel_->browseFavoriteButton()->sendAction();
        EXPECT_EQ(presenter_->pendingModalRuns(), 0u);
    };

    // Another favourite goes: the current one stays selected.
    deleteInDialog("A");
    EXPECT_EQ(popupState(), "Default Settings|-|[Proof]");
    EXPECT_EQ(control("OutputTray"), "D3finishertray");
    // The current one goes: the default entry is selected.
    deleteInDialog("Proof");
    EXPECT_EQ(popupState(), "[Default Settings]");
    EXPECT_FALSE(deleteEnabled());
    EXPECT_TRUE(presenter_->problems().empty());
}

}  // namespace
