/*
 * Builds windows from description data and checks the outcome by the dumped view tree, the owner's
 * outlets and actions, and the exact error text. The first test goes the whole way: an owner
 * registers names, loading binds them, and a scripted presenter then plays the user while the
 * modal loop runs. The later tests feed in descriptions written as nested Value and Dict literals,
 * to reach refusals and view kinds without files for them. The presenter and the after-load hook
 * belong to the shared Application, so the fixture puts them back after a test.
 */
#include "ui/WindowDescription.h"

#include <gtest/gtest.h>

#include "platform/Bundle.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/OutlineView.h"
#include "ui/TabView.h"
#include "ui/Matrix.h"
#include "ui/Presenter.h"
#include "ui/TextField.h"
#include "ui/WindowController.h"

namespace halden::ui {
namespace {

std::shared_ptr<Bundle> dialogsBundle() { return Bundle::open(HALDEN_TEST_DATA "/ui/Dialogs.bundle"); }

// The owner of JobNameSample: OK ends with 1 unless "Input" is chosen with an empty
// name, Cancel with 0; the radio group enables the caption and the field.
class JobNameOwner : public WindowController {
public:
    // Empty until the description is loaded and its outlets are bound; enableField() and the OK
    // action dereference them unchecked, so neither may run earlier.
    std::shared_ptr<Matrix> radio;
    std::shared_ptr<TextField> caption;
    std::shared_ptr<TextField> field;
    int awakenings = 0;

    // Binding goes by these strings: a name or a view type that differs from the description's
    // makes the load fail. The lambdas that capture this must not outlive the owner.
    JobNameOwner() : WindowController("JobNameSample", dialogsBundle()) {
        registerOutlet("radio", radio);
        registerOutlet("caption", caption);
        registerOutlet("field", field);
        registerAction("selectRatio:", [this](const auto&) { enableField(); });
        registerAction("sheetOk:", [this](const auto&) {
            // Returning without stopping the modal loop keeps the dialog open, so the user can
            // still type a name and press OK again.
            if (radio->selectedRow() == 1 && field->stringValue().empty()) return;
            Application::shared().stopModalWithCode(1);
        });
        registerAction("sheetCancel:", [](const auto&) { Application::shared().stopModalWithCode(0); });
    }
    void awakeFromNib() override { ++awakenings; }
    // Brings the two controls in line with the radio group's initial row before the user has
    // clicked anything.
    void windowDidLoad() override { enableField(); }
    void enableField() {
        // Row 0 ("Auto") gives false and disables both controls; row 1 ("Input") gives true and
        // enables them.
        bool input = radio->selectedRow() != 0;
        caption->setEnabled(input);
        field->setEnabled(input);
    }
};

class WindowDescriptionTest : public ::testing::Test {
protected:
    // setPresenter() hands back the presenter it replaces, which is kept for TearDown().
    void SetUp() override { previous_ = Application::shared().setPresenter(presenter_); }
    void TearDown() override {
        Application::shared().setPresenter(previous_);
        // The hook set by a test may capture that test's locals by reference, as hostHookCalls is
        // below, so it must not stay behind once the test has returned.
        Application::shared().setAfterLoadHook(nullptr);
    }
    std::shared_ptr<ScriptedPresenter> presenter_ = std::make_shared<ScriptedPresenter>();
    std::shared_ptr<Presenter> previous_;
};

TEST_F(WindowDescriptionTest, LoadsBindsAndRunsADialogThroughItsButtons) {
    int hostHookCalls = 0;
    Application::shared().setAfterLoadHook([&] { ++hostHookCalls; });
    auto owner = std::make_shared<JobNameOwner>();
    auto window = owner->window();
    ASSERT_NE(window, nullptr) << owner->loadError();
    EXPECT_EQ(owner->awakenings, 1);
    EXPECT_EQ(hostHookCalls, 1) << "the description refers to the application";
    // With row 0 selected, the caption and the field must both show as disabled, which agrees with
    // what enableField() does for that row.
    EXPECT_EQ(window->dumpTree(),
              "Panel \"Job name setting\" (0, 0, 360, 150)\n"
              "  View (0, 0, 360, 150)\n"
              "    Matrix (20, 100, 200, 40) grid=2x1 selected=0,0 action=selectRatio:\n"
              "      cell radio title=\"Auto\" on object=\"Auto\"\n"
              "      cell radio title=\"Input\" cellTag=1 object=\"Input\"\n"
              "    TextField (20, 70, 80, 17) text=\"Job name:\" disabled caption\n"
              "    TextField (100, 66, 240, 24) id=\"jobName\" toolTip=\"Max 255 chars\" disabled\n"
              "    Button (160, 12, 90, 32) title=\"Cancel\" action=sheetCancel:\n"
              "    Button (256, 12, 90, 32) tag=1 title=\"OK\" default action=sheetOk:\n");

    // The steps must be queued before runModalForWindow(), which plays them. Clicking row 1
    // enables the field; OK with an empty name is pressed but ends nothing, so pressButton() still
    // answers true; then the name is typed, and Return reaches the default button, OK, which stops
    // the loop with 1.
    presenter_->addModalRun({
        [&](Window&) { EXPECT_TRUE(owner->radio->clickCellAtRowColumn(1, 0)); },
        [](Window& w) { EXPECT_TRUE(ScriptedPresenter::pressButton(w, "OK")) << "refused: empty name"; },
        [](Window& w) { EXPECT_TRUE(ScriptedPresenter::setText(w, "jobName", "Report Q1")); },
        [](Window& w) { ScriptedPresenter::pressKey(w, "\r"); },
    });
    EXPECT_EQ(Application::shared().runModalForWindow(window), 1);
    EXPECT_EQ(owner->field->stringValue(), "Report Q1");
    EXPECT_TRUE(owner->caption->isEnabled());
    EXPECT_TRUE(presenter_->problems().empty());
}

TEST_F(WindowDescriptionTest, RefusesDescriptionsItCannotBind) {
    // Wraps one view in the smallest window around it, so that a case differs only in the part to
    // be refused.
    auto view = [](Dict d) {
        return Value(Dict{{"window", Value(Dict{{"class", Value("Window")}, {"subviews", Value(Array{Value(d)})}})}});
    };
    struct Case {
        const char* name;
        Value description;
        const char* error;
    };
    // In the matrix case the product is 10^18 cells, far beyond 32 bits, so the limit has to be
    // checked before any cell is made.
    const Case cases[] = {
        {"no dictionary", Value("About"), "the description is no dictionary"},
        {"no window", Value(Dict{{"views", Value(Array{})}}), "no \"window\" dictionary"},
        {"unknown view class", view({{"class", Value("TokenField")}}), "unknown view class \"TokenField\""},
        {"unknown outlet", view({{"class", Value("TextField")}, {"outlet", Value("nameField")}}),
         "the owner has no outlet \"nameField\" of that type"},
        {"outlet of another type", view({{"class", Value("Button")}, {"outlet", Value("field")}}),
         "the owner has no outlet \"field\" of that type"},
        {"unknown action", view({{"class", Value("Button")}, {"action", Value("okButton:")}}),
         "the owner has no action \"okButton:\""},
        {"matrix beyond the cell limit",
         view({{"class", Value("Matrix")}, {"rows", Value(1000000000)}, {"columns", Value(1000000000)}}),
         "a matrix of 1000000000 x 1000000000 cells is larger than 4096"},
    };
    // Offers one outlet, a TextField named "field", and no actions. A Button asking for "field"
    // therefore fails on its type, not on its name.
    struct Owner : NibOwner {
        std::shared_ptr<TextField> field;
        Owner() { registerOutlet("field", field); }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_shared<Owner>();
        // Fresh for each case, so a message left by the case before cannot satisfy the comparison.
        std::string error;
        EXPECT_EQ(WindowDescription::load(c.description, owner, nullptr, &error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_EQ(WindowDescription::loadNamed("Missing", dialogsBundle().get(), nullptr, &error), nullptr);
    EXPECT_EQ(error, "no window description \"Missing\"");
}

TEST_F(WindowDescriptionTest, BuildsRegisteredClassesTabsAndColumns) {
    struct Caption : TextField {
        using TextField::TextField;
        // This name is what the dump prints and what the search at the end of the test looks for.
        std::string className() const override { return "Caption"; }
        bool awoken = false;
        void awakeFromNib() override { awoken = true; }
    };
    // Must come before load(): a class name that is not known is refused, as "TokenField" is in
    // the test above.
    WindowDescription::registerViewClass("Caption", [](const Rect& f) { return std::make_shared<Caption>(f); });
    // Leaves several keys out on purpose: the first tab's view names no class and becomes a plain
    // View, views without a frame get (0, 0, 0, 0), and the second tab has no view, so nothing is
    // dumped beneath it.
    Value description(Dict{{"window", Value(Dict{{"class", Value("Window")}, {"title", Value("Detailed Settings")},
        {"frame", Value(Array{Value(0), Value(0), Value(300), Value(200)})},
        {"subviews", Value(Array{
            Value(Dict{{"class", Value("TabView")}, {"frame", Value(Array{Value(0), Value(0), Value(300), Value(180)})},
                       {"tabViewType", Value("noTabsNoBorder")},
                       {"tabs", Value(Array{
                           Value(Dict{{"identifier", Value("parent_main")}, {"label", Value("Main")},
                                      {"view", Value(Dict{{"subviews", Value(Array{Value(Dict{{"class", Value("Caption")}})})}})}}),
                           Value(Dict{{"identifier", Value("TabNotSupport")}, {"label", Value("More")}})})}}),
            Value(Dict{{"class", Value("OutlineView")},
                       {"columns", Value(Array{Value(Dict{{"identifier", Value("name")}, {"width", Value(120)}})})}}),
            Value(Dict{{"class", Value("PopUpButton")}, {"selectedIndex", Value(1)},
                       {"items", Value(Array{Value(Dict{{"title", Value("Tabs")}, {"tag", Value(1)}}),
                                             Value(Dict{{"title", Value("Tree")}, {"tag", Value(2)}})})}})})}})}});
    // No owner is needed here, since the description names no outlet or action.
    auto window = WindowDescription::load(description, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->contentView()->dumpTree(),
              "View (0, 0, 300, 200)\n"
              "  TabView (0, 0, 300, 180) noTabsNoBorder selected=0\n"
              "    tab \"parent_main\" label=\"Main\" selected\n"
              "      View (0, 0, 0, 0)\n"
              "        Caption (0, 0, 0, 0)\n"
              "    tab \"TabNotSupport\" label=\"More\"\n"
              "  OutlineView (0, 0, 0, 0) rows=0 selected=none column \"name\" width=120\n"
              "  PopUpButton (0, 0, 0, 0) selected=1\n"
              "    item \"Tabs\" tag=1\n"
              "    item \"Tree\" tag=2\n");
    // The result is null both when no view matches and when the match is of another type, so the
    // assertion below covers the two before awoken is read.
    auto caption = std::dynamic_pointer_cast<Caption>(window->contentView()->findView(
        [](const View& v) { return v.className() == "Caption"; }));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->awoken);
}

// The building takes a view as a control, a box or a tab view by what it is, subclasses
// included, as a dynamic cast would.
TEST(ViewKinds, EachViewAnswersWhatItIs) {
    struct Case {
        std::shared_ptr<View> view;
        bool control, box, tabView;
    };
    const Case cases[] = {
        {std::make_shared<View>(), false, false, false},
        {std::make_shared<Button>(), true, false, false},
        {std::make_shared<SecureTextField>(), true, false, false},
        {std::make_shared<OutlineView>(), true, false, false},
        {std::make_shared<ImageView>(), true, false, false},
        {std::make_shared<Box>(), false, true, false},
        {std::make_shared<TabView>(), false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view->className());
        // Compares the pointers themselves, so for a view that is no control both sides must be
        // null.
        EXPECT_EQ(c.view->asControl(), dynamic_cast<Control*>(c.view.get()));
        // Checks against the table as well: the comparison above would still hold if a class
        // stopped being a Control and both sides turned null.
        EXPECT_EQ(c.view->asControl() != nullptr, c.control);
        EXPECT_EQ(c.view->asBox() != nullptr, c.box);
        EXPECT_EQ(c.view->asTabView() != nullptr, c.tabView);
    }
}

}  // namespace
}  // namespace halden::ui
