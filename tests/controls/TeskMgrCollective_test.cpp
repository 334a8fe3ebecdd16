// Constraint engine: registration, value gathering, collective changes and backups, and
// the engine's messages in the sample bundle's languages.
#include <gtest/gtest.h>

#include <set>

#include "controls/TeskMgrTestSupport.h"
#include "platform/Language.h"

namespace halden {
namespace {

using controls_test::PostRecord;
using engine_test::EngineTest;
using engine_test::popup;
using engine_test::textField;

class TeskMgrCollective : public EngineTest {};

// Registers one control twice, a second control with the same keyword, and one without a keyword,
// then checks what the registry holds and how far a value set through it reaches.
TEST_F(TeskMgrCollective, RegistryKeepsEachControlOnceAndItsChildren) {
    Dict parent = popup("Punch", {"None", "Left"});
    parent.set("other_controls", Array{Value("PunchHoles")});
    // The parent names PunchHoles in other_controls, and this dictionary, passed to buildControl,
    // is where the child's description is looked up.
    auto file = std::make_shared<Dict>(Dict{{"Punch", Value(parent)}, {"PunchHoles", Value(popup("PunchHoles", {"Holes2", "Holes3"}))}});
    auto punch = controls_test::buildControl(parent, ui::Rect(0, 0, 400, 200), file);
    auto second = controls_test::buildControl(parent, ui::Rect(0, 0, 400, 200), file);
    mgr->addControl(punch);
    mgr->addControl(punch);
    mgr->addControl(second);
    // Without a mainKeyword there is nothing to register the control under, so it must not show up
    // in the list below.
    mgr->addControl(controls_test::buildControl(Dict{{"control_type", Value("PopupButton")}}));
    EXPECT_EQ(mgr->registeredKeywords(), (std::vector<std::string>{"Punch", "PunchHoles"}));
    EXPECT_EQ(mgr->getControlsDictionary().at("Punch").size(), 2u);
    // The children were never added by hand; they came in with their two parents.
    EXPECT_EQ(mgr->getControlsDictionary().at("PunchHoles").size(), 2u);

    // A value set through the registry reaches every control of the key, and a post of the
    // main keyword runs the pipeline once, not once per registration.
    mgr->setStringValueValue("PunchHoles", "Holes3");
    EXPECT_EQ(second->childControls()[0]->getStringValue(), "Holes3");
    // Created after the value was set, so that the posts of that change stay out of the record.
    PostRecord posts;
    NotifyUnit::postNotificationName("Punch");
    // The finished notification is recorded ahead of the Punch post that set it off, so the order
    // of this list matters.
    EXPECT_EQ(posts.take(), (std::vector<std::string>{"ValueChangFinished_Punch {isCollectiveChange: False}", "Punch"}));
}

// Follows one set of values through applying, gathering, backup, defaults and restore. The steps
// build on each other, so moving one changes what the later ones expect.
TEST_F(TeskMgrCollective, SettingsDefaultsBackupsAndGatheredValues) {
    load({popup("Stp", {"None", "Corner"},
                Dict{{"conflict", Dict{{"Corner", Dict{{"Tray", Dict{{"Top", Dict{{"restore", Value("Fin")}}}}}}}}}}),
          popup("Tray", {"Top", "Fin"}), popup("Center", {"False", "True"}), textField("Name")});
    PostRecord posts;
    // A dictionary applied at once: booleans become "True"/"False", values still conflict.
    presenter->answerAlert(1000);
    mgr->setSettings(Dict{{"Stp", Value("Corner")}, {"Center", Value(true)}, {"Unknown", Value("x")}});
    // Stp=Corner conflicts with Tray=Top, and accepting the alert moves Tray to Fin. The key
    // Unknown has no control and is passed over.
    EXPECT_EQ(state(), "Stp=Corner Tray=Fin Center=True Name=");
    EXPECT_EQ(presenter->alerts().size(), 1u);
    auto seen = posts.take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "ValueChangFinished_Center {isCollectiveChange: True}"), 1);
    // The flag is true in the notification posted during the change and must be down again once
    // the call returns, or later single changes would count as collective.
    EXPECT_FALSE(mgr->isCollectiveChange());

    // An unsupported value is gathered in place of the shown choice.
    mgr->setStringValueValue("Tray", "Stacker");
    EXPECT_EQ(mgr->getAllValueDictionary(),
              (Dict{{"Stp", Value("Corner")}, {"Tray", Value("Stacker")}, {"Center", Value("True")}, {"Name", Value("")}}));

    std::string stamp = mgr->backupSettings();
    // Nineteen characters with a T at index 10 fit a date and a time to the second: 10 + 1 + 8.
    EXPECT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[10], 'T');
    mgr->setDefaults();
    EXPECT_EQ(state(), "Stp=None Tray=Top Center=False Name=");
    seen = posts.take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "ValueChangFinished_Stp {isCollectiveChange: True}"), 1);
    mgr->restoreSettings(stamp);
    // Stacker is not among Tray's choices, yet it comes back from the backup as the gathered
    // value, while the pop-up keeps showing Top from setDefaults().
    EXPECT_EQ(mgr->getAllValueDictionary()["Tray"], Value("Stacker"));
    EXPECT_EQ(state(), "Stp=Corner Tray=Top Center=True Name=") << "the pop-up still shows its last choice";
    // Restoring uses the backup up, so a stamp works once.
    EXPECT_FALSE(mgr->hasBackup(stamp));
    mgr->restoreSettings(stamp);  // gone: nothing happens
    // The count has not moved since setSettings, so neither the defaults nor the restores raised
    // an alert.
    EXPECT_EQ(presenter->alerts().size(), 1u);
}

TEST_F(TeskMgrCollective, BackupsInOneSecondKeepTheirOwnValues) {
    load({popup("Tray", {"Top", "Fin", "Stacker"})});
    // However the clock ticks, three backups in a row never share a stamp.
    const char* trays[] = {"Top", "Fin", "Stacker"};
    std::vector<std::string> stamps;
    for (const char* tray : trays) {
        mgr->setStringValueValue("Tray", tray);
        stamps.push_back(mgr->backupSettings());
    }
    EXPECT_EQ(std::set<std::string>(stamps.begin(), stamps.end()).size(), 3u);
    // Restored out of the order of creation, so that each stamp has to lead to its own values and
    // not just to the latest backup.
    for (std::size_t i : {1u, 0u, 2u}) {
        mgr->restoreSettings(stamps[i]);
        EXPECT_EQ(mgr->getAllValueDictionary()["Tray"], Value(trays[i]));
    }
}

// The first two calls run with no control registered, the others with one that does not match. The
// validations answer true, meaning nothing stands in the way, and leave the list of names empty.
TEST_F(TeskMgrCollective, EmptyRegistryAndUnknownKeysDoNothing) {
    mgr->_validateMainKeywordOptionKeyword("Nothing", "x");
    EXPECT_TRUE(mgr->validateBeforeChangeValueIfName("Nothing", "x", std::nullopt));
    load({popup("A", {"a"})});
    NotificationNames names;
    EXPECT_TRUE(mgr->validateUnrestorableConflictNotificationNames("Nothing", names));
    EXPECT_TRUE(mgr->validateAfterChangeNotificationNames("Nothing", names));
    EXPECT_EQ(mgr->getStringValue("Nothing"), std::nullopt);
    EXPECT_TRUE(names.empty());
}

TEST_F(TeskMgrCollective, MessagesInTheSampleBundleLanguages) {
    // The unrestorable Z-fold against short-edge duplex, localised.
    Dict fold = popup("Fold", {"None", "ZfoldRightBind"},
                      Dict{{"unrestorable_conflict", Dict{{"ZfoldRightBind", Dict{{"DuplexMode", Dict{{"DuplexTumble", Dict{}}}}}}}}},
                      "Fold");
    struct Case {
        const char* language;
        std::string message;
    };
    const Case cases[] = {
        {"en", "The following properties cannot be set at the same time.\r[Fold]:[ZfoldRightBind text]\r"
               "[Duplex]:[Short Edge]\r\rThe selection is cancelled and the setting returns to the following.\r"
               "[Fold]:[None text]\r"},
        {"ja", "次の項目は同時に設定できません。\r[折り]:[ZfoldRightBind text]\r"
               "[両面]:[短辺とじ]\r\r選択を無効にして、以下の設定に戻します。\r[折り]:[None text]\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language has to be set and the bundle's caches cleared before the manager is set up,
        // or texts loaded for the previous language could be used again.
        Language::setPreferredLanguages({c.language});
        controls_test::sampleBundle()->clearCaches();
        mgr = std::make_unique<TeskMgr>();
        mgr->setNetworkDataState(network);
        mgr->setPdeResourcePath(controls_test::sampleBundle()->resourcePath());
        // The first path stays in force: the messages expected below still come from the sample
        // bundle.
        mgr->setPdeResourcePath("/ignored");
        Dict duplex = popup("DuplexMode", {"None", "DuplexTumble"});
        // These texts are translated on display: Duplex and Short Edge appear in Japanese in the
        // second case, while "ZfoldRightBind text" has no translation and appears as it is.
        duplex.set("text", Value("Duplex"));
        duplex.set("choices", Array{Dict{{"choice", Value("None")}, {"text", Value("Off")}},
                                    Dict{{"choice", Value("DuplexTumble")}, {"text", Value("Short Edge")}}});
        load({fold, duplex});
        // Duplex goes first, so that choosing the fold is the change that meets the conflict and
        // is taken back to None.
        choose("DuplexMode", "DuplexTumble");
        presenter->answerAlert(1000);
        choose("Fold", "ZfoldRightBind");
        ASSERT_FALSE(presenter->alerts().empty());
        EXPECT_EQ(presenter->alerts().back().messageText, c.message);
        EXPECT_EQ(presenter->alerts().back().buttons, std::vector<std::string>{c.language == std::string("ja") ? "OK" : "OK"});
    }
    // The preferred language is shared by the whole process, so it is reset for the tests that run
    // afterwards.
    Language::setPreferredLanguages({});
    controls_test::sampleBundle()->clearCaches();
}

}  // namespace
}  // namespace halden
