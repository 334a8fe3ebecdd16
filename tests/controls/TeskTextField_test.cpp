// The validated text fields: typing filter, formats, clamping, end of editing and the
// range alert, for both twins.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "Common/Util/NotifyUnit.h"
#include "controls/TeskSecureTextField.h"
#include "controls/TeskTextField.h"
#include "platform/Bundle.h"
#include "platform/Regex.h"
#include "ui/Application.h"
#include "ui/Presenter.h"
#include "ui/Window.h"

namespace halden {
namespace {

// A field configured as the numeric controls configure theirs.
template <class Field>
std::shared_ptr<Field> numericField(unsigned unit, double min, double max) {
    // The digit limit is the length of the maximum written in the unit's format, so both are
    // needed: 99.9 with one decimal gives 4.
    auto f = Field::create(ui::Rect(0, 0, 100, 24));
    f->setNum(true);
    f->setUnit(unit);
    f->setMax(max);
    f->setMin(min);
    return f;
}

// A window holding the field, and the scripted person answering alerts.
struct Editing {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect(0, 0, 200, 100));
    std::shared_ptr<ui::ScriptedPresenter> presenter = std::make_shared<ui::ScriptedPresenter>();
    // The application object is shared by the whole program, so the presenter found here has to go
    // back when the test ends.
    std::shared_ptr<ui::Presenter> previous;
    std::shared_ptr<Bundle> messages = Bundle::open(HALDEN_SOURCE_DIR "/resources/TeskTextField.bundle");
    Editing() { previous = ui::Application::shared().setPresenter(presenter); }
    ~Editing() { ui::Application::shared().setPresenter(previous); }
    // A field needs a window to be edited in; the tests end the editing by taking the first
    // responder away from it.
    void hold(const std::shared_ptr<ui::View>& v) { window->contentView()->addSubview(v); }
};

// While typing, the text is checked only for what can still become a number. Values below the
// minimum pass, since 0.5 or a lone minus may be on the way to something valid, and the range is
// settled at the end of editing.
TEST(TeskTextField, NumericTypingFilter) {
    struct Case {
        const char* name;
        unsigned unit;
        double min, max;
        const char* typed;
        bool plain;   // accepted by TeskTextField
        bool secure;  // accepted by TeskSecureTextField
    };
    // The twins differ in two rows: the plain field refuses 100 above a maximum of 99.9 and 05
    // with a minimum of 1, the secure one takes both. Some rows are chosen to isolate one rule:
    // 9.99 has four characters and fits the limit of 4, so the second decimal is what refuses it,
    // while 12345 is too long by one. Likewise 1.234 fits the five characters of 99.99 and fails
    // on its third decimal.
    const Case cases[] = {
        {"one decimal: within range", 3, 0, 99.9, "99.9", true, true},
        {"one decimal: above the maximum", 3, 0, 99.9, "100", false, true},
        {"one decimal: two decimals", 3, 0, 99.9, "9.99", false, false},
        {"one decimal: minus with minimum 0", 3, 0, 99.9, "-1", false, false},
        {"one decimal: past the digit limit", 3, 0, 99.9, "12345", false, false},
        {"integer: lone minus", 0, -10, 100, "-", true, true},
        {"integer: negative", 0, -10, 100, "-5", true, true},
        {"integer: decimal point", 0, -10, 100, "5.", false, false},
        {"integer: letters", 0, -10, 100, "5a", false, false},
        {"minimum 1: zero before point", 3, 1, 99.9, "0.5", true, true},
        {"minimum 1: lone zero", 3, 1, 99.9, "0", true, true},
        {"minimum 1: zero before digit", 3, 1, 99.9, "05", false, true},
        {"three decimals", 5, 0, 9.999, "1.234", true, true},
        {"two decimals, code 1", 1, 0, 99.99, "1.234", false, false},
        {"empty", 3, 0, 99.9, "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editing e;
        auto plain = numericField<TeskTextField>(c.unit, c.min, c.max);
        auto secure = numericField<TeskSecureTextField>(c.unit, c.min, c.max);
        e.hold(plain);
        e.hold(secure);
        // Starting empty makes the typed text the whole text that the filter sees.
        plain->setStringValue("");
        secure->setStringValue("");
        EXPECT_EQ(plain->replaceText(c.typed), c.plain);
        // The editor exists even after a refusal, and then still holds the empty text from before.
        ASSERT_TRUE(plain->currentEditor());
        EXPECT_EQ(plain->currentEditor()->string(), c.plain ? c.typed : "");
        // Drops the editing instead of finishing it; texts such as a lone minus would otherwise go
        // through the range check.
        plain->abortEditing();
        EXPECT_EQ(secure->replaceText(c.typed), c.secure);
        secure->abortEditing();
    }
}

// The maximum is written out in the unit's format and its characters are counted, the point
// included: 99.9 gives 4, 100 gives 3 and 100.00 gives 6.
TEST(TeskTextField, DigitLimitFollowsTheMaximumInItsFormat) {
    EXPECT_EQ(numericField<TeskTextField>(3, 0, 99.9)->digitLimit(), 4u);
    EXPECT_EQ(numericField<TeskTextField>(0, 0, 100)->digitLimit(), 3u);
    EXPECT_EQ(numericField<TeskTextField>(4, 0, 100)->digitLimit(), 6u);
    // DBL_MAX written out has 309 digits; the limit stops at 31.
    EXPECT_EQ(numericField<TeskTextField>(0, 0, DBL_MAX)->digitLimit(), 31u);
}

TEST(TeskTextField, SetUnitReformatsNumbersOnly) {
    auto f = TeskTextField::create();
    f->setStringValue("3");
    f->setUnit(4);
    EXPECT_EQ(f->stringValue(), "3.00");
    // Two spellings of one format; both print 3 as 3.00.
    EXPECT_EQ(f->unitFormat(), "%.02f");
    EXPECT_EQ(f->unitCFormat(), "%.2f");
    f->setStringValue("3");
    f->setUnit(7);
    // Unit 7 is a text format, so the content is left as it is, and the number format falls back
    // to no decimals.
    EXPECT_EQ(f->stringValue(), "3");
    EXPECT_EQ(f->unitFormat(), "%.0f");
}

TEST(TeskTextField, ClampsIntoTheRange) {
    auto f = numericField<TeskTextField>(3, 1, 10);
    f->setStringValue("12.34");
    // 12.34 lies above the maximum and is read as 10.
    EXPECT_EQ(f->doubleValueInRange(), 10);
    f->setDoubleValue(0.25);
    // Here the value is clamped on the way in, from 0.25 to the minimum 1, and then written with
    // the unit's one decimal.
    EXPECT_EQ(f->stringValue(), "1.0");
    f->setStringValue("7.9");
    // The fraction is cut off, not rounded: 7.9 gives 7.
    EXPECT_EQ(f->intValueInRange(), 7);
}

TEST(TeskTextField, EndOfEditingOutOfRangeAlertsClampsThenPosts) {
    Editing e;
    auto f = numericField<TeskTextField>(3, 1, 99.9);
    f->setKeyword("Copies");
    e.hold(f);
    std::vector<std::string> seen;
    // The observer notes the field's text at the moment of the post. That shows the order: had the
    // post come before the clamping, it would read 0.5.
    NotifyUnit::addObserverSelectorName(
        &seen, [&](const Notification&) { seen.push_back("post with " + f->stringValue()); }, "Copies");
    ASSERT_TRUE(f->replaceText("0.5"));
    // Taking the first responder away ends the editing and so starts the range check.
    e.window->makeFirstResponder(nullptr);
    // The address of the local list serves as the observer's identity and the lambda refers to it,
    // so it must be removed before the list goes away.
    NotifyUnit::removeObserver(&seen);

    ASSERT_EQ(e.presenter->alerts().size(), 1u);
    EXPECT_EQ(e.presenter->alerts()[0].messageText, "");
    // The limits are written in the field's own format, which is why the minimum 1 appears as 1.0.
    EXPECT_EQ(e.presenter->alerts()[0].informativeText, "Enter a value between 1.0 and 99.9.");
    EXPECT_EQ(seen, std::vector<std::string>{"post with 1.0"});
    EXPECT_TRUE(f->cell()->isScrollable());
}

TEST(TeskTextField, TextFieldRemembersItsTextAndPostsOnlyOnChange) {
    Editing e;
    auto f = TeskSecureTextField::create();
    f->setKeyword("Password");
    e.hold(f);
    int posts = 0;
    NotifyUnit::addObserverSelectorName(&posts, [&](const Notification&) { ++posts; }, "Password");
    f->replaceText("secret");
    e.window->makeFirstResponder(nullptr);
    EXPECT_EQ(f->lastText(), "secret");
    // Called directly to end the editing a second time with nothing new typed; the text is
    // compared with the remembered one and no post follows.
    f->textDidEndEditing(nullptr);  // same text: no change to announce
    EXPECT_EQ(posts, 1);
    f->replaceText("other");
    e.window->makeFirstResponder(nullptr);
    NotifyUnit::removeObserver(&posts);
    EXPECT_EQ(posts, 2);
    // The field was never made numeric, so no range applies to its text.
    EXPECT_TRUE(e.presenter->alerts().empty());
}

TEST(TeskTextField, ValidateNotificationOnFieldsLoadedFromFile) {
    Editing e;
    auto f = TeskTextField::create();
    // Does what loading from a file would do: the field becomes numeric with unit 2, a limit of
    // four digits and no real bounds until the range is set below.
    f->awakeFromNib();
    EXPECT_TRUE(f->isNumField());
    EXPECT_EQ(f->unitCode(), 2u);
    EXPECT_EQ(f->digitLimit(), 4u);
    EXPECT_EQ(f->maxValue(), DBL_MAX);
    // The lowest double is -DBL_MAX; DBL_MIN would be the smallest positive one.
    EXPECT_EQ(f->minValue(), -DBL_MAX);
    f->setMin(0);
    f->setMax(50);
    std::vector<std::string> order;
    NotifyUnit::addObserverSelectorName(
        &order, [&](const Notification&) { order.push_back("cancel, alerts so far " + std::to_string(e.presenter->alerts().size())); },
        "TEXTFIELD_VALIDATE_CANCEL");
    f->setStringValue("75");
    NotifyUnit::postNotificationName("VALIDATE");
    // 75 is above 50, so the field is clamped, and this is the one case here that sends the cancel
    // notice and the alert.
    EXPECT_EQ(f->stringValue(), "50");
    f->setStringValue("20.4");
    NotifyUnit::postNotificationName("VALIDATE");
    // 20.4 is within the range and is only rewritten in the unit's format, without decimals.
    EXPECT_EQ(f->stringValue(), "20");
    f->setEnabled(false);
    f->setStringValue("99");
    NotifyUnit::postNotificationName("VALIDATE");
    // A disabled field takes no part in validation: 99 stays although the maximum is 50.
    EXPECT_EQ(f->stringValue(), "99");
    NotifyUnit::removeObserver(&order);
    EXPECT_EQ(order, std::vector<std::string>{"cancel, alerts so far 0"});
    EXPECT_EQ(e.presenter->alerts().size(), 1u);
}

TEST(TeskTextField, TextFormats) {
    struct Case {
        const char* name;
        unsigned unit;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"e-mail", 7, "jo.ng+x@mail.example.com", true},
        {"e-mail without at", 7, "jo.example.com", false},
        {"e-mail one-letter local part", 7, "j@example.com", false},
        {"page list as written matches only itself", 9, ",-0123456789", true},
        {"page list range", 9, "1-3,5", false},
        {"ASCII", 8, "Job_1.txt", true},
        {"ASCII with blank", 8, "Job 1", false},
        {"plain text over the limit", 10, "abcdefghijk", false},
        {"empty", 7, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = TeskTextField::create();
        f->setUnit(c.unit);
        f->setDigit(10);
        // Only the length case keeps the limit of 10, which its eleven letters exceed. The others
        // get 64 so that length plays no part; the longest address has 24 characters.
        if (std::string(c.name) != "plain text over the limit") f->setDigit(64);
        EXPECT_EQ(f->isTextFormat(c.text), c.accepted);
    }
}

// A match must cover the text from end to end, so a stray character before or after the digits is
// enough to refuse it.
TEST(Regex, MatchesTheWholeString) {
    EXPECT_TRUE(Regex::matchesWhole("[0-9]+", "123"));
    EXPECT_FALSE(Regex::matchesWhole("[0-9]+", "123a"));
    EXPECT_FALSE(Regex::matchesWhole("[0-9]+", "a123"));
    // The star allows zero characters, so the empty text is a full match.
    EXPECT_TRUE(Regex::matchesWhole("[A-Z0-9a-z._%+-]*", ""));
    // A pattern that does not compile matches nothing and raises no error; isValidPattern tells
    // the two cases apart.
    EXPECT_FALSE(Regex::matchesWhole("([unclosed", "x"));
    EXPECT_FALSE(Regex::isValidPattern("([unclosed"));
    // The letter class has to see whole characters: each of these takes three bytes in UTF-8.
    EXPECT_TRUE(Regex::matchesWhole("\\p{L}+", "日本語"));
}

}  // namespace
}  // namespace halden
