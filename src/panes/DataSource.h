// DataSource: the outline data source and delegate of the Detailed Settings tree. Its
// root items are nodes for the tabs of the pane area (the tab view among the subviews of
// the window content that holds the outline, found on each query); deeper items are the
// nodes' shown children (TabViewItem). Selecting an item selects its tab, then its main
// child's tab.
//
// The very first root query answers 0 and only arms the data source (the pane area is
// found from the second query on, as the dialog's set-up expects).
#pragma once

#include <memory>

#include "panes/TabViewItem.h"
#include "ui/OutlineView.h"

namespace halden {

class DataSource : public ui::OutlineViewDataSource, public ui::OutlineViewDelegate {
public:
    long numberOfChildrenOfItem(ui::OutlineView& outlineView, const ui::OutlineItem& item) override;
    ui::OutlineItem childOfItem(ui::OutlineView& outlineView, long index, const ui::OutlineItem& item) override;
    bool isItemExpandable(ui::OutlineView& outlineView, const ui::OutlineItem& item) override;
    // The subtitle when set, else the title; "item Unknown" for no item.
    Value objectValueForTableColumnByItem(ui::OutlineView& outlineView, ui::TableColumn* column,
                                          const ui::OutlineItem& item) override;
    bool shouldSelectItem(ui::OutlineView&, const ui::OutlineItem&) override { return true; }
    bool selectionShouldChangeInOutlineView(ui::OutlineView&) override { return true; }
    bool shouldEditTableColumnItem(ui::OutlineView&, ui::TableColumn*, const ui::OutlineItem&) override {
        return false;
    }
    void didClickTableColumn(ui::OutlineView&, ui::TableColumn*) override {}
    void outlineViewSelectionDidChange(ui::OutlineView& outlineView) override;

    // The pane area the root items stand for: the first tab view among the subviews of
    // the outline's window content; null when there is none.
    static std::shared_ptr<ui::TabView> rootTabView(const ui::OutlineView& outlineView);
    static TabViewItem::Ptr node(const ui::OutlineItem& item) { return std::static_pointer_cast<TabViewItem>(item); }

private:
    bool armed_ = false;
};

}  // namespace halden
