/*
 * Builds pop-up menus from titles and follows the selected index while items come, go and are
 * chosen. Two ways of selecting are kept apart: the select methods act for code and may pick a
 * disabled item, while the choose methods act for a person, obey the enabled rules and send the
 * action. With nothing selected the index is -1 and the title is empty.
 */
#include "ui/PopUpButton.h"

#include <gtest/gtest.h>

#include "ui/Control.h"

namespace halden::ui {
namespace {

std::shared_ptr<PopUpButton> popUp(std::initializer_list<const char*> titles) {
    auto p = std::make_shared<PopUpButton>(Rect{0, 0, 200, 24});
    for (auto t : titles) p->addItemWithTitle(t);
    return p;
}

TEST(PopUpButtonTest, SelectionFollowsItemsAsTheyAreInsertedAndRemoved) {
    struct Case {
        const char* name;
        std::function<void(PopUpButton&)> change;
        long selected;
        const char* title;
    };
    // The selection belongs to an item, not to a position. With B selected at 1, inserting X at 0
    // gives X, A, B, C and index 2. With C selected at 2, adding A again moves A to the end,
    // giving B, C, A and index 1.
    const Case cases[] = {
        {"first item added is selected", [](PopUpButton&) {}, 0, "A"},
        {"insert above keeps the item", [](PopUpButton& p) { p.selectItemAtIndex(1); p.insertItemWithTitle("X", 0); }, 2, "B"},
        {"remove above keeps the item", [](PopUpButton& p) { p.selectItemAtIndex(2); p.removeItemAtIndex(0); }, 1, "C"},
        {"remove selected selects first", [](PopUpButton& p) { p.selectItemAtIndex(1); p.removeItemAtIndex(1); }, 0, "A"},
        {"remove all selects none", [](PopUpButton& p) { p.removeAllItems(); }, -1, ""},
        {"index out of range selects none", [](PopUpButton& p) { p.selectItemAtIndex(7); }, -1, ""},
        {"unknown title keeps selection", [](PopUpButton& p) { p.selectItemAtIndex(2); EXPECT_FALSE(p.selectItemWithTitle("Z")); }, 2, "C"},
        {"same title added again replaces the item at the end", [](PopUpButton& p) { p.selectItemAtIndex(2); p.addItemWithTitle("A"); EXPECT_EQ(p.itemTitles(), (std::vector<std::string>{"B", "C", "A"})); }, 1, "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pop-up per case keeps one change from affecting the next.
        auto p = popUp({"A", "B", "C"});
        c.change(*p);
        EXPECT_EQ(p->indexOfSelectedItem(), c.selected);
        EXPECT_EQ(p->titleOfSelectedItem(), c.title);
        // The control's object value is the selected index, -1 included.
        EXPECT_EQ(p->objectValue().intValue(), c.selected);
    }
}

TEST(PopUpButtonTest, PersonCannotChooseSeparatorsOrDisabledItemsWithoutAutoenabling) {
    struct Recorder : ActionTarget {
        int calls = 0;
        Recorder() { registerAction("chosen:", [this](const std::shared_ptr<Control>&) { ++calls; }); }
    };
    auto target = std::make_shared<Recorder>();
    auto p = popUp({"A", "B"});
    // The separator takes an index of its own, so the items are A 0, B 1, separator 2 and C 3.
    p->addSeparator();
    p->addItemWithTitle("C");
    p->itemAtIndex(1)->setEnabled(false);
    p->setTarget(target);
    p->setAction("chosen:");

    EXPECT_FALSE(p->chooseItemAtIndex(2)) << "separator";
    EXPECT_TRUE(p->chooseItemAtIndex(1)) << "autoenabling ignores the item's flag";
    // From here the item's own enabled flag counts, so B is refused where it was accepted a moment
    // ago.
    p->setAutoenablesItems(false);
    EXPECT_FALSE(p->chooseItemAtIndex(1));
    EXPECT_TRUE(p->chooseItemWithTitle("C"));
    EXPECT_EQ(p->indexOfSelectedItem(), 3);
    p->setEnabled(false);
    // Disabling the whole control refuses an item that is itself enabled.
    EXPECT_FALSE(p->chooseItemAtIndex(0));
    // Only the two accepted choices, B and then C, sent the action.
    EXPECT_EQ(target->calls, 2);
    // Programmatic selection may pick a disabled item.
    p->selectItemAtIndex(1);
    EXPECT_EQ(p->titleOfSelectedItem(), "B");
}

TEST(PopUpButtonTest, SearchesByTagAndRepresentedObjectAndDump) {
    auto p = popUp({"Tabs", "Tree"});
    p->itemAtIndex(0)->setTag(1);
    p->itemAtIndex(1)->setTag(2);
    p->itemAtIndex(1)->setRepresentedObject(Value("/favs/Proof.pfj"));
    EXPECT_EQ(p->indexOfItemWithTag(2), 1);
    EXPECT_EQ(p->indexOfItemWithRepresentedObject(Value("/favs/Proof.pfj")), 1);
    // An empty value finds nothing, although the first item has no represented object.
    EXPECT_EQ(p->indexOfItemWithRepresentedObject(Value()), -1);
    EXPECT_TRUE(p->selectItemWithRepresentedObject(Value("/favs/Proof.pfj")));
    // Going back to the first item lets the dump below prove that the search by tag moved the
    // selection to 1.
    p->selectItemAtIndex(0);
    EXPECT_FALSE(p->selectItemWithRepresentedObject(Value("/favs/Other.pfj")));
    EXPECT_TRUE(p->selectItemWithTag(2));
    p->addSeparator();
    EXPECT_EQ(p->dumpTree(),
              "PopUpButton (0, 0, 200, 24) selected=1\n"
              "  item \"Tabs\" tag=1\n"
              "  item \"Tree\" tag=2 object=\"/favs/Proof.pfj\"\n"
              "  ---\n");
}

}  // namespace
}  // namespace halden::ui
