/*
 * Keeps a table's columns, cached row count and row selection, and renders them as dump text. The
 * row count is taken from the data source in reloadData, and the later range checks and dumps use
 * that cached number. The selection is a sorted set of row numbers, and every change to it goes
 * through setSelection, which reports it to the delegate. Selecting from code skips the delegate's
 * permission questions, while clickRow asks them first and then sends the action.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cstdio>

#include "ui/Application.h"

namespace halden::ui {

bool TableViewDelegate::selectionShouldChangeInTableView(TableView&) { return true; }
bool TableViewDelegate::tableViewShouldSelectRow(TableView&, long) { return true; }
void TableViewDelegate::tableViewSelectionDidChange(TableView&) {}

TableColumn::TableColumn(std::string identifier)
    : identifier_(std::move(identifier)), dataCell_(std::make_shared<TextFieldCell>()) {}

// The upper bound is raised to the minimum because std::clamp is undefined when its bounds cross.
// The minimum therefore wins: with a minimum of 50 and a maximum of 30, any width becomes 50.
void TableColumn::setWidth(double w) { width_ = std::clamp(w, minWidth_, std::max(minWidth_, maxWidth_)); }

void TableColumn::setMinWidth(double w) {
    minWidth_ = w;
    // Clamps the current width again, so a limit change takes effect at once.
    setWidth(width_);
}

void TableColumn::setMaxWidth(double w) {
    maxWidth_ = w;
    setWidth(width_);
}

void TableView::addTableColumn(std::shared_ptr<TableColumn> column) {
    if (!column) return;
    // The column points back weakly, so table and column do not keep each other alive.
    // shared_from_this needs the table to be held by a shared_ptr already.
    column->tableView_ = std::static_pointer_cast<TableView>(shared_from_this());
    columns_.push_back(std::move(column));
}

void TableView::removeTableColumn(const std::shared_ptr<TableColumn>& column) {
    auto it = std::find(columns_.begin(), columns_.end(), column);
    if (it == columns_.end()) return;
    (*it)->tableView_.reset();
    columns_.erase(it);
}

std::shared_ptr<TableColumn> TableView::tableColumnWithIdentifier(const std::string& identifier) const {
    long i = columnWithIdentifier(identifier);
    return i < 0 ? nullptr : columns_[static_cast<std::size_t>(i)];
}

// With duplicate identifiers the leftmost column wins; -1 means no match.
long TableView::columnWithIdentifier(const std::string& identifier) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i]->identifier() == identifier) return static_cast<long>(i);
    }
    return -1;
}

long TableView::countRows() {
    auto ds = dataSource();
    // A negative answer counts as no rows, as does a missing data source.
    return ds ? std::max(0L, ds->numberOfRowsInTableView(*this)) : 0;
}

void TableView::reloadData() {
    ++reloadCount_;
    // The new count must be stored before the selection is filtered against it. With rows 1 and 4
    // selected and a new count of 3, only row 1 stays.
    rows_ = countRows();
    noteChange();
    std::set<long> kept;
    for (long r : selection_) {
        if (r < rows_) kept.insert(r);
    }
    if (kept != selection_) setSelection(std::move(kept));
}

Value TableView::objectValueForColumnRow(TableColumn* column, long row) {
    auto ds = dataSource();
    if (!ds || row < 0 || row >= rows_) return Value();
    return ds->objectValueForTableColumnRow(*this, column, row);
}

void TableView::setSelection(std::set<long> rows) {
    if (rows == selection_) return;
    // The new set is stored before the delegate hears of it, so a delegate that reads the
    // selection sees the new rows.
    selection_ = std::move(rows);
    noteChange();
    selectionDidChange();
}

void TableView::selectRowIndexes(const std::set<long>& rows, bool extend) {
    std::set<long> next = extend ? selection_ : std::set<long>{};
    for (long r : rows) {
        if (r >= 0 && r < rows_) next.insert(r);
    }
    // With single selection, extending {1} by {4} gives {4}, and asking for {2, 5} gives {5},
    // since the set is walked in ascending order. If no requested row exists, the highest row
    // already selected stays.
    if (!allowsMultipleSelection_ && next.size() > 1) {
        // One row only: the last one asked for that exists.
        long last = -1;
        for (long r : rows) {
            if (r >= 0 && r < rows_) last = r;
        }
        next = {last >= 0 ? last : *next.rbegin()};
    }
    setSelection(std::move(next));
}

void TableView::deselectRow(long row) {
    auto next = selection_;
    next.erase(row);
    if (next.empty() && !allowsEmptySelection_) return;
    setSelection(std::move(next));
}

void TableView::deselectAll() {
    if (!allowsEmptySelection_) return;
    setSelection({});
}

bool TableView::clickRow(long row) {
    if (!isEnabled() || isHiddenOrHasHiddenAncestor()) return false;
    // The scope lasts until the method returns, so the delegate's answers and the action all run
    // inside it.
    Application::EventScope scope(Event::leftMouseDown());
    bool inRange = row >= 0 && row < rows_;
    if (!inRange && !(row == -1 && allowsEmptySelection_)) return false;
    std::set<long> next = inRange ? std::set<long>{row} : std::set<long>{};
    // A click that leaves the selection as it is skips the delegate but still sends the action.
    // Clicking row 3 while {1, 3} is selected is a change, to {3}.
    if (next != selection_) {
        if (!selectionShouldChange()) return false;
        if (inRange && !shouldSelectRow(row)) return false;
        setSelection(std::move(next));
    }
    sendAction();
    return true;
}

bool TableView::selectionShouldChange() {
    auto d = delegate();
    return !d || d->selectionShouldChangeInTableView(*this);
}

bool TableView::shouldSelectRow(long row) {
    auto d = delegate();
    return !d || d->tableViewShouldSelectRow(*this, row);
}

void TableView::selectionDidChange() {
    if (auto d = delegate()) d->tableViewSelectionDidChange(*this);
}

void TableView::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    if (!isEnabled()) parts.push_back("disabled");
    parts.push_back("rows=" + std::to_string(rows_));
    std::string sel;
    for (long r : selection_) sel += (sel.empty() ? "" : ",") + std::to_string(r);
    parts.push_back("selected=" + (sel.empty() ? std::string("none") : sel));
    for (auto& c : columns_) {
        std::string col = "column " + quoted(c->identifier());
        char buf[32];
        std::snprintf(buf, sizeof buf, " width=%g", c->width());
        parts.push_back(col + buf);
    }
}

std::string TableView::describeRow(long row) const {
    // The value lookup is not const because it hands the table to the data source, hence the cast.
    auto self = const_cast<TableView*>(this);
    std::string line;
    for (auto& c : columns_) {
        if (c->isHidden()) continue;
        // The "=" of an earlier column makes the line non-empty even if its identifier and value
        // are empty, so the separator is not lost.
        if (!line.empty()) line += " | ";
        line += c->identifier() + "=" + self->objectValueForColumnRow(c.get(), row).stringValue();
    }
    return line;
}

void TableView::dumpChildren(std::string& out, int depth) const {
    for (long r = 0; r < rows_; ++r) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += "row " + std::to_string(r) + ": " + describeRow(r);
        if (selection_.count(r)) out += " [selected]";
        out += '\n';
    }
    View::dumpChildren(out, depth);
}

}  // namespace halden::ui
