// FavoriteItem's name and comment rules, its list order, and the Save Favorite dialog on
// the sample bundle's window description driven as a person would.
#include "favorites/SaveFavoriteWindowController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "favorites/DialogFixture.h"
#include "favorites/FavoriteItem.h"

namespace halden {
namespace {

// Checks the favourite rules at two levels: first FavoriteItem alone, with its name and comment
// checks and its ordering, then the save dialog that applies them. The dialog tests queue their
// steps first and then call the modal function, which reads the starting name and comment from the
// caller's strings and replaces them only on Save. Expected messages are mostly looked up through
// text(), so they follow the current language.
class SaveFavoriteDialogTest : public testing::DialogFixture {};

TEST_F(SaveFavoriteDialogTest, NameAndCommentRules) {
    const std::string invalid = text("Invalid favorite name");
    struct Case {
        const char* name;
        std::optional<std::string> value;
        // The message expected from the check; none means the name is accepted.
        std::optional<std::string> message;
    } cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"plain", "Proof 1", std::nullopt},
        {"27 bytes", std::string(27, 'a'), std::nullopt},
        {"empty", "", invalid},
        {"28 bytes", std::string(28, 'a'), invalid},
        {"blanks and tabs", " \t ", invalid},
        {"slash", "a/b", invalid},
        {"colon", "a:b", invalid},
        {"default name", text("DefaultFavorite"), text("Invalid favorite name2")},
        {"default name and more", text("DefaultFavorite") + " 2", std::nullopt},
    };
    // An absent name passes while an empty one is refused. The limit is 27 bytes, and the default
    // favourite's name is refused only as a whole, with a message of its own: with " 2" added it
    // passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FavoriteItem::checkName(c.value), c.message);
    }
    EXPECT_EQ(FavoriteItem::checkComment(std::string(255, 'c')), std::nullopt);
    EXPECT_EQ(FavoriteItem::checkComment(""), std::nullopt);
    EXPECT_EQ(FavoriteItem::checkComment(std::string(256, 'c')), text("Invalid favorite comment"));

    // Under Japanese the bytes are those of code page 932 and the texts Japanese.
    Language::setPreferredLanguages({"ja"});
    // Texts already looked up in the first language would otherwise still be answered from the
    // cache.
    bundle->clearCaches();
    std::string thirteen, fourteen;
    // The character takes two bytes in code page 932: 13 of them make 26 bytes and fit within 27,
    // while 14 make 28 and do not. Counted in UTF-8, at three bytes each, the 13 would already be
    // 39.
    for (int i = 0; i < 13; ++i) thirteen += "\u3042";
    fourteen = thirteen + "\u3042";
    EXPECT_EQ(FavoriteItem::checkName(thirteen), std::nullopt);
    EXPECT_EQ(FavoriteItem::checkName(fourteen), text("Invalid favorite name"));
    EXPECT_EQ(FavoriteItem::checkName("a\u00a5b"), text("Invalid favorite name"));
    // Shows that the language really changed; without this the comparisons above could pass on the
    // first language's text.
    EXPECT_NE(text("Invalid favorite name"), invalid);
    bundle->clearCaches();
}

TEST_F(SaveFavoriteDialogTest, ListOrderPutsTheFixedRowsFirstThenFollowsThePaths) {
    auto item = [](std::optional<std::string> name, std::optional<std::string> path) {
        FavoriteItem i(name);
        i.setPath(path);
        return i;
    };
    // The fixed rows have no path and are placed second and last here, so the sort has to move
    // them to the front.
    std::vector<FavoriteItem> rows{item("b", "/f/b.pfj"), item(text("DefaultFavorite"), std::nullopt),
                                   item("a", "/f/B.pfj"), item(FavoriteItem::currentSettingName(), std::nullopt)};
    // compare() serves as the "comes before" test that std::sort requires.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.compare(b); });
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.name().value_or("?"));
    EXPECT_EQ(names, (std::vector<std::string>{"<Current Settings>", "Default Settings", "a", "b"}));

    // A setter given none keeps the old value.
    FavoriteItem kept("n");
    // None is not the same as empty here: it leaves "n" in place instead of clearing it.
    kept.setName(std::nullopt);
    EXPECT_EQ(kept.name(), "n");
}

TEST_F(SaveFavoriteDialogTest, SaveRefusesABadNameWithFocusOnItAndAnswersTheValues) {
    std::string name = text("DefaultFavorite"), comment = "old comment";
    presenter->addModalRun({
        [](ui::Window& w) {
            // The default favourite selected in the panel: both fields start empty.
            EXPECT_EQ(field(w, "name")->stringValue(), "");
            EXPECT_EQ(field(w, "comment")->stringValue(), "");
            EXPECT_EQ(w.title(), text("Save Favorite"));
            // The colon makes the name invalid, so Save raises an alert and the dialog goes on to
            // the next step.
            type(w, "name", "a:b");
            type(w, "comment", "c");
            press(w, "Save");
        },
        [](ui::Window& w) {
            // The refused field is being edited again, so the name can be retyped straight away.
            EXPECT_TRUE(field(w, "name")->isEditing());
            type(w, "name", "Proof 1");
            // 255 is the longest comment the check accepts, so this also tries the upper limit
            // through the dialog.
            type(w, "comment", std::string(255, 'c'));
            press(w, "Save");
        },
    });
    ASSERT_TRUE(ShowSaveFavoriteModalDialog(name, comment));
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].messageText, text("Invalid favorite name"));
    EXPECT_TRUE(presenter->alerts()[0].asSheet);
    EXPECT_EQ(name, "Proof 1");
    EXPECT_EQ(comment, std::string(255, 'c'));
}

TEST_F(SaveFavoriteDialogTest, CancelKeepsTheStringsAndAnotherNameIsShown) {
    std::string name = "Mine", comment = "note";
    presenter->addModalRun({[](ui::Window& w) {
        // Unlike the default favourite's name, an ordinary name is offered for editing as it is,
        // together with its comment.
        EXPECT_EQ(field(w, "name")->stringValue(), "Mine");
        EXPECT_EQ(field(w, "comment")->stringValue(), "note");
        EXPECT_EQ(field(w, "name")->placeholderString(), "Up to 27 characters");
        type(w, "name", "Other");
        press(w, "Cancel");
    }});
    EXPECT_FALSE(ShowSaveFavoriteModalDialog(name, comment));
    // "Other" was typed before Cancel, so an unchanged "Mine" shows that the field is not copied
    // back.
    EXPECT_EQ(name, "Mine");
    EXPECT_EQ(comment, "note");
    EXPECT_TRUE(presenter->alerts().empty());
}

}  // namespace
}  // namespace halden
