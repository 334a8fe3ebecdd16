// The Detailed Settings tree over nested tab views, driven through an outline view the
// way the dialog shows it: hidden main tabs, flattened "TabNotSupport" tabs, leaves, and
// the tab selection that selecting a row makes (and that building the tree leaves alone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panes/DataSource.h"
#include "panes/TabViewItem.h"
#include "ui/OutlineView.h"
#include "ui/TabView.h"
#include "ui/Window.h"

namespace halden {
namespace {

std::shared_ptr<ui::TabViewItem> tab(const std::string& identifier, const std::string& label,
                                     std::shared_ptr<ui::View> content = std::make_shared<ui::View>()) {
    auto item = std::make_shared<ui::TabViewItem>(identifier);
    item->setLabel(label);
    item->setView(std::move(content));
    return item;
}

std::shared_ptr<ui::TabView> tabs(const std::vector<std::shared_ptr<ui::TabViewItem>>& items) {
    auto view = std::make_shared<ui::TabView>(ui::Rect{{0, 0}, {300, 200}});
    for (const auto& item : items) view->addTabViewItem(item);
    return view;
}

// A tab's content holding a nested tab view of the given tabs.
std::shared_ptr<ui::View> holding(const std::shared_ptr<ui::TabView>& nested) {
    auto content = std::make_shared<ui::View>();
    content->addSubview(nested);
    return content;
}

// Panes: "Alpha" with its own content on a "parent_main" tab beside "One" and "Two";
// "Beta" whose "TabNotSupport" tab holds N1 to N3, beside "Other"; "Gamma" with no
// nested tabs; and a pane whose nested tab view has its focus ring off (not a level).
class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        alphaTabs = tabs({tab("parent_main", "Alpha main"), tab("one", "One"), tab("two", "Two")});
        nTabs = tabs({tab("n1", "N1"), tab("n2", "N2"), tab("n3", "N3")});
        betaTabs = tabs({tab("TabNotSupport", "Group", holding(nTabs)), tab("other", "Other")});
        auto plain = tabs({tab("x", "X")});
        plain->setFocusRingType(ui::FocusRingType::None);
        root = tabs({tab("alpha", "Alpha", holding(alphaTabs)), tab("beta", "Beta", holding(betaTabs)),
                     tab("gamma", "Gamma"), tab("delta", "Delta", holding(plain))});
        window = std::make_shared<ui::Window>(ui::Rect{{0, 0}, {600, 400}});
        outline = std::make_shared<ui::OutlineView>(ui::Rect{{0, 0}, {190, 400}});
        outline->addTableColumn(std::make_shared<ui::TableColumn>("name"));
        window->contentView()->addSubview(outline);
        window->contentView()->addSubview(root);
        dataSource = std::make_shared<DataSource>();
        outline->setOutlineDataSource(dataSource);
        outline->setOutlineDelegate(dataSource);
        outline->reloadData();  // arms the data source
        outline->reloadData();
    }

    // The shown rows, indented by level, with "+" on expandable ones.
    std::string rows() {
        std::string out;
        for (long r = 0; r < outline->numberOfRows(); ++r) {
            auto item = outline->itemAtRow(r);
            out += std::string(static_cast<std::size_t>(outline->levelForRow(r)) * 2, ' ');
            out += outline->objectValueForColumnRow(outline->tableColumns()[0].get(), r).stringValue();
            out += outline->isExpandable(item) ? "+\n" : "\n";
        }
        return out;
    }
    long rowTitled(const std::string& title) {
        for (long r = 0; r < outline->numberOfRows(); ++r) {
            if (outline->objectValueForColumnRow(outline->tableColumns()[0].get(), r).stringValue() == title) return r;
        }
        return -1;
    }
    static std::string selected(const std::shared_ptr<ui::TabView>& view) {
        return view->selectedTabViewItem()->label();
    }

    std::shared_ptr<ui::TabView> alphaTabs, betaTabs, nTabs, root;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::OutlineView> outline;
    std::shared_ptr<DataSource> dataSource;
};

TEST_F(TreeFixture, NestedTabsBecomeTheTreeWithMainTabsHiddenAndUnsupportedTabsFlattened) {
    EXPECT_EQ(rows(), "Alpha+\nBeta+\nGamma\nDelta\n");
    outline->expandItem(outline->itemAtRow(rowTitled("Alpha")));
    outline->expandItem(outline->itemAtRow(rowTitled("Beta")));
    EXPECT_EQ(rows(),
              "Alpha+\n  One\n  Two\n"
              "Beta+\n  N1\n  N2\n  N3\n  Other\n"
              "Gamma\nDelta\n");
    // Walking the tree leaves every selection as it was, and hides the nested tabs.
    EXPECT_EQ(selected(root), "Alpha");
    EXPECT_EQ(selected(betaTabs), "Group");
    EXPECT_EQ(selected(nTabs), "N1");
    EXPECT_EQ(betaTabs->tabViewType(), ui::TabViewType::NoTabsNoBorder);
}

TEST_F(TreeFixture, SelectingARowShowsItsTab) {
    outline->expandItem(outline->itemAtRow(rowTitled("Alpha")));
    outline->expandItem(outline->itemAtRow(rowTitled("Beta")));

    // A flattened leaf shows its own nested tab.
    ASSERT_TRUE(outline->clickRow(rowTitled("N2")));
    EXPECT_EQ(selected(root), "Beta");
    EXPECT_EQ(selected(betaTabs), "Group");
    EXPECT_EQ(selected(nTabs), "N2");

    ASSERT_TRUE(outline->clickRow(rowTitled("Two")));
    EXPECT_EQ(selected(root), "Alpha");
    EXPECT_EQ(selected(alphaTabs), "Two");

    // A pane with a main tab shows that tab when it is selected itself.
    ASSERT_TRUE(outline->clickRow(rowTitled("Alpha")));
    EXPECT_EQ(selected(alphaTabs), "Alpha main");

    ASSERT_TRUE(outline->clickRow(rowTitled("Gamma")));
    EXPECT_EQ(selected(root), "Gamma");
}

TEST(TabViewItemTree, NodesOutsideATreeAnswerAsLeaves) {
    DataSource source;
    ui::OutlineView lone;
    EXPECT_EQ(source.objectValueForTableColumnByItem(lone, nullptr, nullptr), Value("item Unknown"));
    EXPECT_EQ(source.numberOfChildrenOfItem(lone, nullptr), 0);  // arming
    EXPECT_EQ(source.numberOfChildrenOfItem(lone, nullptr), 0);  // no window, no pane area
    auto empty = tabs({tab("a", "A", holding(tabs({})))});
    auto node = TabViewItem::setTabViewItemView(empty->tabViewItemAtIndex(0), empty);
    EXPECT_EQ(node->numberOfChildren(), 0);  // a nested tab view without tabs
    EXPECT_EQ(node->childAtIndex(0), nullptr);
}

}  // namespace
}  // namespace halden
