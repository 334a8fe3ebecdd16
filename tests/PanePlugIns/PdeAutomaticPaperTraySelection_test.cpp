// The automatic and bypass tray dialog on the sample bundle's window description and
// strings: the controls each UI description file gives, narrowing, custom paper types,
// text values, and the dialog driven through its modal run.
#include "PanePlugIns/Page/PdeAutomaticPaperTraySelection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "panes/PanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/Language.h"
#include "platform/PropertyList.h"
#include "ui/Application.h"
#include "ui/PopUpButton.h"
#include "ui/Presenter.h"
#include "ui/TextField.h"
#include "support/ScratchDir.h"

namespace halden {
namespace {

namespace fs = std::filesystem;
using Dialog = PdeAutomaticPaperTraySelection;

// The built bundle: the sample's resources with the password encoder the manager loads.
const std::string kSampleBundle = HALDEN_BUNDLE;

// Fixture for the dialog tests. It swaps the application's shared presenter for a scripted one, so
// a modal run plays steps queued in advance. A test queues its run with addModalRun first and then
// opens the dialog.
class TrayDialogTest : public ::testing::Test {
protected:
    // The language is set before a test opens any bundle, because the expected titles are English.
    // The presenter is swapped before the ASSERT, so previousPresenter_ is already filled if
    // reading the sample file fails and TearDown still runs.
    void SetUp() override {
        Language::setPreferredLanguages({"en"});
        previousPresenter_ = ui::Application::shared().setPresenter(presenter_);
        sampleFile_ = PropertyList::readFile(kSampleBundle + "/Contents/Resources/UISetting.plist");
        ASSERT_TRUE(sampleFile_.dict());
    }
    // The presenter and the language list are shared by the whole process, so both are put back
    // here; otherwise a later test would inherit the scripted presenter or the Japanese setting.
    void TearDown() override {
        ui::Application::shared().setPresenter(previousPresenter_);
        Language::setPreferredLanguages({});
    }

    // The pane manager of the sample bundle, which names its UI description file.
    PanePlugInMgr& manager() {
        // Created on first use and kept for the test, so several dialogs of one test share one
        // manager and one bundle.
        if (!manager_) manager_ = PanePlugInMgr::createWithBundle(Bundle::open(kSampleBundle));
        return *manager_;
    }
    // A dialog of the sample bundle with the controls of the sample UI description file.
    Dialog::Ptr sampleDialog(bool bypass, std::shared_ptr<Bundle> bundle = nullptr) {
        // The manager is passed even when the caller brings its own bundle. Initialisation is
        // checked with EXPECT because ASSERT can only be used in a function returning void; a
        // failure is recorded and the dialog is still returned.
        auto dialog = Dialog::create();
        EXPECT_TRUE(dialog->initializePanelBypassFlagCallback(bundle ? bundle : manager().bundle(), bypass, &manager()));
        return dialog;
    }

    // A dialog of a scratch bundle with the sample's window description and strings,
    // whose resource "UI.plist" is the sample file without the entries named.
    Dialog::Ptr dialogWithout(const std::vector<std::string>& removed) {
        // root_ lives for the whole test, so a second call finds the files of the first. The
        // copies therefore use overwrite_existing, without which copy_file reports an error for a
        // target that exists.
        const fs::path resources = root_ / "T.plugin/Contents/Resources";
        fs::create_directories(resources / "en.lproj");
        const fs::path sample = kSampleBundle + "/Contents/Resources";
        fs::copy_file(sample / "AutomaticPaperTraySelection.plist", resources / "AutomaticPaperTraySelection.plist",
                      fs::copy_options::overwrite_existing);
        for (const char* table : {"Localizable.strings", "UI.strings"}) {
            fs::copy_file(sample / "en.lproj" / table, resources / "en.lproj" / table,
                          fs::copy_options::overwrite_existing);
        }
        Dict file = *sampleFile_.dict();
        for (const auto& key : removed) file.remove(key);
        EXPECT_TRUE(PropertyList::writeFile((resources / "UI.plist").string(), Value(file)));
        // No manager is given here, so none can name the description file; that is why the file
        // written above has to be called UI.plist.
        auto dialog = Dialog::create();
        EXPECT_TRUE(dialog->initializePanelBypassFlagCallback(Bundle::open((root_ / "T.plugin").string()), false,
                                                              nullptr));
        return dialog;
    }

    // Writes the listed controls as one string in the list's own order, separated by spaces. A
    // control whose main keyword differs from its key appears as key=keyword, as with
    // "PaperTypeD=PaperType_MediaTypeTabbed_...", so a single comparison covers the keys, their
    // order and the keywords.
    static std::string listedKeys(const Dialog& dialog) {
        std::string keys;
        for (const auto& [key, control] : dialog.getListTeskUI()) {
            keys += (keys.empty() ? "" : " ") + key;
            if (control->mainKeyword() != key) keys += "=" + control->mainKeyword();
        }
        return keys;
    }

    // Shared with the application during a test; the tests keep this pointer to queue runs and to
    // read back the recorded runs and problems.
    std::shared_ptr<ui::ScriptedPresenter> presenter_ = std::make_shared<ui::ScriptedPresenter>();
    std::shared_ptr<ui::Presenter> previousPresenter_;
    std::shared_ptr<PanePlugInMgr> manager_;
    // The sample description file as read in SetUp. dialogWithout dereferences its dictionary
    // without a check and relies on the ASSERT there.
    Value sampleFile_;
    test::ScratchDir root_{"halden-tray"};
};

// Covers the three layouts: the full automatic dialog, the automatic dialog narrowed by entries
// missing from the file, and the bypass dialog, which is narrow even with the full sample file.
TEST_F(TrayDialogTest, ControlsTitlesAndWidthFollowTheModeAndTheDescriptionFile) {
    struct Case {
        const char* name;
        Dialog::Ptr dialog;
        const char* keys;
        const char* title;
        double windowWidth;
        // Kept apart from the window width because the right margin is not constant. The separator
        // starts at 20, so the wide one ends at 620 of 640 and leaves 20, while the narrow one
        // ends at 336 of 352 and leaves 16.
        double separatorWidth;
    };
    // All three dialogs are built while this array is initialised. A failed initialisation is
    // therefore reported without the case's name, which SCOPED_TRACE adds only inside the loop. In
    // the second case, removing the tabbed paper type and the weight value makes PaperTypeD and
    // MediaTypeWeight appear in their place.
    const Case cases[] = {
        {"sample file: tabbed paper type, coating on the right half", sampleDialog(false),
         "MediaTypeCoatingMaterial MediaTypeDrilled MediaTypeGlossFine MediaTypePreprinted MediaTypeSequence "
         "MediaTypeWeightValue PaperColor PaperColorCustomName PaperTypeCustomName PaperType_MediaTypeTabbed",
         "Automatic Tray Selection", 640, 600},
        {"joined paper type and weight choices, no coating: narrowed",
         dialogWithout({"PaperType_MediaTypeTabbed", "MediaTypeWeightValue", "MediaTypeCoatingMaterial",
                        "PaperTypeCustomName", "PaperColorCustomName"}),
         "MediaTypeDrilled MediaTypeGlossFine MediaTypePreprinted MediaTypeSequence MediaTypeWeight PaperColor "
         "PaperTypeD=" "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_"
         "PaperTypeCustomNumber",
         "Automatic Tray Selection", 352, 316},
        {"bypass mode: always narrowed", sampleDialog(true),
         "MediaTypeSequenceBypass MediaTypeWeightBypass PaperColorBypass "
         "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
         "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass",
         "Bypass Tray Paper", 352, 316},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listedKeys(*c.dialog), c.keys);
        EXPECT_EQ(c.dialog->window()->title(), c.title);
        EXPECT_EQ(c.dialog->closeButton()->title(), "Close");
        EXPECT_EQ(c.dialog->window()->frame(), (ui::Rect{0, 0, c.windowWidth, 380}));
        EXPECT_EQ(c.dialog->separator()->frame(), (ui::Rect{20, 54, c.separatorWidth, 1}));
        // A listed control with no subviews would pass the key comparison above and still show
        // nothing in the window.
        for (const auto& [key, control] : c.dialog->getListTeskUI()) {
            EXPECT_FALSE(control->subviews().empty()) << key << " is listed but not built";
        }
    }
}

// Follows a custom paper list into the joined paper type control, first where that control is
// hidden in the automatic dialog, then where it is listed in the bypass dialog and the same list
// is set twice.
TEST_F(TrayDialogTest, CustomPaperTypesReachTheJoinedControlAndKeepItsValue) {
    Value customPapers = PropertyList::readFile(kSampleBundle + "/Contents/Resources/DeviceData/PrePostDevice.plist");
    ASSERT_TRUE(customPapers.array());
    // Puts a bar before each title and one at the end, so a search for "|A|B|" matches only whole
    // titles that stand next to each other in that order.
    auto titles = [](const TeskUI::Ptr& control) {
        std::string all;
        for (const auto& title : control->popupButtonControl()->itemTitles()) all += "|" + title;
        return all + "|";
    };

    // Beside the tabbed paper type the joined control is neither listed nor shown, and
    // still takes the custom paper types.
    auto automatic = sampleDialog(false);
    // Fetched through its own accessor, since a control left out of the list cannot be found by
    // key.
    auto joined = automatic->joinedPaperTypeControl();
    ASSERT_TRUE(joined->popupButtonControl());
    EXPECT_TRUE(joined->isHidden());
    EXPECT_EQ(automatic->getListTeskUI().count("PaperTypeD"), 0u);
    automatic->setPaperTypeCustomList(*customPapers.array());
    // The numbers come from the papers and not from their position: the third entry is 5, and its
    // stored value further down is CustomPaper5.
    EXPECT_NE(titles(joined).find("|1-Heavy Coated 300gsm|2-Tab Stock Blue|5-Cover Matte 250gsm|"), std::string::npos);
    // Adding entries must not move the selection. The value has one part for each part of the
    // joined keyword: Plain for PaperType, False for MediaTypeTabbed, None for the coating, False
    // for preprinted and for drilled, and 0 for the custom number.
    EXPECT_EQ(joined->getStringValue(), "Plain_False_None_False_False_0");
    // Counted after the custom list was set, so papers that also landed in the visible tabbed
    // control would raise the number.
    EXPECT_EQ(automatic->getListTeskUI().at("PaperType_MediaTypeTabbed")->popupButtonControl()->numberOfItems(), 13);

    // A custom paper chosen before the list comes again stays chosen, and the list is
    // not added twice.
    auto bypass = sampleDialog(true);
    auto bypassJoined = bypass->getListTeskUI().at(Dialog::kPaperTypeBypassJoinedKeyword);
    bypass->setPaperTypeCustomList(*customPapers.array());
    const std::string once = titles(bypassJoined);
    // Chosen between the two calls, so the second one has to replace or keep the entries without
    // losing a selection that points at one of them.
    bypassJoined->setStringValue("CustomPaper5");
    bypass->setPaperTypeCustomList(*customPapers.array());
    EXPECT_EQ(titles(bypassJoined), once);
    EXPECT_EQ(bypassJoined->getStringValue(), "CustomPaper5");
    EXPECT_EQ(bypassJoined->popupButtonControl()->titleOfSelectedItem(), "5-Cover Matte 250gsm");
}

// Three runs of one dialog show that the name field takes its enabled state from the colour that
// was chosen when the window opens.
TEST_F(TrayDialogTest, CustomColourNameIsEnabledAtEachOpeningOnlyForTheCustomColour) {
    auto dialog = sampleDialog(false);
    const auto& list = dialog->getListTeskUI();
    auto colour = list.at("PaperColor")->popupButtonControl();
    auto customName = list.at("PaperColorCustomName")->textControl();
    std::vector<bool> enabledAtOpening;
    // Queues a run of two steps and then opens the dialog. The first step records the state before
    // anything is chosen; the second picks a colour and closes. Each choice is thus seen only by
    // the next opening.
    auto run = [&](const char* colourChosen) {
        presenter_->addModalRun({
            [&](ui::Window&) { enabledAtOpening.push_back(customName->isEnabled()); },
            [&, colourChosen](ui::Window& w) {
                EXPECT_TRUE(colour->chooseItemWithTitle(colourChosen));
                EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, "Close"));
            },
        });
        // Returns once the queued run has ended, so the next call starts from the colour chosen
        // here. A null end operation is accepted.
        dialog->modalWindowDidEndSelecter(nullptr);
    };
    run("Custom Color");
    run("Blue");
    run("White");
    // The first opening comes before any choice, the second follows Custom Color and the third
    // follows Blue. No opening follows White, so that choice is checked through the control's
    // value instead.
    EXPECT_EQ(enabledAtOpening, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(list.at("PaperColor")->getStringValue(), "White");
    EXPECT_TRUE(presenter_->problems().empty());
}

// Checks the order of a close: editing ends, the window is hidden, the end operation runs, and
// only then does the modal run stop.
TEST_F(TrayDialogTest, ClosingEndsEditingAndCallsTheEndOperationOnceBeforeTheRunEnds) {
    auto dialog = sampleDialog(false);
    const auto& list = dialog->getListTeskUI();
    auto customName = list.at("PaperTypeCustomName")->textControl();
    auto sequence = list.at("MediaTypeSequence")->textControl();
    auto weight = list.at("MediaTypeWeightValue")->textControl();

    int calls = 0;
    // Both flags start with the opposite of the expected value, so an end operation that is never
    // called cannot pass the checks below.
    bool runGoing = false;
    bool windowShown = true;
    Dict texts;
    presenter_->addModalRun({[&](ui::Window& w) {
        EXPECT_TRUE(customName->replaceText("Linen 120"));
        EXPECT_TRUE(sequence->replaceText("3"));
        // Left while its editing is going: the close has to end it.
        EXPECT_TRUE(weight->replaceText("120"));
        EXPECT_TRUE(weight->isEditing());
        EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, "Close"));
    }});
    dialog->modalWindowDidEndSelecter([&] {
        ++calls;
        // Sampled inside the end operation, the only moment when the window is already hidden
        // while the modal session is still current and not stopped.
        auto* session = ui::Application::shared().currentModalSession();
        runGoing = session && !session->isStopped();
        windowShown = dialog->window()->isVisible();
        // Read here and not after the run, to show that the text still being edited when Close was
        // pressed has reached the dictionary by this time.
        texts = dialog->getTextFieldStringDictionary();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(runGoing) << "the end operation runs before the modal run ends";
    EXPECT_FALSE(windowShown);
    EXPECT_FALSE(weight->isEditing());
    // Compares the whole dictionary, so a missing or an extra field fails too. Numeric fields are
    // held as strings, and the colour name nobody touched still has its entry.
    EXPECT_EQ(Value(texts).describe(),
              Value(Dict{{"PaperTypeCustomName", "Linen 120"}, {"MediaTypeSequence", "3"},
                         {"PaperColorCustomName", ""}, {"MediaTypeWeightValue", "120"}})
                  .describe());
    // ASSERT, because the next line indexes the first recorded run.
    ASSERT_EQ(presenter_->modalRuns().size(), 1u);
    EXPECT_EQ(presenter_->modalRuns()[0].title, "Automatic Tray Selection");

    // A field whose text its formatter refuses does not keep the dialog open: its
    // editing ends all the same.
    struct Refusing : ui::Formatter {
        std::optional<std::string> stringForObjectValue(const Value& v) const override { return v.stringValue(); }
        bool getObjectValueForString(Value*, const std::string&, std::string*) const override { return false; }
    };
    auto refusing = std::make_shared<ui::TextField>(ui::Rect{20, 20, 100, 22});
    refusing->setFormatter(std::make_shared<Refusing>());
    // Added straight to the window of the dialog already used, which also shows that the same
    // dialog can be opened again after a close.
    dialog->window()->contentView()->addSubview(refusing);
    presenter_->addModalRun({[&](ui::Window& w) {
        EXPECT_TRUE(refusing->replaceText("never valid"));
        EXPECT_TRUE(ui::ScriptedPresenter::pressButton(w, "Close"));
    }});
    dialog->modalWindowDidEndSelecter([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(refusing->isEditing());
    // The refused text stays in the field; ending the editing does not restore the earlier
    // content.
    EXPECT_EQ(refusing->stringValue(), "never valid");
    EXPECT_TRUE(presenter_->problems().empty());

    // The bypass dialog has the one text of its mode.
    EXPECT_EQ(Value(sampleDialog(true)->getTextFieldStringDictionary()).describe(),
              Value(Dict{{"MediaTypeSequenceBypass", "1"}}).describe());
}

// Checks the fixed titles word for word, and the texts of the controls by requiring each to have
// an entry in the Japanese table.
TEST_F(TrayDialogTest, JapaneseTitlesAndControlTexts) {
    Language::setPreferredLanguages({"ja"});
    // Opened after the language change and handed to the dialogs, so they and the string table
    // used for the lookup come from the same bundle.
    auto bundle = Bundle::open(kSampleBundle);
    const Dict& ui = bundle->stringTable("UI");
    for (bool bypass : {false, true}) {
        SCOPED_TRACE(bypass ? "bypass" : "automatic");
        auto dialog = sampleDialog(bypass, bundle);
        EXPECT_EQ(dialog->window()->title(), bypass ? "手差しトレイの用紙" : "自動トレイ選択");
        EXPECT_EQ(dialog->closeButton()->title(), "閉じる");
        for (const auto& [key, control] : dialog->getListTeskUI()) {
            // The texts in a control's description are keys of the UI table. The control's own
            // text and that of each choice are gathered, and a missing one is looked up as an
            // empty string and not skipped.
            const Dict& d = control->controlDictionary();
            std::vector<std::string> texts{d.getString("text").value_or("")};
            if (const Array* choices = d["choices"].array()) {
                for (const auto& c : *choices) texts.push_back(c["text"].stringOr(""));
            }
            for (const auto& text : texts) EXPECT_TRUE(ui.contains(text)) << key << ": " << text;
        }
    }
}

}  // namespace
}  // namespace halden
