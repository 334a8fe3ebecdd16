/*
 * Runs editing sessions in a text field inside a window and checks who has a say at each step.
 * Typing goes to a field editor, which becomes the window's first responder; the formatter may
 * refuse a keystroke and the delegate may refuse to end the session. Moving the focus or pressing
 * Return ends editing, and Return also sends the action. A scripted presenter stands in so that
 * beeps can be counted and keys pressed.
 */
#include "ui/TextField.h"

#include <gtest/gtest.h>

#include "ui/Presenter.h"
#include "ui/Window.h"

namespace halden::ui {
namespace {

// Refuses texts longer than max; shows and stores the text as is.
struct MaxLength : Formatter {
    // Counted in UTF-16 units, not bytes.
    std::size_t max;
    explicit MaxLength(std::size_t m) : max(m) {}
    std::optional<std::string> stringForObjectValue(const Value& v) const override {
        if (!v.isString()) return std::nullopt;
        return *v.string();
    }
    bool getObjectValueForString(Value* object, const std::string& text, std::string*) const override {
        // Without a place to store the result the conversion fails.
        if (!object) return false;
        *object = Value(text);
        return true;
    }
    // Judges the whole text as it would be after the keystroke, not just the typed part.
    bool isPartialStringValid(std::string& partial, Range&, const std::string&, Range) override {
        return utf16Length(partial) <= max;
    }
};

// Records the session and refuses to end while the text is empty.
struct Required : TextFieldDelegate {
    std::vector<std::string> events;
    void controlTextDidBeginEditing(const ControlTextNote& n) override {
        // Records the control's value at the start, while change events record the editor's live
        // text.
        events.push_back("begin " + n.control->stringValue());
    }
    void controlTextDidChange(const ControlTextNote& n) override {
        events.push_back("change " + n.fieldEditor->string());
    }
    // An empty text keeps the session open when the focus tries to leave.
    bool controlTextShouldEndEditing(TextField&, TextView& editor) override { return !editor.string().empty(); }
    void controlTextDidEndEditing(const ControlTextNote& n) override {
        events.push_back(std::string("end ") + (n.movement == TextMovement::Return ? "return" : "other"));
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The presenter is set before any typing, so a refused keystroke beeps into this test's
        // counter.
        previous_ = Application::shared().setPresenter(presenter_);
        window_->contentView()->addSubview(field_);
        window_->contentView()->addSubview(other_);
        field_->setStringValue("ab");
        field_->setFormatter(std::make_shared<MaxLength>(4));
        field_->setDelegate(delegate_);
    }
    void TearDown() override { Application::shared().setPresenter(previous_); }

    std::shared_ptr<ScriptedPresenter> presenter_ = std::make_shared<ScriptedPresenter>();
    std::shared_ptr<Presenter> previous_;
    std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect{0, 0, 300, 100});
    std::shared_ptr<TextField> field_ = std::make_shared<TextField>(Rect{10, 60, 200, 24});
    std::shared_ptr<TextField> other_ = std::make_shared<TextField>(Rect{10, 20, 200, 24});
    std::shared_ptr<Required> delegate_ = std::make_shared<Required>();
};

TEST_F(TextFieldTest, EditingSessionGoesThroughFormatterDelegateAndFieldEditor) {
    ASSERT_TRUE(field_->beginEditing());
    auto editor = field_->currentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(window_->firstResponder(), editor);
    EXPECT_EQ(editor->selectedRange(), (Range{0, 2})) << "focus selects the text";

    // Puts the caret after "ab". With the text still selected, typing would replace it instead of
    // making "abcd".
    editor->setSelectedRange(Range{2, 0});
    EXPECT_TRUE(field_->typeText("cd"));
    EXPECT_FALSE(field_->typeText("e")) << "fifth character refused by the formatter";
    // The refused keystroke beeps once and leaves the text as it was.
    EXPECT_EQ(presenter_->beepCount(), 1);
    EXPECT_EQ(field_->stringValue(), "abcd");

    EXPECT_TRUE(window_->makeFirstResponder(other_));
    EXPECT_FALSE(field_->isEditing());
    EXPECT_EQ(field_->objectValue(), Value("abcd"));
    // The refused "e" gave no change event, and leaving for the other field counts as a movement
    // other than Return.
    EXPECT_EQ(delegate_->events, (std::vector<std::string>{"begin ab", "change abcd", "end other"}));
}

TEST_F(TextFieldTest, DelegateMayKeepTheFieldInEditing) {
    // replaceText opens the session itself, so the editor exists on the next line. Deleting the
    // one character leaves the text empty, which the delegate does not let go.
    field_->replaceText("x");
    field_->currentEditor()->deleteBackward();
    EXPECT_FALSE(window_->makeFirstResponder(other_));
    EXPECT_TRUE(field_->isEditing());
    EXPECT_EQ(window_->firstResponder(), field_->currentEditor());

    // endEditingFor ends without asking and keeps the text.
    window_->endEditingFor();
    EXPECT_FALSE(field_->isEditing());
    EXPECT_EQ(field_->stringValue(), "");
}

TEST_F(TextFieldTest, ReturnEndsEditingAndSendsTheAction) {
    struct Target : ActionTarget {
        int calls = 0;
        Target() { registerAction("textAction:", [this](const auto&) { ++calls; }); }
    };
    auto target = std::make_shared<Target>();
    field_->setTarget(target);
    field_->setAction("textAction:");
    field_->replaceText("xy");
    // The key goes to the window, which passes it on to the editor as first responder.
    ScriptedPresenter::pressKey(*window_, "\r");
    EXPECT_FALSE(field_->isEditing());
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(delegate_->events.back(), "end return");
}

TEST_F(TextFieldTest, SettingTheValueWhileEditingUpdatesTheEditor) {
    field_->beginEditing();
    field_->setStringValue("zz");
    EXPECT_EQ(field_->currentEditor()->string(), "zz");
    // The typed text is nine bytes but three UTF-16 units, and 2 + 3 = 5 is over the limit of 4.
    EXPECT_FALSE(field_->typeText("\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82")) << "three more UTF-16 units exceed 4";
}

TEST_F(TextFieldTest, CaptionsAndSecureFieldsInDumps) {
    auto caption = TextField::label("Name:", Rect{0, 0, 60, 20});
    caption->setEnabled(false);
    auto secret = std::make_shared<SecureTextField>(Rect{0, 0, 60, 20});
    secret->setStringValue("p4ss");
    // A caption only shows text, so it must not take the focus.
    EXPECT_FALSE(caption->acceptsFirstResponder());
    EXPECT_EQ(caption->dumpTree(), "TextField (0, 0, 60, 20) text=\"Name:\" disabled caption\n");
    // The dump of a secure field gives the length of its text and never the text itself.
    EXPECT_EQ(secret->dumpTree(), "SecureTextField (0, 0, 60, 20) secure length=4\n");
}

}  // namespace
}  // namespace halden::ui
