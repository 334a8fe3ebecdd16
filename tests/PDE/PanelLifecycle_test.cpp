// The panel's cycle and main pane on the built sample bundle: restore and save through a
// memory host that holds the sample printer's PPD, the main pane built on show, the
// Detailed Settings button and the fast save, revert, the Bypass Tray button, changes
// from other panels, and restores and saves that an exception stops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "PDE/BundleStuffInPde.h"
#include "PDE/DetailedSettingsWinController.h"
#include "PDE/LocalizedStringInPde.h"
#include "support/SamplePanelFixture.h"
#include "PDE/VoskPDEByCocoa.h"
#include "PanePlugIns/SpoolOptions/IOTOptionUpdater.h"
#include "options/PpdFile.h"
#include "options/PrintOptionConverter.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Exception.h"
#include "platform/MemoryHost.h"
#include "platform/PropertyList.h"
#include "platform/SystemLog.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Presenter.h"
#include "ui/TextField.h"
#include "support/ScratchDir.h"

using namespace halden;
namespace fs = std::filesystem;

namespace {

const std::string kBundle = HALDEN_BUNDLE;

// The real machinery, which can be told to throw where a restore or save asks it.
class ThrowingMachinery : public PanePlugInMachinery {
public:
    std::optional<Dict> defaultSettings() override {
        if (throwInDefaults) throw Exception("NSInvalidArgumentException", "no defaults");
        return PanePlugInMachinery::defaultSettings();
    }
    bool isExistsInPpdOptionKeyword(const std::string& main, const std::optional<std::string>& option) override {
        if (main == throwAtKey) throw Exception("NSInvalidArgumentException", "storage failed");
        return PanePlugInMachinery::isExistsInPpdOptionKeyword(main, option);
    }
    bool throwInDefaults = false;
    std::string throwAtKey;
};

// The keys where two dictionaries differ, with both values, for failure messages.
std::string differences(const Dict& a, const Dict& b) {
    std::string out;
    auto text = [](const Value* v) { return v ? (v->isBoolean() ? std::string(*v->boolean() ? "<true>" : "<false>") : v->stringValue()) : std::string("<absent>"); };
    for (const auto& [key, value] : a) {
        const Value* other = b.find(key);
        if (!other || !(*other == value)) out += key + ": " + text(&value) + " / " + text(other) + "\n";
    }
    for (const auto& [key, value] : b) {
        if (!a.contains(key)) out += key + ": <absent> / " + text(&value) + "\n";
    }
    return out;
}

class SamplePanelTest : public halden::testing::SamplePanelFixture {
protected:
    void setCustom(const std::string& key, const std::string& value) {
        host_->settings()->setValue(VoskPDEByCocoa::customSettingsKey(key), Value(value), kPMUnlocked);
    }
    Value custom(const std::string& key) { return host_->settings()->value(VoskPDEByCocoa::customSettingsKey(key)); }
    void removeCustom(const std::string& key) {
        host_->settings()->setValue(VoskPDEByCocoa::customSettingsKey(key), Value(), kPMUnlocked);
    }
    std::optional<std::string> control(const std::string& key) {
        return PanePlugInMgr::sharedInstance()->getStringValueFromKey(key);
    }
    void setControl(const std::string& key, const std::string& value) {
        PanePlugInMgr::sharedInstance()->setStringValueForKey(value, key);
    }
    // Presses the tray dialog's close button, found by its action.
    static void pressClose(ui::Window& window) {
        auto close = window.contentView()->findView([](const ui::View& view) {
            auto* control = dynamic_cast<const ui::Control*>(&view);
            return control && control->action() == "clickButtonClose:";
        });
        ASSERT_TRUE(close);
        std::static_pointer_cast<ui::Control>(close)->sendAction();
    }
    static void press(const std::shared_ptr<ui::Button>& button) {
        ASSERT_TRUE(button);
        button->sendAction();
    }
};

TEST_F(SamplePanelTest, ShowBuildsTheMainPaneOnce) {
    openAndShow();
    ASSERT_TRUE(panel_->isIntializedUi());
    EXPECT_EQ(panel_->panelView(), panel_->panelView());
    EXPECT_EQ(panel_->showDetailedSettingsButton()->title(), "Show Detailed Settings");
    EXPECT_EQ(panel_->revertToDefaultSettingsButton()->title(), "Revert to Default Settings");
    EXPECT_EQ(panel_->automaticPaperTraySelectionButton()->title(), "Automatic Tray...");
    EXPECT_EQ(panel_->jobNameLabel()->stringValue(), "Auto");
    // The favourites row is hidden and its strip cut off the top of the pane.
    EXPECT_TRUE(panel_->favoritePopUp()->isHidden());
    EXPECT_EQ(panel_->panelView()->frame().size.height, 448);
    // Every main-pane control of the sample description is built and registered.
    for (const char* key : {"QVInputSlot", "AutoTraySettingToBypass", "DuplexMode", "PagePrintOnCenter", "ColorMode",
                            "OutputTray"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(panel_->mainPaneControl(key)->mainKeyword(), key);
        EXPECT_TRUE(control(key));
    }
    EXPECT_TRUE(panel_->shouldHide());
    EXPECT_FALSE(panel_->isMyPluginPDE());
}

TEST_F(SamplePanelTest, ARestoredJobNameIsShownPlainAndStoredBackEscaped) {
    // The job's settings hold the Job name dialog's escaped form of 'Report "Q1"'.
    setCustom("QVSpecificJobName", "Input");
    setCustom("JobName", VoskPDEByCocoa::encodeCustomValue("Report \\\"Q1\\\""));
    openAndShow();
    EXPECT_EQ(panel_->escapedJobNameValue(), "Report \\\"Q1\\\"");
    EXPECT_EQ(panel_->jobNameValue(), "Report \"Q1\"");
    EXPECT_EQ(panel_->jobNameLabel()->stringValue(), "Report \"Q1\"");
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_EQ(custom("JobName"), Value(VoskPDEByCocoa::encodeCustomValue("Report \\\"Q1\\\"")));
}

TEST_F(SamplePanelTest, RestoreReadsOnlyKeysWithADefaultAndSaveStoresThemBack) {
    setCustom("ColorMode", "Mono");
    setCustom("NotAnOption", "x");
    setCustom("FavoriteName", "/favorites/old.pfj");
    setCustom("JobName", "a%x2Cb");
    openAndShow();
    const Dict& model = *panel_->printOption();
    EXPECT_EQ(model["ColorMode"], Value("Mono"));
    EXPECT_FALSE(model.contains("NotAnOption"));
    EXPECT_EQ(panel_->jobNameValue(), "a,b");
    EXPECT_EQ(control("ColorMode"), "Mono");

    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    // A PPD choice replaces the custom key it was read from; no favourite is selected, so
    // the stored favourite name stays; the job name goes back escaped as it came.
    EXPECT_EQ(host_->ppdChoices()["ColorMode"], Value("Mono"));
    EXPECT_TRUE(custom("ColorMode").isNone());
    EXPECT_EQ(custom("FavoriteName"), Value("/favorites/old.pfj"));
    EXPECT_EQ(custom("JobName"), Value("a%x2Cb"));
    EXPECT_EQ(custom("NotAnOption"), Value("x"));

    // A second panel on the job restores what the first one saved, and saving it again
    // stores the same.
    const Dict saved = *panel_->printOption();
    const Dict stored = host_->settings()->values();
    const Dict choices = host_->ppdChoices();
    panel_.reset();
    PanePlugInMgr::releaseSharedInstance();
    openAndShow();
    Dict restored = *panel_->printOption();
    for (const char* key : {"NumCopies", "Collate"}) restored.set(key, saved[key]);  // the host's own
    EXPECT_EQ(restored, saved) << differences(restored, saved);
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_EQ(host_->settings()->values(), stored) << differences(host_->settings()->values(), stored);
    EXPECT_EQ(host_->ppdChoices(), choices) << differences(host_->ppdChoices(), choices);
}

TEST_F(SamplePanelTest, APanelAfterAClosedOneWorksOnItsOwnControls) {
    // The print dialog opens a panel per job on the one pane manager of the process.
    openAndShow();
    panel_.reset();
    const auto& engine = PanePlugInMgr::sharedInstance()->teskMgr();
    EXPECT_EQ(engine.firstControl("ColorMode"), nullptr);
    openAndShow();
    const auto& color = panel_->mainPaneControl("ColorMode");
    EXPECT_EQ(engine.firstControl("ColorMode"), color);
    EXPECT_EQ(engine.getControlsDictionary().at("ColorMode").size(), 1u);

    // A person's choice on the second panel is what its save stores.
    color->setStringValue("Mono");
    ASSERT_TRUE(color->radioButtonMatrixControl());
    color->radioButtonMatrixControl()->sendAction();
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_EQ(host_->ppdChoices()["ColorMode"], Value("Mono"));
}

TEST_F(SamplePanelTest, SaveReportsTheConflictsOfThePpdsConstraints) {
    openAndShow();
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_TRUE(panel_->conflicts().empty());
    setControl("DuplexMode", "DuplexNoTumble");
    panel_->printOption()->set("QVMediaType", "Transparency");
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_EQ(panel_->conflicts(),
              (std::vector<PpdConflict>{{"QVMediaType", "Transparency", "DuplexMode", "DuplexNoTumble"}}));
}

TEST_F(SamplePanelTest, WithoutChoiceMarkingTheJobIsLeftAlone) {
    host_->setChoiceMarking(false);
    setCustom("ColorMode", "Mono");
    panel_ = open();
    SystemLog::Capture quiet;
    EXPECT_TRUE(panel_->restoreValuesAndReturnError());
    // Every option keeps its default (as the two conversions of the restore leave it).
    Dict defaults = *panel_->defaultPrintOption();
    PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(defaults, true);
    PrintOptionConverter::convertToInternalPpdKeyword(defaults);
    EXPECT_EQ(*panel_->printOption(), defaults) << differences(*panel_->printOption(), defaults);
    const Dict before = host_->settings()->values();
    EXPECT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_EQ(host_->settings()->values(), before);
    EXPECT_TRUE(host_->ppdChoices().empty());
}

TEST_F(SamplePanelTest, CancellingDetailedSettingsKeepsTheModelAndWritesNothing) {
    setCustom("ColorMode", "Mono");
    openAndShow();
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    Dict stored = host_->settings()->values();
    // In the dialog an option is changed, then the dialog is cancelled.
    presenter_->addModalRun({[&](ui::Window&) { setControl("ColorMode", "Color"); },
                             [](ui::Window& window) { ui::ScriptedPresenter::pressButton(window, "Cancel"); }});
    {
        SystemLog::Capture quiet;
        press(panel_->showDetailedSettingsButton());
    }
    // (The plain input-slot key follows the pane while the panel is shown.)
    stored.set("QVInputSlot", host_->settings()->value("QVInputSlot"));
    // The model stays, nothing more is written, and the pane ends on the model again
    // (the defaults pushed into it are replaced when the model goes back to every control).
    EXPECT_EQ((*panel_->printOption())["ColorMode"], Value("Mono"));
    EXPECT_EQ(control("ColorMode"), "Mono");
    EXPECT_EQ(host_->settings()->values(), stored) << differences(host_->settings()->values(), stored);
    // The snapshot for the fast save is the model as it was when the dialog opened.
    EXPECT_EQ(panel_->printOptionOld(), panel_->printOption());
}

TEST_F(SamplePanelTest, FastSaveWritesOnlyWhatChangedSinceTheSnapshot) {
    setCustom("MailAddress", "a@b.example");
    setCustom("FormName", "Form1");
    setCustom("JobName", "job");
    openAndShow();
    {
        SystemLog::Capture quiet;
        press(panel_->showDetailedSettingsButton());  // takes the snapshot
    }
    ASSERT_EQ(panel_->printOptionOld()->getString("MailAddress"), "a@b.example");

    // One option changed only in letter case, one changed; both cleared from the job, to
    // see which of them the fast save writes again.
    panel_->printOption()->set("MailAddress", "A@B.EXAMPLE");
    panel_->printOption()->set("FormName", "Form2");
    for (const char* key : {"MailAddress", "FormName", "JobName"}) removeCustom(key);
    ASSERT_TRUE(panel_->saveValuesAndReturnError_Fast());
    EXPECT_TRUE(custom("MailAddress").isNone());
    EXPECT_EQ(custom("FormName"), Value("Form2"));
    EXPECT_EQ(custom("JobName"), Value("job"));  // the extra keys are always written
    // The fast save leaves the buttons as they were.
    EXPECT_TRUE(panel_->showDetailedSettingsButton()->isEnabled());
}

TEST(PanelFastSave, EqualityRule) {
    struct Case {
        const char* name;
        Value old;
        Value now;
        bool same;
    } cases[] = {
        {"same text", "Auto", "Auto", true},
        {"letter case only", "true", "True", true},
        {"other text", "Auto", "Mono", false},
        {"old true, new text", true, "TRUE", true},
        {"old false, new text", false, "false", true},
        {"old true, new false", true, "False", false},
        {"old boolean, new boolean", true, true, true},
        {"old number", 2, "2", false},
        {"no old value", Value(), "Auto", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VoskPDEByCocoa::isSameValueForFastSave(c.old, c.now), c.same);
    }
}

TEST_F(SamplePanelTest, RevertLeavesDuplexOffAndCollateOn) {
    openAndShow();
    setControl("DuplexMode", "DuplexNoTumble");
    setControl("ColorMode", "Mono");
    panel_->setCollate(false);
    ASSERT_FALSE(host_->settings()->collate());
    press(panel_->revertToDefaultSettingsButton());
    EXPECT_EQ(control("DuplexMode"), "None");
    EXPECT_EQ((*panel_->printOption())["DuplexMode"], Value("None"));
    EXPECT_EQ((*panel_->printOption())["ColorMode"], (*panel_->defaultPrintOption())["ColorMode"]);
    EXPECT_TRUE(host_->settings()->collate());
    EXPECT_TRUE(host_->collateCheckBox()->isOn());
    EXPECT_EQ((*panel_->printOption())["Collate"], Value("True"));
}

TEST_F(SamplePanelTest, BypassTrayButtonIsEnabledOnlyWithoutBypassForAutomaticSelection) {
    struct Case {
        const char* stored;
        bool enabled;
    } cases[] = {{"True", false}, {"False", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        setCustom("AutoTraySettingToBypass", c.stored);
        openAndShow();
        const auto& button = panel_->bypassPaperTraySelectionButton();
        EXPECT_EQ(button->title(), "Bypass Tray...");
        EXPECT_FALSE(button->isHidden());
        EXPECT_EQ(button->isEnabled(), c.enabled);
        // A change of the option in the pane follows on the next gather.
        setControl("AutoTraySettingToBypass", c.enabled ? "True" : "False");
        panel_->automaticPapaerTraySelectionDidEnd();
        EXPECT_EQ(button->isEnabled(), !c.enabled);
        EXPECT_EQ((*panel_->printOption())["AutoTraySettingToBypass"], Value(c.enabled));
        panel_.reset();
        PanePlugInMgr::releaseSharedInstance();
    }
}

TEST_F(SamplePanelTest, WithoutTheBypassDescriptionTheBypassTrayStaysOut) {
    // A copy of the sample bundle whose UI description file lacks the bypass option.
    const test::ScratchDir root("halden-no-bypass");
    const fs::path copy = root / "Halden.plugin";
    fs::copy(kBundle, copy, fs::copy_options::recursive);
    const std::string file = (copy / "Contents/Resources/UISetting.plist").string();
    Value description = PropertyList::readFile(file);
    ASSERT_TRUE(description.dict());
    Dict entries = *description.dict();
    ASSERT_TRUE(entries.remove("AutoTraySettingToBypass"));
    ASSERT_TRUE(PropertyList::writeFile(file, Value(entries)));

    setCustom("AutoTraySettingToBypass", "True");
    openAndShow(nullptr, copy.string());
    EXPECT_TRUE(panel_->bypassPaperTraySelectionButton()->isHidden());
    EXPECT_TRUE(panel_->mainPaneControl("AutoTraySettingToBypass")->isHidden());
    EXPECT_FALSE(panel_->printOption()->contains("AutoTraySettingToBypass"));
    ASSERT_TRUE(panel_->saveValuesAndReturnError());
    EXPECT_FALSE(panel_->printOption()->contains("AutoTraySettingToBypass"));
    EXPECT_FALSE(host_->ppdChoices().contains("AutoTraySettingToBypass"));
    panel_.reset();
    PanePlugInMgr::releaseSharedInstance();
}

TEST_F(SamplePanelTest, TrayButtonsRunTheirDialogAndCollectWhenItCloses) {
    openAndShow();
    for (const auto& button : {panel_->automaticPaperTraySelectionButton(), panel_->bypassPaperTraySelectionButton()}) {
        SCOPED_TRACE(button->title());
        setControl("ColorMode", "Mono");  // a change the panel has not collected yet
        presenter_->addModalRun({[](ui::Window& window) { pressClose(window); }});
        press(button);
        EXPECT_EQ((*panel_->printOption())["ColorMode"], Value("Mono"));
        panel_->printOption()->set("ColorMode", "Auto");
    }
    EXPECT_EQ(presenter_->modalRuns().size(), 2u);
    EXPECT_TRUE(presenter_->problems().empty());
}

TEST_F(SamplePanelTest, ChoicesFollowTheDeviceListsOfTheJobsPpd) {
    openAndShow();
    auto mgr = PanePlugInMgr::sharedInstance();
    ASSERT_TRUE(mgr->getFeederInfoList().array());
    EXPECT_EQ(panel_->mainPaneControl("QVInputSlot")->popupButtonArray(),
              IOTOptionUpdater::mainPaneInputSlotArray(mgr->getFeederInfoList()));
    Array trays;
    IOTOptionUpdater::getOutputTrayArrayInput(trays, mgr->getStackerInfoList());
    EXPECT_EQ(panel_->mainPaneControl("OutputTray")->popupButtonArray(), trays);
    const Value devices = IOTOptionUpdater::convertArrayToDict(mgr->getDeviceList());
    EXPECT_EQ(panel_->mainPaneControl("OffsetMode")->isHidden(),
              !IOTOptionUpdater::isEnableWithDictKeyArray(devices, IOTOptionUpdater::offsetKeyDevices()));
}

TEST_F(SamplePanelTest, ChangeFromAnotherPanelNeedsAChoiceThePpdLists) {
    openAndShow();
    const Dict before = *panel_->printOption();
    panel_->PPDOptionKeyValueDidChangePpdChoice("ColorMode", "NoSuchChoice");
    panel_->PPDOptionKeyValueDidChangePpdChoice("NotAnOption", "Mono");
    EXPECT_EQ(*panel_->printOption(), before);
    panel_->PPDOptionKeyValueDidChangePpdChoice("ColorMode", "Mono");
    EXPECT_EQ((*panel_->printOption())["ColorMode"], Value("Mono"));
    EXPECT_EQ(control("ColorMode"), "Mono");
}

TEST_F(SamplePanelTest, AStoppedRestoreOrSaveAnswersNoAndSaysWhere) {
    auto machinery = std::make_shared<ThrowingMachinery>();
    openAndShow(machinery);

    machinery->throwAtKey = "ColorMode";
    {
        SystemLog::Capture log;
        EXPECT_FALSE(panel_->saveValuesAndReturnError());
        EXPECT_NE(log.text().find("save stopped at storing options of key ColorMode"), std::string::npos) << log.text();
    }
    // The buttons stay disabled until the next restore.
    EXPECT_FALSE(panel_->showDetailedSettingsButton()->isEnabled());
    EXPECT_FALSE(panel_->automaticPaperTraySelectionButton()->isEnabled());

    machinery->throwAtKey.clear();
    machinery->throwInDefaults = true;
    {
        SystemLog::Capture log;
        EXPECT_FALSE(panel_->restoreValuesAndReturnError());
        EXPECT_NE(log.text().find("restore stopped at defaults"), std::string::npos) << log.text();
    }
    EXPECT_TRUE(panel_->showDetailedSettingsButton()->isEnabled());
    EXPECT_TRUE(panel_->automaticPaperTraySelectionButton()->isEnabled());

    machinery->throwInDefaults = false;
    SystemLog::Capture quiet;
    EXPECT_TRUE(panel_->restoreValuesAndReturnError());
    EXPECT_TRUE(panel_->saveValuesAndReturnError());
}

TEST_F(SamplePanelTest, SummaryBuildsThePaneAndSavesFirst) {
    panel_ = open();
    SystemLog::Capture quiet;
    ASSERT_TRUE(panel_->restoreValuesAndReturnError());
    auto summary = panel_->summaryInfo();
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->empty());
    EXPECT_TRUE(panel_->isIntializedUi());
    // Main alias to option alias, from the PPD.
    EXPECT_EQ(summary->getString("Color Mode"), panel_->optionMachinery()->panePlugInMgr()->ppdInformation()->optionAliasForOptionKeyword("ColorMode", "Auto"));
}

}  // namespace
