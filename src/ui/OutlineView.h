// Outline views: a table view whose rows are the shown items of a tree served by a data
// source. Items are whatever the data source hands out (OutlineItem, compared by
// identity); the root is the null item. An item's children are shown while it is
// expanded; the view holds the items it was given until they leave it.
//
// Expanding an item that is not shown (its parent is collapsed) only marks it, so its
// children appear when its parent opens. reloadData asks the whole tree again; shown
// items that the data source hands out again keep their expanded state.
#pragma once

#include <memory>
#include <vector>

#include "ui/TableView.h"

namespace halden::ui {

class OutlineView;
using OutlineItem = std::shared_ptr<void>;

class OutlineViewDataSource {
public:
    virtual ~OutlineViewDataSource() = default;
    virtual long numberOfChildrenOfItem(OutlineView& outlineView, const OutlineItem& item) = 0;
    virtual OutlineItem childOfItem(OutlineView& outlineView, long index, const OutlineItem& item) = 0;
    virtual bool isItemExpandable(OutlineView& outlineView, const OutlineItem& item) = 0;
    virtual Value objectValueForTableColumnByItem(OutlineView& outlineView, TableColumn* column,
                                                  const OutlineItem& item) = 0;
};

class OutlineViewDelegate {
public:
    virtual ~OutlineViewDelegate() = default;
    virtual bool shouldSelectItem(OutlineView& outlineView, const OutlineItem& item);
    virtual bool selectionShouldChangeInOutlineView(OutlineView& outlineView);
    virtual bool shouldEditTableColumnItem(OutlineView& outlineView, TableColumn* column, const OutlineItem& item);
    virtual void didClickTableColumn(OutlineView& outlineView, TableColumn* column);
    virtual void outlineViewSelectionDidChange(OutlineView& outlineView);
};

class OutlineView : public TableView {
public:
    explicit OutlineView(Rect frame = {}) : TableView(frame) {}
    std::string className() const override { return "OutlineView"; }

    std::shared_ptr<OutlineViewDataSource> outlineDataSource() const { return dataSource_.lock(); }
    void setOutlineDataSource(const std::shared_ptr<OutlineViewDataSource>& ds) { dataSource_ = ds; }
    std::shared_ptr<OutlineViewDelegate> outlineDelegate() const { return delegate_.lock(); }
    void setOutlineDelegate(const std::shared_ptr<OutlineViewDelegate>& d) { delegate_ = d; }

    void reloadData() override;
    // Asks the item's children again when reloadChildren and the item is expanded.
    void reloadItem(const OutlineItem& item, bool reloadChildren = false);
    void expandItem(const OutlineItem& item, bool expandChildren = false);
    void collapseItem(const OutlineItem& item, bool collapseChildren = false);
    bool isItemExpanded(const OutlineItem& item) const;
    bool isExpandable(const OutlineItem& item);

    OutlineItem itemAtRow(long row) const;
    long rowForItem(const OutlineItem& item) const;
    long levelForRow(long row) const;
    long levelForItem(const OutlineItem& item) const { return levelForRow(rowForItem(item)); }
    OutlineItem parentForItem(const OutlineItem& item) const;

    double indentationPerLevel() const { return indentation_; }
    void setIndentationPerLevel(double v) { indentation_ = v; }
    // The column that shows the tree (the first column unless set).
    std::shared_ptr<TableColumn> outlineTableColumn() const;
    void setOutlineTableColumn(std::shared_ptr<TableColumn> column) { outlineColumn_ = std::move(column); }

    Value objectValueForColumnRow(TableColumn* column, long row) override;

protected:
    long countRows() override { return static_cast<long>(rows_.size()); }
    bool selectionShouldChange() override;
    bool shouldSelectRow(long row) override;
    void selectionDidChange() override;
    std::string describeRow(long row) const override;

private:
    struct Row {
        OutlineItem item;
        long level;
    };
    // Appends the shown subtree below item (its children, recursively when expanded).
    void collectChildren(const OutlineItem& item, long level, std::vector<Row>& out);
    void markExpanded(const OutlineItem& item, bool expanded);
    void rowsChanged();

    std::weak_ptr<OutlineViewDataSource> dataSource_;
    std::weak_ptr<OutlineViewDelegate> delegate_;
    std::vector<Row> rows_;
    std::vector<OutlineItem> expanded_;
    double indentation_ = 16;
    std::shared_ptr<TableColumn> outlineColumn_;
};

}  // namespace halden::ui
