/*
 * Feeds the settings tree from the tab view beside the outline and turns a selected row into a
 * selected tab. Queries without an item are answered from that tab view, queries with an item by
 * its node. The tab view is looked up afresh each time, so nothing but the arming flag is kept
 * between calls.
 */
#include "panes/DataSource.h"

#include "ui/Window.h"

namespace halden {

std::shared_ptr<ui::TabView> DataSource::rootTabView(const ui::OutlineView& outlineView) {
    auto window = outlineView.window();
    // A missing window or content view ends in null, which callers treat as no children.
    if (!window || !window->contentView()) return nullptr;
    for (const auto& sub : window->contentView()->subviews()) {
        if (auto tabs = std::dynamic_pointer_cast<ui::TabView>(sub)) return tabs;
    }
    return nullptr;
}

long DataSource::numberOfChildrenOfItem(ui::OutlineView& outlineView, const ui::OutlineItem& item) {
    if (item) return node(item)->numberOfChildren();
    if (!armed_) {
        armed_ = true;
        return 0;
    }
    auto root = rootTabView(outlineView);
    return root ? root->numberOfTabViewItems() : 0;
}

ui::OutlineItem DataSource::childOfItem(ui::OutlineView& outlineView, long index, const ui::OutlineItem& item) {
    if (item) return node(item)->childAtIndex(index);
    auto root = rootTabView(outlineView);
    if (!root) return nullptr;
    return TabViewItem::setTabViewItemView(root->tabViewItemAtIndex(index), root);
}

bool DataSource::isItemExpandable(ui::OutlineView&, const ui::OutlineItem& item) {
    // No item means the root, which is always expandable.
    return !item || node(item)->numberOfChildren() != TabViewItem::kNoNestedTabView;
}

Value DataSource::objectValueForTableColumnByItem(ui::OutlineView&, ui::TableColumn*, const ui::OutlineItem& item) {
    if (!item) return Value("item Unknown");
    return Value(node(item)->shownTitle());
}

void DataSource::outlineViewSelectionDidChange(ui::OutlineView& outlineView) {
    auto item = outlineView.itemAtRow(outlineView.selectedRow());
    if (!item) return;
    auto selected = node(item);
    selected->selectme();
    // The main child is selected after its parent, and only if there is one.
    if (auto main = selected->childMain()) main->selectme();
}

}  // namespace halden
