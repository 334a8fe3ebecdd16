// Table views: rows served by a data source, shown in columns, with a row selection.
//
//   BrowserCell           - a cell that shows a text and an image, leaf or not, wrapping;
//   TableColumn           - a column: identifier, width limits, header, data cell;
//   TableViewDataSource   - answers the rows and each cell's value;
//   TableViewDelegate     - may refuse selection changes and hears them;
//   TableView             - the control. The row count is asked at reloadData and kept.
//
// OutlineView (OutlineView.h) is a table view whose rows are the shown items of a tree.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/TextField.h"

namespace halden::ui {

class TableView;

class BrowserCell : public Cell {
public:
    std::shared_ptr<Cell> copy() const override { return std::make_shared<BrowserCell>(*this); }
    std::string className() const override { return "BrowserCell"; }
    bool isLeaf() const { return leaf_; }
    void setLeaf(bool b) { leaf_ = b; }

private:
    bool leaf_ = false;
};

class TableColumn {
public:
    explicit TableColumn(std::string identifier = "");
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string id) { identifier_ = std::move(id); }
    double width() const { return width_; }
    // Kept between the minimum and maximum width.
    void setWidth(double w);
    double minWidth() const { return minWidth_; }
    void setMinWidth(double w);
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double w);
    const std::string& headerTitle() const { return headerTitle_; }
    void setHeaderTitle(std::string t) { headerTitle_ = std::move(t); }
    bool isEditable() const { return editable_; }
    void setEditable(bool b) { editable_ = b; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool b) { hidden_ = b; }
    // The cell that shows this column's values (a text field cell at first).
    const std::shared_ptr<Cell>& dataCell() const { return dataCell_; }
    void setDataCell(std::shared_ptr<Cell> cell) { if (cell) dataCell_ = std::move(cell); }
    std::shared_ptr<TableView> tableView() const { return tableView_.lock(); }

private:
    friend class TableView;
    std::string identifier_;
    double width_ = 100;
    double minWidth_ = 10;
    double maxWidth_ = 3.4e38;
    std::string headerTitle_;
    bool editable_ = true;
    bool hidden_ = false;
    std::shared_ptr<Cell> dataCell_;
    std::weak_ptr<TableView> tableView_;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfRowsInTableView(TableView& tableView) = 0;
    virtual Value objectValueForTableColumnRow(TableView& tableView, TableColumn* column, long row) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual bool selectionShouldChangeInTableView(TableView& tableView);
    virtual bool tableViewShouldSelectRow(TableView& tableView, long row);
    virtual void tableViewSelectionDidChange(TableView& tableView);
};

class TableView : public Control {
public:
    explicit TableView(Rect frame = {}) : Control(frame) {}
    std::string className() const override { return "TableView"; }

    // Columns.
    const std::vector<std::shared_ptr<TableColumn>>& tableColumns() const { return columns_; }
    void addTableColumn(std::shared_ptr<TableColumn> column);
    void removeTableColumn(const std::shared_ptr<TableColumn>& column);
    std::shared_ptr<TableColumn> tableColumnWithIdentifier(const std::string& identifier) const;
    long columnWithIdentifier(const std::string& identifier) const;

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<TableViewDataSource>& ds) { dataSource_ = ds; }
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TableViewDelegate>& d) { delegate_ = d; }

    // Asks the rows again; selected rows beyond the new count are dropped.
    virtual void reloadData();
    int reloadCount() const { return reloadCount_; }
    long numberOfRows() const { return rows_; }
    // The value of a cell, from the data source (none without one).
    virtual Value objectValueForColumnRow(TableColumn* column, long row);

    // Selection.
    long selectedRow() const { return selection_.empty() ? -1 : *selection_.begin(); }
    const std::set<long>& selectedRowIndexes() const { return selection_; }
    void selectRowIndexes(const std::set<long>& rows, bool extend = false);
    void selectRow(long row) { selectRowIndexes({row}); }
    void deselectRow(long row);
    void deselectAll();
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool b) { allowsMultipleSelection_ = b; }
    bool allowsEmptySelection() const { return allowsEmptySelection_; }
    void setAllowsEmptySelection(bool b) { allowsEmptySelection_ = b; }
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; }

    // A person's click on a row (a left mouse press): the delegate may refuse the
    // change or the row; then the row is selected and the action sent. -1 clicks below
    // the rows (deselects when empty selection is allowed).
    bool clickRow(long row);

protected:
    virtual long countRows();
    virtual bool selectionShouldChange();
    virtual bool shouldSelectRow(long row);
    virtual void selectionDidChange();
    void setRowCount(long rows) { rows_ = rows; }
    void describeState(std::vector<std::string>& parts) const override;
    void dumpChildren(std::string& out, int depth) const override;
    // One dump line's text for a row (the values of the shown columns).
    virtual std::string describeRow(long row) const;

private:
    void setSelection(std::set<long> rows);
    std::vector<std::shared_ptr<TableColumn>> columns_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    long rows_ = 0;
    int reloadCount_ = 0;
    std::set<long> selection_;
    bool allowsMultipleSelection_ = false;
    bool allowsEmptySelection_ = true;
    double rowHeight_ = 17;
};

}  // namespace halden::ui
