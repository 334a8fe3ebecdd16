/*
 * Runs the pane plug-in manager against plug-in bundles on disk, so loading, role naming, view
 * building and option transfer are checked end to end. One fixture makes the prepared test bundle
 * the process-wide principal bundle; a later one writes its own bundle into a scratch folder to
 * try missing or malformed descriptions. A test creates a manager, usually loads the panes twice
 * through a helper, and then asks for views, values or lists. What cannot be read from a return
 * value is seen through captured log text, recorded notifications and a recording panel object.
 * Principal bundle, application hook and run loop are shared by the process, so what a test
 * installs there has to be taken out again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Common/Util/NotifyUnit.h"
#include "panes/PanePlugInMgr.h"
#include "platform/PrincipalBundle.h"
#include "platform/RunLoop.h"
#include "platform/SystemLog.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/PopUpButton.h"
#include "ui/TabView.h"
#include "support/ScratchDir.h"

using namespace halden;
namespace fs = std::filesystem;

namespace {

const std::string kPanesPlugin = std::string(HALDEN_TEST_BUNDLES) + "/Panes.plugin";

// Counts how often a substring occurs.
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // Moves on by one character after a hit, so overlapping matches count too: "aa" occurs twice
    // in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Records the list requests that reach the panel object.
class RecordingPanel : public PaneDeviceDataSource {
public:
    // Echoes the requested name as a one-element array, so a list returned by the manager shows
    // which request produced it even without looking at asked.
    Value sendCommand(const std::string& name) override {
        asked.push_back(name);
        return Value(Array{Value(name)});
    }
    std::vector<std::string> asked;
};

// Records the names posted through the notification unit that start with a prefix.
class PostRecorder {
public:
    explicit PostRecorder(std::string prefix) : prefix_(std::move(prefix)) {
        // The callback captures this, so the registration must not outlive the recorder; the
        // destructor ends it.
        NotifyUnit::addObserverSelectorName(
            this, [this](const Notification& note) {
                // A reverse search limited to position 0 succeeds only when the name starts with
                // the prefix.
                if (note.name.rfind(prefix_, 0) == 0) posted.push_back(note.name);
            },
            "");
    }
    ~PostRecorder() { NotifyUnit::removeObserver(this); }
    std::vector<std::string> posted;

private:
    std::string prefix_;
};

// The test panel bundle (tests/data/panes with the pane executables built into it) as the
// principal bundle, and a manager of its own for it.
class PanesTest : public ::testing::Test {
protected:
    // The assertion stops the set-up before a null bundle could be installed as the principal one.
    void SetUp() override {
        bundle_ = Bundle::open(kPanesPlugin);
        ASSERT_TRUE(bundle_);
        SetNSBundleForPrincipalBundle(bundle_);
    }
    // The principal bundle is a process-wide setting; clearing it keeps the next test from
    // inheriting this one.
    void TearDown() override { SetNSBundleForPrincipalBundle(nullptr); }

    // Hands back a manager whose panes are loaded. Messages of both passes land in one capture, so
    // a caller that passes a log can check that a failure is reported once and not once per pass.
    std::shared_ptr<PanePlugInMgr> loaded(std::string* log = nullptr) {
        SystemLog::Capture capture;
        auto mgr = PanePlugInMgr::createWithBundle(bundle_);
        mgr->loadPlugIns();
        mgr->loadPlugIns();  // a second pass loads nothing new and says nothing again
        // Has to be read while the capture is still alive, which ends with this function.
        if (log) *log = capture.text();
        return mgr;
    }

    std::shared_ptr<Bundle> bundle_;
};

// Names come in the table's own iteration order, and the caller compares them with a sorted list,
// so an unordered table would break that comparison.
std::vector<std::string> registeredNames(const PanePlugInMgr& mgr) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : mgr.plugInTable()) names.push_back(name);
    return names;
}

}  // namespace

// No pane is loaded here: everything checked must already be available after createWithBundle.
TEST_F(PanesTest, CreationReadsTheBundleDescription) {
    auto mgr = PanePlugInMgr::createWithBundle(bundle_);
    EXPECT_EQ(mgr->getUIFilePath(), kPanesPlugin + "/Contents/Resources/UISetting.plist");
    // Despite its name this answers a string, the base name of the settings file: "UISetting"
    // leads to the UISetting.plist path above.
    EXPECT_EQ(mgr->isPOD(), "UISetting");
    EXPECT_TRUE(mgr->getTabTreeView());
    EXPECT_TRUE(mgr->isHiddenCollate());
    EXPECT_FALSE(mgr->isHiddenNumCopies());
    EXPECT_FALSE(mgr->isInitializedNetworkData());
    EXPECT_EQ(mgr->teskMgr().pdeResourcePath(), bundle_->resourcePath());
    EXPECT_TRUE(mgr->isExistsInPpdOptionKeyword("ColorMode", "Gray"));
    EXPECT_FALSE(mgr->isExistsInPpdOptionKeyword("ColorMode", "Sepia"));
    // Without an option the main keyword alone decides; with one, as for "Sepia" above, a known
    // main keyword is not enough.
    EXPECT_TRUE(mgr->isExistsInPpdOptionKeyword("SpecialToner", std::nullopt));
    EXPECT_FALSE(mgr->isExistsInPpdOptionKeyword("", std::nullopt));
}

TEST_F(PanesTest, LoadsEveryPaneInItsRolesAndSaysEachFailureOnce) {
    std::string log;
    auto mgr = loaded(&log);
    // Multi twice (one role through a dependency), Loner from a sub-folder under its base
    // name, the panes the tree does not name without role.
    EXPECT_EQ(registeredNames(*mgr),
              (std::vector<std::string>{"Layout", "Loner", "Multi+Color", "Multi+Finish", "Page", "Thrower"}));
    struct Case {
        const char* bundle;
        std::string reason;
    };
    // The first two reasons are taken from describe, so they follow the bundle loader's wording;
    // the last two are fixed texts that have to appear in the log literally.
    const Case cases[] = {
        {"NoEntry.bundle", describe(Bundle::LoadResult::NoEntryPoint)},
        {"WrongVersion.bundle", describe(Bundle::LoadResult::WrongVersion)},
        {"Refusing.bundle", "the pane refused initialisation"},
        {"Stranger.bundle", "does not answer the pane plug-in interface"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        // One mention after two loading passes means that the second pass stayed silent about a
        // bundle that had already failed.
        EXPECT_EQ(occurrences(log, c.bundle), 1) << log;
        auto line = log.substr(log.find(c.bundle));
        // Cuts the log down to the rest of the line that names the bundle, so a reason given for
        // another bundle cannot satisfy the check.
        line = line.substr(0, line.find('\n'));
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }

    const auto& table = mgr->plugInTable();
    const auto* second = table.at("Multi+Finish").controller.get();
    // The role is found from the controller pointer, not from a table name. "Multi+Finish" gives
    // "Finish", while a pane registered under its plain base name has no role at all.
    EXPECT_EQ(mgr->roleName(second), "Finish");
    EXPECT_EQ(mgr->roleName(table.at("Loner").controller.get()), std::nullopt);
    EXPECT_EQ(mgr->panelNameOfBundleName("Multi+Color"), "Colour");
    EXPECT_EQ(mgr->panelNameOfBundleName("Multi+Finish"), "Finishing");
    EXPECT_EQ(mgr->panelNameOfBundleName("Nobody"), std::nullopt);
    // Two roles mean two table entries over the same loaded bundle object.
    EXPECT_EQ(table.at("Multi+Color").bundle, table.at("Multi+Finish").bundle);
}

TEST_F(PanesTest, ViewsFindControlsOnTabsButNotInBoxesAndBindThem) {
    auto mgr = loaded();
    // Starts after loading, so the text searched further down stems from building views only.
    SystemLog::Capture capture;
    auto view = mgr->panelViewOfBundleName("Multi+Color");
    ASSERT_TRUE(view);
    auto controls = PanePlugInMgr::getTeskUIControls(view);
    ASSERT_EQ(controls.size(), 2u);  // the one on the tab and the plain one; not the boxed one
    EXPECT_EQ(controls[0]->mainKeyword(), "ColorMode");
    // The tool tip carried the binding key; binding moves it into the control's description and
    // clears it, so users never see the key.
    EXPECT_EQ(controls[0]->toolTip(), "");
    EXPECT_EQ(controls[0]->popupButtonControl()->numberOfItems(), 2);
    EXPECT_EQ(controls[1]->mainKeyword(), "");  // empty tool tip: unbound
    EXPECT_TRUE(mgr->teskMgr().firstControl("ColorMode"));
    // Controls become known only when their pane's view is built. "StapleMode" belongs to the
    // Finish role, whose view is requested further down.
    EXPECT_FALSE(mgr->teskMgr().firstControl("StapleMode"));
    EXPECT_EQ(mgr->panelViewOfBundleName("Multi+Color"), view);  // built once

    // A key that the description lacks still binds, without description, and is said.
    ASSERT_TRUE(mgr->panelViewOfBundleName("Multi+Finish"));
    EXPECT_NE(capture.text().find("\"NoSuchKey\""), std::string::npos) << capture.text();
    EXPECT_TRUE(mgr->teskMgr().firstControl("StapleMode"));
}

// Calls the binding step directly on hand-made controls, with no pane or view involved.
TEST_F(PanesTest, BindingSkipsEmptyToolTipsAndNeedsItsArguments) {
    auto bound = TeskUI::create(), unbound = TeskUI::create(), missing = TeskUI::create();
    bound->setToolTip("SecurePrint");
    // This text counts as no key: the control is left out of the result and keeps its tool tip.
    unbound->setToolTip("(null)");
    missing->setToolTip("Nowhere");
    std::vector<TeskUI::Ptr> controls{bound, unbound, missing};
    // The outer key is what a control's tool tip is matched against. "Nowhere" is left out on
    // purpose to reach the case without a description.
    Dict description{{"SecurePrint", Dict{{"mainKeyword", "SecurePrint"}, {"control_type", "CheckBox"}}}};
    std::map<std::string, TeskUI::Ptr> out;
    SystemLog::Capture quiet;
    // Each of the three pointers is dropped in turn. A missing one makes the call fail before
    // anything is written, which the empty output afterwards confirms.
    EXPECT_FALSE(PanePlugInMgr::setupTeskUIControlsControlDictionaryOutputDictionaryBundle(nullptr, &description, &out, nullptr));
    EXPECT_FALSE(PanePlugInMgr::setupTeskUIControlsControlDictionaryOutputDictionaryBundle(&controls, nullptr, &out, nullptr));
    EXPECT_FALSE(PanePlugInMgr::setupTeskUIControlsControlDictionaryOutputDictionaryBundle(&controls, &description, nullptr, nullptr));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(PanePlugInMgr::setupTeskUIControlsControlDictionaryOutputDictionaryBundle(&controls, &description, &out, nullptr));
    EXPECT_EQ(bound->mainKeyword(), "SecurePrint");
    EXPECT_EQ(bound->toolTip(), "");
    EXPECT_EQ(unbound->toolTip(), "(null)");
    EXPECT_EQ(missing->toolTip(), "");
    // Two of three controls are entered: the described one and the one whose key has no
    // description, under its own tool tip text.
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out.at("SecurePrint"), bound);
    EXPECT_EQ(out.at("Nowhere"), missing);
    EXPECT_EQ(PanePlugInMgr::getTeskUIOneControlForKey(controls, "SecurePrint"), bound);
    EXPECT_EQ(PanePlugInMgr::getTeskUIOneControlForKey(controls, "Other"), nullptr);
}

// View building temporarily touches the application's after-load hook, so an exception on that
// path must neither escape nor leave the host's hook replaced.
TEST_F(PanesTest, AThrowingViewIsContainedAndTheHostHookComesBack) {
    auto mgr = loaded();
    int hostHookRuns = 0;
    ui::Application::shared().setAfterLoadHook([&] { ++hostHookRuns; });
    SystemLog::Capture capture;
    EXPECT_EQ(mgr->panelViewOfBundleName("Thrower"), nullptr);
    // The repeated request fails again but adds no second message, as the count of one below
    // shows.
    EXPECT_EQ(mgr->panelViewOfBundleName("Thrower"), nullptr);
    EXPECT_EQ(occurrences(capture.text(), "Thrower.bundle"), 1) << capture.text();
    EXPECT_NE(capture.text().find("the view cannot be built"), std::string::npos);
    // Triggers the hook by hand. A total of one proves both that the host's hook is installed
    // again and that it did not run during the failed attempts.
    ui::Application::shared().awakeFromNib();
    EXPECT_EQ(hostHookRuns, 1);
    // The hook refers to a local counter, and the shared application outlives this test, so it
    // must be removed before returning.
    ui::Application::shared().setAfterLoadHook(nullptr);
}

TEST_F(PanesTest, RestoreGatherAndDefaults) {
    auto mgr = loaded();
    EXPECT_TRUE(mgr->restorePrintOptionValues(std::nullopt));
    // Each call advances the building of pane views and answers false once nothing is left; the
    // values below are read from the controls of those views.
    while (mgr->loadPanelView()) {
    }
    // The first request takes a snapshot of the control values, here before any option is
    // restored.
    auto defaults = mgr->defaultSettings();
    ASSERT_TRUE(defaults);
    EXPECT_EQ((*defaults)["ColorMode"], Value("Color"));
    EXPECT_EQ((*defaults)["InputSlot"], Value("Auto"));

    // Created after the first restore, so only notifications of the second one are recorded.
    PostRecorder told("TestPane.");
    EXPECT_TRUE(mgr->restorePrintOptionValues(Dict{{"ColorMode", "Gray"}, {"SecurePrint", "True"}}));
    // Only "Page" writes its tray selection and only "Layout" hears willShow.
    EXPECT_EQ(told.posted, (std::vector<std::string>{"TestPane.willShow.Layout", "TestPane.writeTray.Page"}));
    EXPECT_EQ(mgr->getStringValueFromKey("ColorMode"), "Gray");

    auto gathered = mgr->gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(
        false, "", false, false, "");
    // The gathered dictionary reflects the values just restored, not the default snapshot.
    ASSERT_TRUE(gathered);
    EXPECT_EQ((*gathered)["ColorMode"], Value("Gray"));
    EXPECT_EQ((*gathered)["SecurePrint"], Value("True"));
    EXPECT_EQ(mgr->gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(
                  false, "", true, false, ""),
              std::nullopt);
    // The snapshot stays what the controls held first; rebuilding drops it.
    EXPECT_EQ((*mgr->defaultSettings())["ColorMode"], Value("Color"));
    EXPECT_TRUE(mgr->rebuildPanesPanesTreeName("Panes.ppd", ""));
    // The new snapshot is taken from the controls as they stand now, so the restored "Gray" has
    // become the default.
    EXPECT_EQ((*mgr->defaultSettings())["ColorMode"], Value("Gray"));
}

TEST_F(PanesTest, SummaryAndAliasesComeFromThePpd) {
    auto mgr = PanePlugInMgr::createWithBundle(bundle_);
    EXPECT_EQ(mgr->summaryInfoFromPrintOption(std::nullopt), std::nullopt);
    // Four inputs give two lines: "Gray" is replaced by its PPD text, true becomes "On", the
    // keyword unknown to the PPD is dropped, and so is the entry holding an empty value.
    auto summary = mgr->summaryInfoFromPrintOption(
        Dict{{"ColorMode", "Gray"}, {"SpecialToner", true}, {"Unknown", "x"}, {"ColorModeX", Value()}});
    EXPECT_EQ(summary, (Dict{{"Color Mode", "Greyscale"}, {"Special Toner", "On"}}));
    // Filled with old text to prove that the call overwrites both outputs, even when it has no
    // alias to give.
    std::optional<std::string> mainAlias = "stale", optionAlias = "stale";
    mgr->getAliasOptionAliasMainKeywordOptionKeyword(mainAlias, optionAlias, "ColorMode", std::nullopt);
    EXPECT_EQ(mainAlias, "Color Mode");
    EXPECT_EQ(optionAlias, std::nullopt);
    // An option cannot be looked up without its main keyword, so the alias left from the previous
    // call has to disappear.
    mgr->getAliasOptionAliasMainKeywordOptionKeyword(mainAlias, optionAlias, std::nullopt, "Gray");
    EXPECT_EQ(mainAlias, std::nullopt);
}

TEST_F(PanesTest, ListsGoThroughThePanelObject) {
    auto mgr = PanePlugInMgr::createWithBundle(bundle_);
    EXPECT_TRUE(mgr->getFontList().isNone());  // no panel object yet
    auto panel = std::make_shared<RecordingPanel>();
    mgr->setPDEObject(panel);
    // Index 2 and, below, -1 lie outside the two known kinds. They yield none without sending a
    // request, hence the empty record.
    EXPECT_TRUE(mgr->getOutputProfileFileList(2).isNone());
    EXPECT_TRUE(mgr->getCMYKInputProfileFileList(-1).isNone());
    EXPECT_TRUE(panel->asked.empty());
    // The index selects the suffix of the request name: 0 gives MEASUREMENT here, and 1 gives ICC
    // in the next call.
    EXPECT_EQ(mgr->getOutputProfileFileList(0), Value(Array{Value("OutputProfileFile-MEASUREMENT")}));
    EXPECT_EQ(mgr->getCMYKInputProfileFileList(1), Value(Array{Value("CMYKInputProfileFile-ICC")}));
    EXPECT_EQ(mgr->getSpecialTonerFileList(), Value(Array{Value("JobResource-SPECIAL_TONER")}));
    panel->asked.clear();
    mgr->getAllList();
    EXPECT_EQ(panel->asked, kPrefetchedDeviceListNames);
    // The whole order was compared with the shared constant; naming both ends literally also
    // catches a change to the constant itself.
    EXPECT_EQ(panel->asked.front(), "CalibFile");
    EXPECT_EQ(panel->asked.back(), "StackerInfoList");
    // This was the only owning reference, so the panel dies here and the manager must notice that.
    panel.reset();  // not owned: a gone panel answers nothing
    EXPECT_TRUE(mgr->getFontList().isNone());
}

TEST_F(PanesTest, DelayedActionRunsOnlyInTheModalPanelMode) {
    auto target = std::make_shared<ui::ActionTarget>();
    std::vector<std::shared_ptr<ui::Control>> senders;
    target->registerAction("fire:", [&](const std::shared_ptr<ui::Control>& sender) { senders.push_back(sender); });
    auto button = std::make_shared<ui::Button>();
    button->setTarget(target);
    button->setAction("fire:");
    // Has a target but no action, so it must leave nothing behind in the run loop.
    auto noAction = std::make_shared<ui::Button>();
    noAction->setTarget(target);

    PanePlugInMgr::delayedAction(button);
    PanePlugInMgr::delayedAction(noAction);
    EXPECT_TRUE(senders.empty());
    // Draining the default mode must leave the request pending; it is still delivered by the modal
    // drain that follows.
    RunLoop::main().drain(RunLoop::kDefaultMode);
    EXPECT_TRUE(senders.empty());
    RunLoop::main().drain(RunLoop::kModalPanelMode);
    ASSERT_EQ(senders.size(), 1u);
    // The action receives the control that was passed in as its sender.
    EXPECT_EQ(senders[0], button);
}

TEST_F(PanesTest, WillShowAllBundleSetsTheNetworkDataFlag) {
    auto mgr = loaded();
    PostRecorder told("TestPane.willShow.");
    mgr->willShowAllBundle();
    // One notification per table entry, so a bundle with two roles is told twice.
    EXPECT_EQ(told.posted.size(), mgr->plugInTable().size());
    EXPECT_TRUE(mgr->isInitializedNetworkData());
}

TEST(PanePlugInMgrNames, ComposeAndSeparate) {
    EXPECT_EQ(PanePlugInMgr::_composeBundleNameRoleName("OptionPane", "Color"), "OptionPane+Color");
    EXPECT_EQ(PanePlugInMgr::_composeBundleNameRoleName("Page", std::nullopt), "Page");
    using Split = std::pair<std::string, std::optional<std::string>>;
    EXPECT_EQ(PanePlugInMgr::_separateBundleNameRoleName("OptionPane+Color"), (Split{"OptionPane", "Color"}));
    EXPECT_EQ(PanePlugInMgr::_separateBundleNameRoleName("Page"), (Split{"Page", std::nullopt}));
    // A trailing plus sign has no role behind it and is read as a plain bundle name, not as an
    // empty role.
    EXPECT_EQ(PanePlugInMgr::_separateBundleNameRoleName("Page+"), (Split{"Page", std::nullopt}));
}

// A panel bundle of its own in a scratch folder: description and panes tree as each case
// writes them, the test panes' plug-ins folder linked in.
class BrokenBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "B.plugin/Contents/Resources");
        // The link reuses the built pane executables, so only the description files differ from
        // the regular test bundle.
        fs::create_directory_symlink(kPanesPlugin + "/Contents/PlugIns", root_ / "B.plugin/Contents/PlugIns");
        // The outer key equals the CFBundleName that open() writes, and the inner value "Tree"
        // leads to the Tree.plist that open() may write.
        std::ofstream(root_ / "B.plugin/Contents/Resources/miscellaneous.plist")
            << plist("<dict><key>B</key><dict><key>panesTreeFileName</key><string>Tree</string></dict></dict>");
    }
    void TearDown() override {
        SetNSBundleForPrincipalBundle(nullptr);
    }
    static std::string plist(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
    }
    // Writes the case's files first and opens the bundle afterwards. Each temporary stream closes
    // at the end of its statement, so the contents are on disk by then. Without a tree no file is
    // written, and one from an earlier case would stay.
    std::shared_ptr<Bundle> open(const std::string& infoExtra, const std::optional<std::string>& tree) {
        std::ofstream(root_ / "B.plugin/Contents/Info.plist")
            << plist("<dict><key>CFBundleName</key><string>B</string>" + infoExtra + "</dict>");
        if (tree) std::ofstream(root_ / "B.plugin/Contents/Resources/Tree.plist") << *tree;
        auto bundle = Bundle::open((root_ / "B.plugin").string());
        SetNSBundleForPrincipalBundle(bundle);
        return bundle;
    }
    test::ScratchDir root_{"halden-panes"};
};

TEST_F(BrokenBundleTest, WithoutQvpodOrTreeTheManagerStillLoadsWhatItCan) {
    struct Case {
        const char* name;
        std::string info;
        std::optional<std::string> tree;
        const char* said;
    };
    const Case cases[] = {
        {"no QVPOD", "", plist("<dict/>"), "###Error:UISetting Plist file not found!"},
        {"QVPOD naming no file", "<key>QVPOD</key><string>Gone</string>", plist("<dict/>"),
         "###Error:UISetting Plist file not found!"},
        {"malformed tree", "", std::string("<plist><dict><key>items"), "###Error: panesTreeDictionary does not loaded."},
        {"tree not a dictionary", "", plist("<array/>"), "###Error: panesTreeDictionary does not loaded."},
        {"missing tree", "", std::nullopt, "###Error: panesTreeDictionary does not loaded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the tree of the previous case, which the missing-tree case depends on; removing a
        // file that does not exist is harmless.
        fs::remove(root_ / "B.plugin/Contents/Resources/Tree.plist");
        // Begins before creation, so a message counts whether it is given while creating the
        // manager or while loading.
        SystemLog::Capture capture;
        auto mgr = PanePlugInMgr::createWithBundle(open(c.info, c.tree));
        EXPECT_TRUE(mgr->loadPlugIns());
        EXPECT_NE(capture.text().find(c.said), std::string::npos) << capture.text();
        // Without roles from the tree every pane loads once under its base name.
        EXPECT_TRUE(mgr->plugInTable().count("Multi"));
        EXPECT_FALSE(mgr->plugInTable().count("Multi+Color"));
        // The path is checked only for cases without a QVPOD entry, where there is no name to
        // build it from.
        if (c.info.empty()) {
            EXPECT_EQ(mgr->getUIFilePath(), std::nullopt);
        }
        EXPECT_EQ(mgr->ppdInformation(), nullptr);  // no ppdFileName
    }
}

TEST_F(PanesTest, ImagesStringsAndProfilesOfThePanes) {
    auto sample = Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin");
    EXPECT_TRUE(PanePlugInMgr::imageWithNameBundle("group_icon", sample.get()));
    EXPECT_FALSE(PanePlugInMgr::imageWithNameBundle("no_such_image", sample.get()));
    EXPECT_FALSE(PanePlugInMgr::imageWithNameBundle("group_icon", nullptr));
    EXPECT_EQ(PanePlugInMgr::_localizedStringInPluginBundle("PaneTitle", nullptr), std::nullopt);

    auto mgr = loaded();
    const auto& page = mgr->plugInTable().at("Page").bundle;
    EXPECT_EQ(PanePlugInMgr::_localizedStringInPluginBundle("PaneTitle", page.get()), "Paper");
    // A missing key in an existing bundle gives an empty string, whereas a missing bundle, as
    // above, gives no value.
    EXPECT_EQ(PanePlugInMgr::_localizedStringInPluginBundle("Missing", page.get()), "");
    mgr->updateProfilesOfAllBundles("/profiles/a.cps");
    EXPECT_EQ(mgr->currentProfilePath(), "/profiles/a.cps");
    // An unknown pane name changes nothing: the path set for all bundles stays current.
    mgr->updateProfileByBundleNameWithProfilePath("Nobody", "/profiles/b.cps");
    EXPECT_EQ(mgr->currentProfilePath(), "/profiles/a.cps");
}
