// The length-limited, escaping and validating text formatters and the required fields,
// driven as a person types into a field of a visible window.
#include <gtest/gtest.h>

#include "Common/Util/AttachFormatter.h"
#include "Common/Util/RequiredTextField.h"
#include "Common/Util/ValidationFormatter.h"
#include "PDE/LocalizedStringInPde.h"
#include "platform/Language.h"
#include "ui/Presenter.h"
#include "ui/Window.h"

using namespace halden;
using ui::ScriptedPresenter;

namespace {

// A visible window holding one text field titled "Name", under a scripted presenter.
class FieldFixture : public ::testing::Test {
protected:
    // The presenter goes in before the window exists, so that alerts and beeps are recorded from
    // the start instead of reaching the screen.
    void SetUp() override {
        presenter = std::make_shared<ScriptedPresenter>();
        // The application object is shared by the tests, so the presenter it had is kept for
        // TearDown to put back.
        previous = ui::Application::shared().setPresenter(presenter);
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 300, 100});
        window->setTitle("Dialog");
        window->setContentView(std::make_shared<ui::View>(ui::Rect{0, 0, 300, 100}));
        field = makeField<ui::TextField>();
        window->orderFront();
    }
    void TearDown() override {
        ui::Application::shared().setPresenter(previous);
        Language::setPreferredLanguages({});
    }
    template <class F>
    std::shared_ptr<F> makeField() {
        auto f = std::make_shared<F>(ui::Rect{10, 10, 200, 22});
        // Messages take the field's name from this "title" entry, as in "at least 4 characters for
        // Name."
        f->cell()->setRepresentedObject(Value(Dict{{"title", "Name"}}));
        window->contentView()->addSubview(f);
        return f;
    }
    // Ends editing as a click elsewhere would; answers whether the focus left.
    bool leave() { return window->makeFirstResponder(nullptr); }
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> out;
        for (auto& a : presenter->alerts()) out.push_back(a.messageText);
        return out;
    }

    std::shared_ptr<ScriptedPresenter> presenter;
    std::shared_ptr<ui::Presenter> previous;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TextField> field;
};

// Thirteen kana, which take 26 bytes in the Japanese encoding; one ASCII letter more makes 27.
const std::string kThirteen = "あいうえおかきくけこさしす";

}  // namespace

TEST_F(FieldFixture, ByteLimitCountsTheLocalEncoding) {
    Language::setPreferredLanguages({"ja"});
    MaxBytesFormatter::setMaxBytesFormatterMaxBytes(field, 27);
    for (const char* ch : {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す", "a"}) {
        // Typing one character at a time has every intermediate text checked against the limit, as
        // with a real keyboard.
        ASSERT_TRUE(field->typeText(ch));
    }
    EXPECT_EQ(field->stringValue(), kThirteen + "a");
    EXPECT_EQ(presenter->beepCount(), 0);
    field->typeText("せ");  // 29 bytes: refused
    EXPECT_EQ(field->stringValue(), kThirteen + "a");
    // Value and live editor are both compared, since a refused character must vanish from the
    // screen as well as from the stored text.
    EXPECT_EQ(field->currentEditor()->string(), kThirteen + "a");
    EXPECT_EQ(presenter->beepCount(), 1);
}

TEST_F(FieldFixture, LengthLimitCountsCharacters) {
    Language::setPreferredLanguages({"ja"});
    MaxLengthFormatter::setMaxLengthFormatterMaxLength(field, 27);
    // 13 + 13 + 1 = 27 characters, but 54 bytes in the Japanese encoding, so a limit that counted
    // bytes would refuse this.
    std::string twentySeven = kThirteen + kThirteen + "ん";
    field->typeText(twentySeven);
    EXPECT_EQ(field->stringValue(), twentySeven);
    field->typeText("x");
    EXPECT_EQ(field->stringValue(), twentySeven);
    EXPECT_EQ(presenter->beepCount(), 1);
}

TEST_F(FieldFixture, RefusedCharactersPutTheLastTextBack) {
    struct Case {
        const char* name;
        std::optional<std::string> allowed;
        bool controlsEnabled;
        std::string paste;
        bool accepted;
    } cases[] = {
        {"tab refused", std::nullopt, false, "a\tb", false},
        {"line feed refused", std::nullopt, false, "a\nb", false},
        {"controls enabled", std::nullopt, true, "a\tb\n", true},
        {"digits only: letter", "0123456789", false, "a", false},
        {"digits only: paste with a letter", "0123456789", false, "12a", false},
        {"digits only: digits", "0123456789", false, "12", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own field, so no formatter or text carries over from the one before.
        auto f = makeField<ui::TextField>();
        std::shared_ptr<LimitedTextFormatter> formatter;
        if (c.allowed) {
            formatter = MaxBytesFormatterWithCharacterSet::setMaxBytesFormatterMaxBytesWithCharacterSet(f, 20, *c.allowed);
        } else {
            formatter = MaxBytesFormatter::setMaxBytesFormatterMaxBytes(f, 20);
        }
        formatter->setControlCharactersEnabled(c.controlsEnabled);
        // A digit passes in every case and gives the formatter an accepted text to go back to.
        f->typeText("9");
        int beeps = presenter->beepCount();
        // A paste is one edit and is accepted or refused as a whole: after "12a" the field holds
        // "9", not "912".
        f->typeText(c.paste);
        EXPECT_EQ(f->stringValue(), c.accepted ? "9" + c.paste : "9");
        // The count runs on across the cases, so it is compared with the value taken just before
        // the paste.
        EXPECT_EQ(presenter->beepCount(), beeps + (c.accepted ? 0 : 1));
        f->abortEditing();
    }
}

TEST_F(FieldFixture, MinimumIsCheckedWhenEditingEnds) {
    MaxLengthFormatter::setLengthFormatterMinMax(field, 4, 10);
    field->typeText("ab");
    // Two characters are allowed while typing, since a longer text has to pass through them; the
    // minimum of 4 holds the focus only on leaving.
    EXPECT_FALSE(leave());
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Please specify at least 4 characters for Name."}));
    EXPECT_TRUE(presenter->alerts()[0].asSheet);
    // Empty text may leave although it is shorter than 4: the minimum applies to text that was
    // entered and does not make the field required.
    field->replaceText("");
    EXPECT_TRUE(leave());
    EXPECT_FALSE(field->isEditing());
}

TEST_F(FieldFixture, EscapeRulesStoreEscapedTextAndShowItPlain) {
    // The limit is put in for %d, and the one format serves both placeholder and tool tip.
    attachMaxBytesFormatterWithEscape(field, 64, std::string("Max %d chars"), std::nullopt);
    EXPECT_EQ(field->placeholderString(), "Max 64 chars");
    EXPECT_EQ(field->toolTip(), "Max 64 chars");
    field->typeText("say \"hi\"");
    // The object value is the stored form, with a backslash before each quote, while the person
    // goes on seeing the plain quotes.
    EXPECT_EQ(field->objectValue(), Value("say \\\"hi\\\""));
    field->abortEditing();

    struct Case {
        const char* language;
        std::string stored;
        std::string shown;
    } cases[] = {
        {"ja", "\\\\", "\u00A5"}, {"en", "\\\\", "\\"}, {"en", "a\\nb", "a\nb"}, {"ja", "\\\"", "\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.stored);
        // Set before the rules are attached, because the same stored pair of backslashes is shown
        // as a yen sign in Japanese and as a backslash in English.
        Language::setPreferredLanguages({c.language});
        // A new converter for each case keeps rules attached under another language out of the
        // table, where the first match wins.
        StringEscapeConverter converter;
        attachEscapeRule(converter);
        EXPECT_EQ(converter.unEscape(c.stored), c.shown);
        EXPECT_EQ(converter.escape(c.shown), c.stored);
    }
    StringEscapeConverter converter;
    // With false, both U+2028 and the line feed are escaped to the same \n, so this form cannot
    // tell them apart when read back.
    attachEscapeRule(converter, false);
    EXPECT_EQ(converter.escape("line\u2028sep\n"), "line\\nsep\\n");
}

TEST(PageRange, Grammar) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"1-3,5", true}, {"1 - 3", true}, {"7", true}, {"-5", true}, {"5-", true}, {"", true}, {"  ", true},
        {"1,,3", true}, {"2\n4", true}, {"0", false}, {"3-1", false}, {"1-2-3", false}, {"-", false},
        {"a", false}, {"+5", false}, {"1,a", false}, {",", false},
        {"2147483647", true}, {"2147483648", false}, {"1-99999999999999999999999", true},
        {"99999999999999999999999", false}, {"99999999999999999999999-1", false}, {"0-5", false},
        {"1,0", false}, {"3000000000,2", true},
        // Line feeds separate items, other white space is dropped.
        {"3\n-1", true}, {"3 -\n1", true}, {"\n", true}, {" \n\t", true}, {"3\n\n-", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An open end takes the bound, so "-5" means 1 to 5. An upper end past the bound is
        // tolerated in "1-999...", while a single page past it fails alone and passes beside a
        // usable one, as in "3000000000,2". "3\n-1" passes as the items "3" and "-1", although
        // "3-1" runs backwards and fails.
        EXPECT_EQ(PageRangeFormatter::isValidPageRangeWithMinMax(c.text, 1, 2147483647), c.valid);
    }
    EXPECT_FALSE(PageRangeFormatter::isValidPageRangeWithMinMax("1-3", 5, 10));  // below the bounds
    EXPECT_TRUE(PageRangeFormatter::isValidPageRangeWithMinMax("-7", 5, 10));   // 5..7
    EXPECT_TRUE(PageRangeFormatter::isValidPageRangeWithMinMax("6\n8", 5, 10));  // pages 6 and 8, not 68
}

TEST(MailAddressList, Rule) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"a", true}, {"x; y", true}, {";,", false}, {"   ", false}, {"", false}, {" ;a@b.c,", true},
        {std::string(128, ';') + "late@b.c", false},  // only the first 128 bytes count
        {std::string(127, ' ') + "ab", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        // One character that is neither separator nor space is enough; no "@" is asked for. With
        // 127 spaces the "a" is byte 128 and still counts, while 128 semicolons push the address
        // out of reach.
        EXPECT_EQ(MailAddressFormatter::isValidAddressList(c.text), c.valid);
    }
}

TEST_F(FieldFixture, ValidationMessageKeepsTheFieldUntilTheTextIsValid) {
    // The template argument picks the formatter class that the shared setter creates and attaches.
    // The characters of "3-1" are all allowed, so typing succeeds and the range is judged only
    // when editing ends.
    PageRangeFormatter::setValidationFormatterMaxBytesWithCharacterSetMessageString<PageRangeFormatter>(
        field, 64, std::string("0123456789-, "), std::string("Enter valid page ranges."));
    field->typeText("3-1");
    EXPECT_FALSE(leave());
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Enter valid page ranges."}));
    field->replaceText("1-3");
    EXPECT_TRUE(leave());
    // A window that is not on screen never holds the focus back.
    window->orderOut();
    field->typeText("0");
    EXPECT_TRUE(leave());
    // Still the one alert from "3-1": leaving the hidden window raised no second one.
    EXPECT_EQ(presenter->alerts().size(), 1u);
}

namespace {

// Lets the window hand out the editor belonging to a required field, which is what the comparison
// with fieldEditor() below relies on.
struct RequiredFieldEditors : ui::WindowDelegate {
    std::shared_ptr<ui::TextView> windowWillReturnFieldEditorToObject(ui::Window&,
                                                                      const std::shared_ptr<ui::View>& object) override {
        return requiredFieldEditorFor(object);
    }
};

}  // namespace

TEST_F(FieldFixture, RequiredFieldsRefuseToLoseTheFocusWhileEmpty) {
    auto delegate = std::make_shared<RequiredFieldEditors>();
    // Set before either field begins editing, so that the editor they get is the one the delegate
    // returns.
    window->setDelegate(delegate);
    auto name = makeField<NoEmptyTextField>();
    auto mail = makeField<MailAddressTextField>();

    // Editing is started without typing, since the refusal has to work for a field in which
    // nothing was ever entered.
    ASSERT_TRUE(name->beginEditing());
    EXPECT_EQ(name->currentEditor(), name->fieldEditor());
    EXPECT_FALSE(leave());
    name->typeText("x");
    EXPECT_TRUE(leave());

    ASSERT_TRUE(mail->beginEditing());
    EXPECT_FALSE(leave());
    // Both fields carry the title "Name", but only the first message uses it; the mail field has a
    // wording of its own.
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Enter the Name.", "Enter a valid E-mail address."}));

    // The mail field is still empty here, so it is the hidden window alone that lets the focus go.
    window->orderOut();
    EXPECT_TRUE(leave());
}

TEST_F(FieldFixture, MessagesComeFromThePlugInStringsInTheHostLanguage) {
    // Uses the real resource folder from the source tree, so the test fails if a string is missing
    // or reworded there.
    SetNSBundleForLocalizedString(Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin"));
    Language::setPreferredLanguages({"ja"});
    attachMaxLengthFormatter(field, 30, BSLocalizedString("Placeholder Max chars"), std::nullopt);
    EXPECT_EQ(field->placeholderString(), "30文字まで");
    MaxLengthFormatter::setLengthFormatterMinMax(field, 4, 10);
    field->typeText("ab");
    EXPECT_FALSE(leave());
    // The minimum and the field's title are both put into the Japanese text, where the title comes
    // first and the number after it.
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Nameには4文字以上を指定してください。"}));
    // TearDown restores the presenter and the language but not this bundle, so it has to be reset
    // here to keep later tests on the default texts.
    SetNSBundleForLocalizedString(nullptr);
}
