/*
 * Drives the helpers for pop-up buttons, captions, cells and table columns on real ui objects,
 * with no window needed. Several helpers are also handed a null control, and the answer must then
 * be false, an empty Value or nullptr. The enabling test depends on its order: the controls are
 * greyed first and switched back on through the check box afterwards, so the caption's colour has
 * to be restored and not merely left alone.
 */
#include "Common/Util/ControlHelpers.h"

#include <gtest/gtest.h>

namespace halden {
namespace {

std::shared_ptr<ui::PopUpButton> popUp(std::initializer_list<const char*> titles) {
    auto p = std::make_shared<ui::PopUpButton>();
    for (auto t : titles) p->addItemWithTitle(t);
    return p;
}

TEST(ControlHelpersTest, SelectWithTitleFallsBackOnlyToAnExistingIndex) {
    struct Case {
        const char* name;
        std::optional<std::string> title;
        long fallback;
        // Tells whether the title was found, not whether the selection moved: "Z" with fallback 0
        // selects item 0 and still answers false.
        bool answer;
        long selected;  // starting from item 1 selected
    };
    const Case cases[] = {
        {"title found", "C", 0, true, 2},
        {"unknown title, fallback 0", "Z", 0, false, 0},
        {"unknown title, fallback beyond the items", "Z", 5, false, 1},
        {"unknown title, negative fallback", "Z", -1, false, 1},
        {"absent title", std::nullopt, 0, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = popUp({"A", "B", "C"});
        // Starting from item 1 tells an untouched selection apart from fallback 0. With three
        // items, fallback 5 must leave 1 selected.
        p->selectItemAtIndex(1);
        EXPECT_EQ(selectWithTitle(p, c.title, c.fallback), c.answer);
        EXPECT_EQ(p->indexOfSelectedItem(), c.selected);
    }
    EXPECT_FALSE(selectWithTitle(nullptr, std::string("A"), 0));
}

TEST(ControlHelpersTest, TitleSuffixes) {
    EXPECT_EQ(controlTitleString("Name"), "Name:");
    // One colon goes per call, so "Name::" keeps its first.
    EXPECT_EQ(stringByDeletingControlTitleSuffix("Name::"), "Name:");
    EXPECT_EQ(stringByDeletingControlTitleSuffix("Name"), "Name");
    EXPECT_EQ(stringByDeletingControlTitleSuffix(""), "");
    auto field = ui::TextField::label("");
    setTitleString(field, "Job name");
    EXPECT_EQ(field->stringValue(), "Job name:");
}

TEST(ControlHelpersTest, RepresentedObjectsOfItemsAndCells) {
    auto p = popUp({"A"});
    EXPECT_EQ(representedObjectOfSelectedItem(p), Value());
    p->itemAtIndex(0)->setRepresentedObject(Value("/f/A.pfj"));
    EXPECT_EQ(representedObjectOfSelectedItem(p), Value("/f/A.pfj"));
    // Index -1 clears the selection. Item 0 still holds its path, so the empty Value shows that
    // the lookup goes through the selection.
    p->selectItemAtIndex(-1);
    EXPECT_EQ(representedObjectOfSelectedItem(p), Value());

    auto field = std::make_shared<ui::TextField>();
    EXPECT_EQ(representedObjectForKey(field, "title"), Value());
    // A represented object that is not a Dict counts as having no entry for the key.
    field->cell()->setRepresentedObject(Value("not a dictionary"));
    EXPECT_EQ(representedObjectForKey(field, "title"), Value());
    field->cell()->setRepresentedObject(Value(Dict{{"title", Value("Mail address")}}));
    EXPECT_EQ(representedObjectForKey(field, "title"), Value("Mail address"));
    EXPECT_EQ(representedObjectForKey(nullptr, "title"), Value());
}

TEST(ControlHelpersTest, EnablingGreysCaptionsAndFollowsTheCheckBox) {
    auto caption = ui::TextField::label("Comment:");
    auto field = std::make_shared<ui::TextField>();
    auto button = std::make_shared<ui::Button>(ui::Rect{}, "Delete");
    auto check = ui::Button::checkBox("Secure print");
    // The null at the end must be skipped, as callers may pass a control that does not exist.
    std::vector<std::shared_ptr<ui::Control>> controls = {caption, field, button, nullptr};

    setEnabledConrtols(false, controls);
    EXPECT_FALSE(caption->isEnabled());
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(caption->textColor(), disabledCaptionColor());
    EXPECT_EQ(disabledCaptionColor().name, "disabledControlTextColor");
    EXPECT_EQ(field->textColor(), std::nullopt) << "editable fields keep their colour";

    check->setState(ui::kOnState);
    EXPECT_TRUE(setEnabledConrtolsByCheckBox(check, controls));
    EXPECT_TRUE(caption->isEnabled());
    EXPECT_EQ(caption->textColor(), ui::Color::controlText());
    // The state stays on here; only the enabled flag changes, and that alone must switch the
    // controls off.
    check->setEnabled(false);
    EXPECT_FALSE(setEnabledConrtolsByCheckBox(check, controls)) << "a disabled check box counts as off";
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(isOnAndEnabled(nullptr));
}

TEST(ControlHelpersTest, BrowserCellGoesIntoTheNamedColumn) {
    auto table = std::make_shared<ui::TableView>();
    table->addTableColumn(std::make_shared<ui::TableColumn>("name"));
    // The helper answers the very cell it installed, so the column's data cell is compared by
    // identity below.
    auto cell = setBrowserCellToColumn(table, "name");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isLeaf());
    EXPECT_TRUE(cell->wraps());
    EXPECT_EQ(table->tableColumnWithIdentifier("name")->dataCell(), cell);
    EXPECT_EQ(setBrowserCellToColumn(table, "comment"), nullptr);
    EXPECT_EQ(setBrowserCellToColumn(nullptr, "name"), nullptr);
}

}  // namespace
}  // namespace halden
