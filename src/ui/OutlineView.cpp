/*
 * Flattens the shown part of the data source's tree into rows_, depth first, with a nesting level
 * for each row. An item's shown descendants are therefore the run of deeper rows right after it:
 * expanding inserts that run, collapsing erases it, and a parent is found by scanning back for a
 * smaller level. Open items are tracked separately in expanded_, which can also hold items that
 * have no row. The data source and delegate are held weakly and locked at each use, so either may
 * be gone.
 */
#include "ui/OutlineView.h"

#include <algorithm>

namespace halden::ui {

// These defaults permit everything and ignore notifications, so a delegate overrides only what it
// needs.
bool OutlineViewDelegate::shouldSelectItem(OutlineView&, const OutlineItem&) { return true; }
bool OutlineViewDelegate::selectionShouldChangeInOutlineView(OutlineView&) { return true; }
bool OutlineViewDelegate::shouldEditTableColumnItem(OutlineView&, TableColumn*, const OutlineItem&) { return true; }
void OutlineViewDelegate::didClickTableColumn(OutlineView&, TableColumn*) {}
void OutlineViewDelegate::outlineViewSelectionDidChange(OutlineView&) {}

void OutlineView::collectChildren(const OutlineItem& item, long level, std::vector<Row>& out) {
    auto ds = outlineDataSource();
    if (!ds) return;
    long n = ds->numberOfChildrenOfItem(*this, item);
    for (long i = 0; i < n; ++i) {
        OutlineItem child = ds->childOfItem(*this, i, item);
        out.push_back(Row{child, level});
        // The child's row is pushed before its subtree, which gives the depth-first order the
        // other methods depend on. An expanded mark is not enough: the data source must still call
        // the item expandable. A null child gets a row but is never entered, since null stands for
        // the root and would restart the whole tree.
        if (child && isItemExpanded(child) && ds->isItemExpandable(*this, child)) collectChildren(child, level + 1, out);
    }
}

void OutlineView::rowsChanged() { TableView::reloadData(); }

void OutlineView::reloadData() {
    std::vector<Row> rows;
    // Rows are gathered in a local vector, so data source callbacks that query this view still see
    // the complete old rows.
    collectChildren(nullptr, 0, rows);
    rows_ = std::move(rows);
    // Forget expanded items that are no longer in the tree as shown or marked below it.
    std::vector<OutlineItem> kept;
    for (auto& e : expanded_) {
        bool seen = std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.item == e; });
        if (seen) kept.push_back(e);
    }
    expanded_ = std::move(kept);
    rowsChanged();
}

void OutlineView::reloadItem(const OutlineItem& item, bool reloadChildren) {
    if (!reloadChildren || !item || !isItemExpanded(item)) return;
    long row = rowForItem(item);
    if (row < 0) return;
    // Collapsing drops the old descendant rows and expanding asks the data source for them again.
    // Marks on deeper items survive, because collapseChildren is false here, so those items
    // reopen.
    collapseItem(item);
    expandItem(item);
}

bool OutlineView::isItemExpanded(const OutlineItem& item) const {
    return item && std::find(expanded_.begin(), expanded_.end(), item) != expanded_.end();
}

bool OutlineView::isExpandable(const OutlineItem& item) {
    auto ds = outlineDataSource();
    return ds && ds->isItemExpandable(*this, item);
}

void OutlineView::markExpanded(const OutlineItem& item, bool expanded) {
    // Looking first keeps expanded_ free of duplicates, so a single erase is enough to close an
    // item.
    auto it = std::find(expanded_.begin(), expanded_.end(), item);
    if (expanded && it == expanded_.end()) expanded_.push_back(item);
    if (!expanded && it != expanded_.end()) expanded_.erase(it);
}

void OutlineView::expandItem(const OutlineItem& item, bool expandChildren) {
    if (!item || !isExpandable(item)) return;
    long row = rowForItem(item);
    if (!isItemExpanded(item)) {
        markExpanded(item, true);
        // An item without a row is only marked. For an item at row 2 with level 1, the children go
        // in from row 3 at level 2, and row itself stays valid.
        if (row >= 0) {
            std::vector<Row> below;
            collectChildren(item, rows_[static_cast<std::size_t>(row)].level + 1, below);
            rows_.insert(rows_.begin() + row + 1, below.begin(), below.end());
            rowsChanged();
        }
    }
    if (!expandChildren || row < 0) return;
    long level = rows_[static_cast<std::size_t>(row)].level;
    // Children are inserted as they open, so walk by index.
    for (long r = row + 1; r < static_cast<long>(rows_.size()) && rows_[static_cast<std::size_t>(r)].level > level; ++r) {
        auto child = rows_[static_cast<std::size_t>(r)].item;
        // The call need not recurse: the rows it inserts land at r + 1, so this loop reaches and
        // opens them next.
        if (child && !isItemExpanded(child)) expandItem(child, false);
    }
}

void OutlineView::collapseItem(const OutlineItem& item, bool collapseChildren) {
    if (!item) return;
    long row = rowForItem(item);
    if (row >= 0) {
        long level = rows_[static_cast<std::size_t>(row)].level;
        auto first = rows_.begin() + row + 1;
        auto last = first;
        // With levels 0, 1, 2, 1, 0, collapsing row 0 erases rows 1 to 3 and stops at the next
        // level 0. Unless collapseChildren is set, the erased items keep their marks and reopen
        // with this item.
        while (last != rows_.end() && last->level > level) {
            if (collapseChildren) markExpanded(last->item, false);
            ++last;
        }
        bool changed = first != last;
        rows_.erase(first, last);
        if (changed) rowsChanged();
    }
    // This also runs for an item without a row, so it will be closed when its parent opens.
    markExpanded(item, false);
}

OutlineItem OutlineView::itemAtRow(long row) const {
    if (row < 0 || row >= static_cast<long>(rows_.size())) return nullptr;
    return rows_[static_cast<std::size_t>(row)].item;
}

long OutlineView::rowForItem(const OutlineItem& item) const {
    if (!item) return -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].item == item) return static_cast<long>(i);
    }
    return -1;
}

long OutlineView::levelForRow(long row) const {
    if (row < 0 || row >= static_cast<long>(rows_.size())) return -1;
    return rows_[static_cast<std::size_t>(row)].level;
}

OutlineItem OutlineView::parentForItem(const OutlineItem& item) const {
    long row = rowForItem(item);
    if (row < 0) return nullptr;
    long level = rows_[static_cast<std::size_t>(row)].level;
    // With levels 0, 1, 2, 1, the parent of row 3 is row 0: rows 2 and 1 are not shallower.
    // Top-level items find nothing and return null, the root.
    for (long r = row - 1; r >= 0; --r) {
        if (rows_[static_cast<std::size_t>(r)].level < level) return rows_[static_cast<std::size_t>(r)].item;
    }
    return nullptr;
}

std::shared_ptr<TableColumn> OutlineView::outlineTableColumn() const {
    if (outlineColumn_) return outlineColumn_;
    return tableColumns().empty() ? nullptr : tableColumns().front();
}

Value OutlineView::objectValueForColumnRow(TableColumn* column, long row) {
    auto ds = outlineDataSource();
    auto item = itemAtRow(row);
    // The range is checked apart from the item, because itemAtRow returns null both for a bad row
    // and for a row holding a null item.
    if (!ds || row < 0 || row >= static_cast<long>(rows_.size())) return Value();
    return ds->objectValueForTableColumnByItem(*this, column, item);
}

bool OutlineView::selectionShouldChange() {
    auto d = outlineDelegate();
    return !d || d->selectionShouldChangeInOutlineView(*this);
}

bool OutlineView::shouldSelectRow(long row) {
    auto d = outlineDelegate();
    return !d || d->shouldSelectItem(*this, itemAtRow(row));
}

void OutlineView::selectionDidChange() {
    if (auto d = outlineDelegate()) d->outlineViewSelectionDidChange(*this);
}

std::string OutlineView::describeRow(long row) const {
    // levelForRow gives -1 for a bad row; unclamped, the cast to an unsigned size would ask for an
    // enormous string.
    std::string line(static_cast<std::size_t>(std::max(0L, levelForRow(row))) * 2, ' ');
    auto item = itemAtRow(row);
    if (isItemExpanded(item)) {
        line += "v ";
    } else if (const_cast<OutlineView*>(this)->isExpandable(item)) {
        line += "> ";
    } else {
        line += "- ";
    }
    return line + TableView::describeRow(row);
}

}  // namespace halden::ui
