/*
 * Holds the grid's cells in one row-major vector, so lookups convert between a row and column pair
 * and a vector index. Selection is not stored as a position: selecting and clicking change cell
 * states, and the selected cell, row and column are found by searching those states on each call.
 * Resizing builds a new vector from surviving cells and prototype copies, then swaps it in
 * together with the new dimensions.
 */
#include "ui/Matrix.h"

namespace halden::ui {

Matrix::Matrix(Rect frame, MatrixMode mode, std::shared_ptr<ButtonCell> prototype, long rows, long columns)
    : Control(frame), mode_(mode) {
    // The prototype must be set before the grid is built, because renewRowsColumns copies it for
    // each new cell.
    setPrototype(std::move(prototype));
    renewRowsColumns(rows, columns);
}

void Matrix::setPrototype(std::shared_ptr<ButtonCell> cell) {
    prototype_ = cell ? std::move(cell) : std::make_shared<ButtonCell>("", ButtonType::Radio);
}

long Matrix::indexOf(long row, long column) const {
    // Both limits matter: in a grid of 3 columns, row 0 column 3 would otherwise alias row 1
    // column 0. A valid row 1 column 2 gives 1 * 3 + 2 = 5.
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return -1;
    return row * columns_ + column;
}

void Matrix::renewRowsColumns(long rows, long columns) {
    if (rows < 0) rows = 0;
    if (columns < 0) columns = 0;
    std::vector<std::shared_ptr<ButtonCell>> next;
    for (long r = 0; r < rows; ++r) {
        for (long c = 0; c < columns; ++c) {
            // This lookup uses the old rows_ and columns_, so they may change only after the loop.
            // Growing 2x2 to 2x3 moves the cell at row 1 column 0 from index 2 to 3.
            auto old = cellAtRowColumn(r, c);
            if (!old) {
                old = std::static_pointer_cast<ButtonCell>(prototype_->copy());
                // New cells start off whatever the prototype's state, so growing a radio grid adds
                // no second selected cell.
                old->setState(kOffState);
            }
            next.push_back(old);
        }
    }
    cells_ = std::move(next);
    rows_ = rows;
    columns_ = columns;
    noteChange();
}

void Matrix::removeRow(long row) {
    if (row < 0 || row >= rows_) return;
    // With 3 columns, removing row 1 erases indexes 3 to 5. The column count stays, even when no
    // row is left.
    auto first = cells_.begin() + row * columns_;
    cells_.erase(first, first + columns_);
    --rows_;
    noteChange();
}

std::shared_ptr<ButtonCell> Matrix::cellAtRowColumn(long row, long column) const {
    long i = indexOf(row, column);
    return i < 0 ? nullptr : cells_[static_cast<std::size_t>(i)];
}

std::shared_ptr<ButtonCell> Matrix::cellWithTag(long tag) const {
    for (auto& c : cells_) {
        if (c->tag() == tag) return c;
    }
    return nullptr;
}

// On failure row and column are left untouched; selectedRow and selectedColumn preset them to -1
// and rely on that.
bool Matrix::getRowColumnOfCell(const std::shared_ptr<Cell>& cell, long& row, long& column) const {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i] == cell) {
            // Reverses indexOf: index 5 with 3 columns is row 1, column 2. A cell in the vector
            // implies columns_ is at least 1, so the division is defined.
            row = static_cast<long>(i) / columns_;
            column = static_cast<long>(i) % columns_;
            return true;
        }
    }
    return false;
}

void Matrix::selectCellAtRowColumn(long row, long column) {
    auto target = cellAtRowColumn(row, column);
    if (!target) {
        // Only the pair -1, -1 asks for deselection; other positions outside the grid change
        // nothing.
        if (row == -1 && column == -1) deselectAllCells();
        return;
    }
    if (mode_ == MatrixMode::Radio) {
        for (auto& c : cells_) c->setState(c == target ? kOnState : kOffState);
    } else {
        target->setState(kOnState);
    }
}

bool Matrix::selectCellWithTag(long tag) {
    auto c = cellWithTag(tag);
    if (!c) return false;
    selectCell(c);
    return true;
}

void Matrix::selectCell(const std::shared_ptr<Cell>& cell) {
    long r, c;
    if (getRowColumnOfCell(cell, r, c)) selectCellAtRowColumn(r, c);
}

void Matrix::deselectAllCells() {
    if (mode_ == MatrixMode::Radio && !allowsEmptySelection_) return;
    for (auto& c : cells_) c->setState(kOffState);
}

std::shared_ptr<ButtonCell> Matrix::selectedCell() const {
    // Outside radio mode several cells may be on, and the first in row order wins.
    for (auto& c : cells_) {
        if (c->state() == kOnState) return c;
    }
    return nullptr;
}

long Matrix::selectedRow() const {
    long r = -1, c = -1;
    auto cell = selectedCell();
    if (cell) getRowColumnOfCell(cell, r, c);
    return r;
}

long Matrix::selectedColumn() const {
    long r = -1, c = -1;
    auto cell = selectedCell();
    if (cell) getRowColumnOfCell(cell, r, c);
    return c;
}

bool Matrix::clickCellAtRowColumn(long row, long column) {
    auto cell = cellAtRowColumn(row, column);
    if (!cell || !isEnabled() || !cell->isEnabled() || isHiddenOrHasHiddenAncestor()) return false;
    if (mode_ == MatrixMode::Radio) {
        selectCellAtRowColumn(row, column);
    } else {
        cell->setState(cell->nextState());
    }
    sendAction();
    return true;
}

void Matrix::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    if (!isEnabled()) parts.push_back("disabled");
    parts.push_back("grid=" + std::to_string(rows_) + "x" + std::to_string(columns_));
    parts.push_back("selected=" + std::to_string(selectedRow()) + "," + std::to_string(selectedColumn()));
    if (!action().empty()) parts.push_back("action=" + action());
}

void Matrix::dumpChildren(std::string& out, int depth) const {
    for (auto& c : cells_) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += "cell";
        std::vector<std::string> parts;
        c->describeState(parts);
        for (auto& p : parts) out += ' ' + p;
        out += '\n';
    }
    View::dumpChildren(out, depth);
}

}  // namespace halden::ui
