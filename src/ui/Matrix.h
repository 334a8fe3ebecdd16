// Matrix: a grid of button cells (rows by columns), used as a radio group.
//
// In radio mode the selected cell is the first cell (row by row) whose state is on;
// selecting a cell turns it on and every other cell off. Setting one cell's state
// directly changes that cell only. Without empty selection, deselecting is refused.
#pragma once

#include <memory>
#include <vector>

#include "ui/Button.h"

namespace halden::ui {

enum class MatrixMode { Radio, Highlight, List, Track };

class Matrix : public Control {
public:
    // A matrix of rows x columns copies of the prototype (a radio cell when null).
    Matrix(Rect frame = {}, MatrixMode mode = MatrixMode::Radio, std::shared_ptr<ButtonCell> prototype = nullptr,
           long rows = 0, long columns = 0);
    std::string className() const override { return "Matrix"; }

    MatrixMode mode() const { return mode_; }
    void setMode(MatrixMode mode) { mode_ = mode; }
    const std::shared_ptr<ButtonCell>& prototype() const { return prototype_; }
    void setPrototype(std::shared_ptr<ButtonCell> cell);

    long numberOfRows() const { return rows_; }
    long numberOfColumns() const { return columns_; }
    // Resizes the grid; new cells are prototype copies, existing cells keep their place.
    void renewRowsColumns(long rows, long columns);
    void addRow() { renewRowsColumns(rows_ + 1, columns_ == 0 ? 1 : columns_); }
    void removeRow(long row);

    // Cells, row by row.
    const std::vector<std::shared_ptr<ButtonCell>>& cells() const { return cells_; }
    std::shared_ptr<ButtonCell> cellAtRowColumn(long row, long column) const;
    std::shared_ptr<ButtonCell> cellWithTag(long tag) const;
    // Row and column of a cell; false when it is not in this matrix.
    bool getRowColumnOfCell(const std::shared_ptr<Cell>& cell, long& row, long& column) const;

    Size cellSize() const { return cellSize_; }
    void setCellSize(Size size) { cellSize_ = size; }
    Size intercellSpacing() const { return spacing_; }
    void setIntercellSpacing(Size size) { spacing_ = size; }

    bool allowsEmptySelection() const { return allowsEmptySelection_; }
    void setAllowsEmptySelection(bool b) { allowsEmptySelection_ = b; }

    // Selection (radio mode).
    void selectCellAtRowColumn(long row, long column);
    bool selectCellWithTag(long tag);
    void selectCell(const std::shared_ptr<Cell>& cell);
    void deselectAllCells();
    std::shared_ptr<ButtonCell> selectedCell() const;
    long selectedRow() const;
    long selectedColumn() const;

    // A person's click on a cell: refused (false) when the matrix or the cell is
    // disabled or the matrix hidden; otherwise the cell is selected (radio mode) or
    // toggled (other modes) and the action is sent.
    bool clickCellAtRowColumn(long row, long column);

protected:
    void describeState(std::vector<std::string>& parts) const override;
    void dumpChildren(std::string& out, int depth) const override;

private:
    long indexOf(long row, long column) const;
    MatrixMode mode_;
    std::shared_ptr<ButtonCell> prototype_;
    long rows_ = 0;
    long columns_ = 0;
    std::vector<std::shared_ptr<ButtonCell>> cells_;
    Size cellSize_{100, 20};
    Size spacing_{1, 1};
    bool allowsEmptySelection_ = false;
};

}  // namespace halden::ui
