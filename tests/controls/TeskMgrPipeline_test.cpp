// Constraint engine: the change pipeline as a person drives it, with the alerts answered
// by a scripted presenter and their texts compared whole.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/TeskMgrTestSupport.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"
#include "platform/UserInfo.h"

namespace halden {
namespace {

using controls_test::PostRecord;
using engine_test::EngineTest;
using engine_test::popup;
using engine_test::textField;

// Staple against the output tray: a corner staple needs the finisher tray.
std::vector<Dict> stapleAndTray() {
    // In the conflict table the outer key is this control's own value, then come the other
    // control, its clashing value and the value that settles the clash. Corner and Edge both clash
    // with Tray=Top and are settled by Tray=Fin; None has no row and so raises no question.
    Dict staple = popup("Stp", {"None", "Corner", "Edge"},
                        Dict{{"conflict", Dict{{"Corner", Dict{{"Tray", Dict{{"Top", Dict{{"restore", Value("Fin")}}}}}}},
                                               {"Edge", Dict{{"Tray", Dict{{"Top", Dict{{"restore", Value("Fin")}}}}}}}}}});
    // The helper takes the first choice as the default, so a loaded pair starts at Stp=None
    // Tray=Top, with the tray already on the value that the staple rules object to.
    return {staple, popup("Tray", {"Top", "Fin"})};
}

// The first block lists the two values that clash, the second the value that would settle it.
// Names in brackets are display texts, not keys: the helper shows the choice Corner as "Corner
// text".
const std::string kStapleConflict =
    "The following properties cannot be set at the same time.\r[Stp]:[Corner text]\r"
    "[Tray]:[Top text]\r"
    "\rDo you want to change to the following settings to enable the selection?\r"
    "[Tray]:[Fin text]\r";

// Each test gets its own manager, presenter and network state from the base. Its TearDown fails if
// a queued answer was not used, so the number of answerAlert calls has to match the alerts a test
// brings up.
class TeskMgrPipeline : public EngineTest {};

TEST_F(TeskMgrPipeline, ConflictAnsweredYesChangesTheOtherSettingAndCascades) {
    load(stapleAndTray());
    // Made after load because building a control already posts its keyword; an earlier record
    // would also hold those posts.
    PostRecord posts;
    // Answers must be queued before the choice, since the alert comes up and is answered while
    // choose is still posting. 1000 stands for the first button, Yes, and 1001 for the second, No.
    presenter->answerAlert(1000);
    choose("Stp", "Corner");
    // One message only: moving Tray to Fin goes through the engine as a nested change, but Tray
    // has no rules of its own and asks nothing.
    EXPECT_EQ(messages(), std::vector<std::string>{kStapleConflict});
    EXPECT_EQ(presenter->alerts()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(state(), "Stp=Corner Tray=Fin");
    // The record hears each post after the engine has run for it, so nested posts come first.
    EXPECT_EQ(posts.take(), (std::vector<std::string>{"ValueChangFinished_Tray {isCollectiveChange: False}", "Tray",
                                                      "ValueChangFinished_Stp {isCollectiveChange: False}",
                                                      "Stp {Paramater: Corner}"}));
    // Both the chosen and the cascaded value now count as accepted. This is the value a later
    // refused change goes back to.
    EXPECT_EQ(control("Stp")->getOldValue(), "Corner");
    EXPECT_EQ(control("Tray")->getOldValue(), "Fin");
}

// Refusing has two outcomes, told apart by whether the control ever had a value accepted: first
// None, the default, then Corner, accepted in between.
TEST_F(TeskMgrPipeline, ConflictAnsweredNoRestoresTheOldValueOrTheDefault) {
    load(stapleAndTray());
    presenter->answerAlert(1001);  // never accepted a value: the default comes back
    choose("Stp", "Corner");
    EXPECT_EQ(state(), "Stp=None Tray=Top");
    // Putting the default back does not count as accepting it, so there is still no old value.
    EXPECT_EQ(control("Stp")->getOldValue(), std::nullopt);

    presenter->answerAlert(1000);
    choose("Stp", "Corner");
    // Rules are checked from the side of the control that carries them. Tray has none, so it may
    // return to Top without a question although Stp is at Corner, and this sets up the next
    // conflict.
    choose("Tray", "Top");
    PostRecord posts;
    presenter->answerAlert(1001);  // now the accepted value comes back
    choose("Stp", "Edge");
    EXPECT_EQ(state(), "Stp=Corner Tray=Top");
    // Only the person's own post is heard; putting Corner back sends no post of its own.
    EXPECT_EQ(posts.take(), std::vector<std::string>{"Stp {Paramater: Edge}"}) << "a refused change finishes nothing";
}

// Choosing the value that is already accepted still runs the condition table, but not cooperation
// and not the finishing post.
TEST_F(TeskMgrPipeline, UnchangedValueOnlyReappliesConditions) {
    // Both tables have a row for A with the same target, so T shows which of them ran: disabled
    // means condition, a move from t1 to t2 would mean cooperation.
    load({popup("Mode", {"A", "B"}, Dict{{"condition", Dict{{"A", Dict{{"T", Value(false)}}}}},
                                         {"cooperation", Dict{{"A", Dict{{"T", Value("t2")}}}}}}),
          popup("T", {"t1", "t2"})});
    // Makes the default A the accepted value, so that choosing A below counts as no change.
    control("Mode")->updateOldValue();
    // Takes Mode off the list of those disabling T, so that the disabled mark below can only come
    // from the choice that follows.
    control("T")->setEnabledFrom(true, "Mode");
    PostRecord posts;
    choose("Mode", "A");
    EXPECT_EQ(state(), "Mode=A T=t1(disabled)") << "condition applied, no cooperation";
    auto seen = posts.take();
    // The person's own post is recorded last, after the nested ones that the engine sent while
    // handling it.
    EXPECT_EQ(seen.back(), "Mode {Paramater: A}");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "T"), 1) << "the condition's target is still announced";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "ValueChangFinished_Mode {isCollectiveChange: False}"), 0);
}

// The row "__LESS__:64" is matched by comparing numbers: 52 is below 64 and conflicts, while the
// default 80 does not.
TEST_F(TeskMgrPipeline, ThresholdTextsInTheMessage) {
    // Light paper cannot be printed on both sides.
    load({textField("Weight", "80", Dict{{"conflict", Dict{{"__LESS__:64", Dict{{"Duplex", Dict{{"On", Dict{{"restore", Value("Off")}}}}}}}}}}),
          popup("Duplex", {"Off", "On"})});
    // Raises no alert, as Duplex carries no rules and Weight is still 80. It has to come before
    // the weight is changed, or there would be nothing to clash with.
    choose("Duplex", "On");
    presenter->answerAlert(1000);
    choose("Weight", "52");
    // The alert names the threshold that was crossed, "Less Than 64", instead of the typed 52.
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "The following properties cannot be set at the same time.\r[Weight]:[Less Than 64]\r"
                              "[Duplex]:[On text]\r"
                              "\rDo you want to change to the following settings to enable the selection?\r"
                              "[Duplex]:[Off text]\r"});
    EXPECT_EQ(state(), "Weight=52 Duplex=Off");
}

// A row "__ALL__" holds for whatever value Color takes. It asks a question when a person chooses,
// but not when several settings arrive together.
TEST_F(TeskMgrPipeline, AllQuestionOutsideCollectiveChangesOnly) {
    load({popup("Color", {"Auto", "Mono"}, Dict{{"conflict", Dict{{"__ALL__", Dict{{"Spot", Dict{{"On", Dict{{"restore", Value("Off")}}}}}}}}}}),
          popup("Spot", {"On", "Off"})});
    // The collective change leaves Spot at On, a pairing the rule would otherwise question, so the
    // choice of Auto below meets the same row again.
    mgr->setSettings(Dict{{"Color", Value("Mono")}});
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_EQ(state(), "Color=Mono Spot=On");

    presenter->answerAlert(1000);
    choose("Color", "Auto");
    // This wording names only the control being changed and the values to be set; unlike the
    // ordinary conflict it does not list the clashing pair.
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Do you want to change the settings to the following in order to change [Color]?\r"
                                       "[Spot]:[Off text]\r"});
    EXPECT_EQ(state(), "Color=Auto Spot=Off");
}

// Fold=Z clashes with Duplex=Short and there is no way to settle it by moving Duplex. The extra
// entries go into the conflict table itself, beside the row for Z, which is where a title and a
// message are looked up.
std::vector<Dict> foldAndDuplex(Dict extra = {}) {
    // The empty dictionary carries no restore value, so the control being changed has to give way.
    Dict table{{"Z", Dict{{"Duplex", Dict{{"Short", Dict{}}}}}}};
    table.merge(extra);
    return {popup("Fold", {"None", "Z"}, Dict{{"unrestorable_conflict", table}}), popup("Duplex", {"Off", "Short"})};
}

TEST_F(TeskMgrPipeline, UnrestorableConflictIsUndoneAfterOK) {
    load(foldAndDuplex());
    // Passes unquestioned because only Fold has a rule; the clash shows when Fold is changed
    // second.
    choose("Duplex", "Short");
    PostRecord posts;
    presenter->answerAlert(1000);
    choose("Fold", "Z");
    // The last block lists what Fold itself goes back to, its default None, as it has no accepted
    // value yet. Duplex keeps Short.
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "The following properties cannot be set at the same time.\r[Fold]:[Z text]\r"
                              "[Duplex]:[Short text]\r"
                              "\r選択を無効にして、以下の設定に戻します。\r[Fold]:[None text]\r"});
    // There is nothing to decide, so the alert has a single button, and the queued 1000 is that
    // button.
    EXPECT_EQ(presenter->alerts()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(state(), "Fold=None Duplex=Short");
    EXPECT_EQ(posts.take(), std::vector<std::string>{"Fold {Paramater: Z}"});
}

// The title replaces the first sentence and the message replaces the whole closing part, including
// the list of values to return to. The clashing pair between them is still listed.
TEST_F(TeskMgrPipeline, UnrestorableConflictTitleAndMessage) {
    load(foldAndDuplex(Dict{{"title", Value("Z-fold needs one-sided printing.")}, {"message", Value("Fold is set back.")}}));
    choose("Duplex", "Short");
    presenter->answerAlert(1000);
    choose("Fold", "Z");
    EXPECT_EQ(messages(), std::vector<std::string>{"Z-fold needs one-sided printing.\r[Fold]:[Z text]\r"
                                                   "[Duplex]:[Short text]\r\rFold is set back."});
}

TEST_F(TeskMgrPipeline, UnrestorableConflictWaitsForTheNetworkData) {
    // The manager was handed this same object in SetUp, so changing it here is enough.
    network->setInitialized(false);
    load(foldAndDuplex());
    choose("Duplex", "Short");
    choose("Fold", "Z");
    EXPECT_TRUE(presenter->alerts().empty());
    // While the data is not there the check is skipped, not answered: the clashing pair simply
    // stays.
    EXPECT_EQ(state(), "Fold=Z Duplex=Short");
}

TEST_F(TeskMgrPipeline, ConditionsSpreadAndSeveralDisablers) {
    // Each control made here enables T at On and disables it at Off, and starts at Off.
    auto cond = [](const std::string& key, bool spread) {
        Dict rules{{"condition", Dict{{"On", Dict{{"T", Value(true)}}}, {"Off", Dict{{"T", Value(false)}}}}}};
        // The flag belongs to the description as a whole, beside the condition table and not
        // inside it.
        if (spread) rules.set("isEnableSpread", Value(true));
        return popup(key, {"Off", "On"}, rules);
    };
    load({cond("P", false), cond("Q", false), cond("R", true), popup("T", {"t1", "t2"})});
    choose("P", "Off");
    choose("Q", "Off");
    EXPECT_EQ(state(), "P=Off Q=Off R=Off T=t1(disabled)");
    // P withdraws its own objection only. T becomes usable when the last control that disabled it
    // has let go.
    choose("P", "On");
    EXPECT_EQ(state(), "P=On Q=Off R=Off T=t1(disabled)") << "Q still disables T";
    choose("Q", "On");
    // R stands at Off all along but has not been chosen yet, so its rule has not run and it is not
    // among the disablers.
    EXPECT_EQ(state(), "P=On Q=On R=Off T=t1");

    // A disabled controlling control: without spread it passes its own state on.
    control("P")->setEnabledFrom(false, "elsewhere");
    // Reapplies the rules for P's present value without a new choice. P is at On, which would
    // enable T, but P itself is disabled and that is what T receives.
    mgr->_validateMainKeywordOptionKeyword("P", std::nullopt);
    EXPECT_FALSE(control("T")->isEnabled());
    control("P")->setEnabledFrom(true, "elsewhere");
    mgr->_validateMainKeywordOptionKeyword("P", std::nullopt);
    EXPECT_TRUE(control("T")->isEnabled());
    // With "isEnableSpread" it enables the target all the same.
    control("R")->setEnabledFrom(false, "elsewhere");
    choose("R", "On");
    EXPECT_TRUE(control("T")->isEnabled()) << "isEnableSpread enables T although R is disabled";
}

TEST_F(TeskMgrPipeline, ConditionItemsLogicalSumHidingAndCooperation) {
    // A dictionary in place of true or false addresses the single items of a pop-up: Top is
    // disabled and Fin stays available, while Tray as a whole stays usable.
    Dict items{{"Tray", Dict{{"Top", Value(false)}, {"Fin", Value(true)}}}};
    load({popup("Mode", {"Plain", "Secure"},
                Dict{{"condition", Dict{{"Secure", items}}},
                     {"logical_sum_condition", Dict{{"Secure", Dict{{"Pin", Value(true)}}}, {"Plain", Dict{{"Pin", Value(false)}}}}},
                     {"hide", Dict{{"Secure", Dict{{"Note", Value(true)}}}, {"Plain", Dict{{"Note", Value(false)}}}}},
                     {"cooperation", Dict{{"Secure", Dict{{"Copies", Value("1")}}}}}}),
          popup("Tray", {"Top", "Fin"}), textField("Pin"), textField("Note"), textField("Copies", "5")});
    PostRecord posts;
    choose("Mode", "Secure");
    // One choice ran four tables: the item rule moved Tray from Top to Fin, the logical sum
    // enabled Pin, hide took Note away and cooperation set Copies from 5 to 1.
    EXPECT_EQ(state(), "Mode=Secure Tray=Fin Pin= Note=(hidden) Copies=1") << "the disabled item moved the pop-up";
    choose("Mode", "Plain");
    // Plain has rows for Pin and Note only, so these two turn round. Tray and Copies keep what
    // Secure gave them; leaving a value does not undo its effects.
    EXPECT_EQ(state(), "Mode=Plain Tray=Fin Pin=(disabled) Note= Copies=1");
}

TEST_F(TeskMgrPipeline, LoginFillsTheUserIdAndCoKeywords) {
    Dict paperType = popup("PaperType", {"Plain", "Heavy"});
    // The pop-up PaperType announces a person's choice under this co-keyword, and the engine
    // passes the value on to PaperTypeD.
    paperType.set("maincoKeyword", Value("CoPaperTypeD"));
    load({popup("AuthMode", {"None", "Login"}), textField("AuthJobUserId"), paperType,
          popup("PaperTypeD", {"Plain", "Heavy"},
                Dict{{"cooperation", Dict{{"Heavy", Dict{{"X", Value("x1")}}}}},
                     {"cooperationnoinit", Dict{{"Heavy", Dict{{"X", Value("x2")}}}}}}),
          popup("X", {"x0", "x1", "x2"})});
    choose("AuthMode", "Login");
    // Read from the same source as the engine reads it, with an empty text when there is no login
    // name, so the test does not depend on the account that runs it.
    EXPECT_EQ(control("AuthJobUserId")->getStringValue(), UserInfo::loginName().value_or(""));

    // Posts what the pop-up would post for a choice of Heavy. X ends at x2 or x1 depending on
    // which of the two cooperation tables was used.
    NotifyUnit::postNotificationNameUserInfo("CoPaperTypeD", Dict{{"Paramater", Value("Heavy")}});
    EXPECT_EQ(control("PaperTypeD")->getStringValue(), "Heavy");
    EXPECT_EQ(control("X")->getStringValue(), "x2") << "the co-keyword path uses cooperationnoinit";
}

TEST_F(TeskMgrPipeline, RefusedLoginKeepsTheTypedUserId) {
    // "Login" conflicts with the top tray; the person answers No, then Yes.
    load({popup("AuthMode", {"None", "Login"},
                Dict{{"conflict", Dict{{"Login", Dict{{"Tray", Dict{{"Top", Dict{{"restore", Value("Fin")}}}}}}}}}}),
          textField("AuthJobUserId"), popup("Tray", {"Top", "Fin"})});
    // A recognisable text in the field shows whether the login name was filled in: it must survive
    // the No and be replaced after the Yes.
    control("AuthJobUserId")->setStringValue("typed-id");
    presenter->answerAlert(1001);
    choose("AuthMode", "Login");
    EXPECT_EQ(state(), "AuthMode=None AuthJobUserId=typed-id Tray=Top");

    presenter->answerAlert(1000);
    choose("AuthMode", "Login");
    EXPECT_EQ(state(), "AuthMode=Login AuthJobUserId=" + UserInfo::loginName().value_or("") + " Tray=Fin");
}

TEST_F(TeskMgrPipeline, CooperationLoopIsStoppedAndLoggedOnce) {
    // A forces B and B forces A back with another value: the cascade never settles.
    // A flips B, B copies itself to A.
    auto rule = [](const std::string& other, const char* for1, const char* for2) {
        // The first text is what the other control gets at value 1, the second at value 2. With
        // the pairs used below, A=1 sets B=2, that sets A=2, that sets B=1, and that sets A=1
        // again.
        return Dict{{"cooperation", Dict{{"1", Dict{{other, Value(for1)}}}, {"2", Dict{{other, Value(for2)}}}}}};
    };
    // 0 leaves the setting alone and checks the built-in limit; 40 checks that the setting is
    // obeyed.
    for (long limit : {0L, 40L}) {
        SCOPED_TRACE(limit);
        // Lives for one pass, so it covers both the making of the manager and the choice, and does
        // not reach the next pass.
        std::optional<Settings::Scoped> scoped;
        if (limit) scoped.emplace("engine.cascade-depth-limit", Value(limit));
        // A new manager per pass, so that the controls of the pass before are not registered
        // beside the new ones.
        mgr = std::make_unique<TeskMgr>();
        load({popup("A", {"0", "1", "2"}, rule("B", "2", "1")), popup("B", {"0", "1", "2"}, rule("A", "1", "2")),
              popup("C", {"c0", "c1"})});
        SystemLog::Capture log;
        choose("A", "1");
        // Changes alternate between the two: after the choice of A the 1st nested one falls on B,
        // the 2nd on A, and so the 40th on A. Hence the parity of the limit gives the keyword in
        // the message.
        long stopped = limit ? limit : TeskMgr::kDefaultCascadeDepthLimit;
        std::string expected = "###Error: rule cascade stopped after " + std::to_string(stopped) +
                               " nested changes at " + (stopped % 2 ? "B" : "A") + "; keywords involved: A, B\n";
        // Comparing the whole log also proves that the line is written once and not again for each
        // level on the way back.
        EXPECT_EQ(log.text(), expected);
        // The engine works normally afterwards.
        choose("C", "c1");
        // C has no part in the loop. That its value is accepted shows that nothing of the stopped
        // cascade is left to block later changes.
        EXPECT_EQ(control("C")->getOldValue(), "c1");
    }
}

// Covers callers that are about to set a value themselves: one form asks first and answers yes or
// no, the other settles conflicts silently and reports what it changed.
TEST_F(TeskMgrPipeline, ChangesFromOutside) {
    load(stapleAndTray());
    presenter->answerAlert(1001);
    // The third argument is the name shown in the alert; without one, as further down, the
    // control's own name appears.
    EXPECT_FALSE(mgr->validateBeforeChangeValueIfName("Stp", "Corner", "Corner Staple"));
    EXPECT_EQ(messages(), std::vector<std::string>{"When the following settings are made, Corner Staple cannot be set.\r"
                                                   "[Tray]:[Top text]\r"
                                                   "\rDo you want to change the settings to the following?\r"
                                                   "[Tray]:[Fin text]\r"});
    EXPECT_EQ(state(), "Stp=None Tray=Top");
    PostRecord posts;
    presenter->answerAlert(1000);
    EXPECT_TRUE(mgr->validateBeforeChangeValueIfName("Stp", "Corner", std::nullopt));
    // rfind with position 0 tests for the beginning only, which is the part that differs from the
    // first alert.
    EXPECT_EQ(presenter->alerts().back().messageText.rfind("When the following settings are made, Stp cannot be set.\r", 0), 0u);
    EXPECT_EQ(state(), "Stp=None Tray=Fin") << "the caller sets the value itself";
    auto seen = posts.take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Tray"), 1);

    // Puts the tray back on the clashing value, so that the silent form has something to settle.
    choose("Tray", "Top");
    // Unlike the asking form this one sets the value itself, and it returns the keywords of the
    // other controls it had to change.
    EXPECT_EQ(mgr->setStringValueWithRestoreConfliction("Stp", "Edge"), std::vector<std::string>{"Tray"});
    EXPECT_EQ(state(), "Stp=Edge Tray=Fin");
    EXPECT_EQ(mgr->setStringValueWithRestoreConfliction("Stp", "None"), std::nullopt);
    EXPECT_EQ(presenter->alerts().size(), 2u) << "no alert from the silent form";
    // A manager without any controls gives the same empty result as a change without a conflict.
    EXPECT_EQ(TeskMgr().setStringValueWithRestoreConfliction("Stp", "None"), std::nullopt);
}

}  // namespace
}  // namespace halden
