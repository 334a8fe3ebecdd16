/*
 * Adds, selects and removes tabs and checks which item's view hangs in the view tree. The tab view
 * moves views in and out of its subviews as the selection changes, so an unselected item keeps its
 * view but that view has no superview. Clicks ask the delegate first; selection by code does not,
 * though the delegate is told of both.
 */
#include "ui/TabView.h"

#include <gtest/gtest.h>

namespace halden::ui {
namespace {

// Gives the item a view of its own, which the tests need to see which one is in the tree.
std::shared_ptr<TabViewItem> tab(const char* id) {
    auto item = std::make_shared<TabViewItem>(id);
    item->setLabel(std::string(id) + " label");
    item->setView(std::make_shared<View>(Rect{0, 0, 10, 10}));
    return item;
}

TEST(TabViewTest, OnlyTheSelectedItemsViewIsInTheTree) {
    auto tabs = std::make_shared<TabView>(Rect{0, 0, 100, 80});
    auto a = tab("Page"), b = tab("Finishing"), c = tab("Color");
    tabs->addTabViewItem(a);
    tabs->addTabViewItem(b);
    tabs->addTabViewItem(c);
    EXPECT_EQ(tabs->selectedTabViewItem(), a) << "the first item added is selected";
    // Three items were added, yet only the selected one's view is a subview.
    EXPECT_EQ(tabs->subviews(), (std::vector<std::shared_ptr<View>>{a->view()}));

    tabs->selectTabViewItemWithIdentifier("Color");
    EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);
    EXPECT_EQ(c->view()->superview(), tabs);
    EXPECT_EQ(a->view()->superview(), nullptr);
    // An unknown identifier changes nothing, so Color stays selected.
    tabs->selectTabViewItemWithIdentifier("none");
    EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);

    tabs->removeTabViewItem(c);
    EXPECT_EQ(tabs->selectedTabViewItem(), a) << "removing the selected item selects the first";
    // The removed item also loses its link back to the tab view.
    EXPECT_EQ(c->tabView(), nullptr);
    EXPECT_EQ(tabs->subviews().size(), 1u);
}

TEST(TabViewTest, DelegateMayRefuseAPersonsChoice) {
    struct OnlyPage : TabViewDelegate {
        std::vector<std::string> selected;
        bool tabViewShouldSelectTabViewItem(TabView&, TabViewItem& item) override { return item.identifier() == "Page"; }
        void tabViewDidSelectTabViewItem(TabView&, TabViewItem& item) override { selected.push_back(item.identifier()); }
    };
    auto delegate = std::make_shared<OnlyPage>();
    auto tabs = std::make_shared<TabView>();
    // Finishing is selected as soon as it is added. The delegate is not set yet, so this selection
    // is missing from its list.
    tabs->addTabViewItem(tab("Finishing"));
    tabs->addTabViewItem(tab("Page"));
    tabs->setDelegate(delegate);
    EXPECT_TRUE(tabs->clickTabViewItemAtIndex(1));
    EXPECT_FALSE(tabs->clickTabViewItemAtIndex(0));
    tabs->selectTabViewItemAtIndex(0);  // code is not asked
    // The refused click left no entry; the accepted click and the call from code did.
    EXPECT_EQ(delegate->selected, (std::vector<std::string>{"Page", "Finishing"}));
}

}  // namespace
}  // namespace halden::ui
