/*
 * Drives a grid of cells by code and by simulated clicks, and reads the selection back as a cell,
 * a row and a column. The selection is worked out from the cells' own states, so turning on a
 * single cell can move it. A shared helper builds radio groups with predictable tags. The last
 * test builds its own matrix from a prototype cell and checks it through the text dump.
 */
#include "ui/Matrix.h"

#include <gtest/gtest.h>

namespace halden::ui {
namespace {

// Cells are stored row by row, so in a 2 by 2 group the tags 0, 10, 20 and 30 stand at (0,0),
// (0,1), (1,0) and (1,1).
std::shared_ptr<Matrix> radioGroup(long rows, long columns) {
    auto m = std::make_shared<Matrix>(Rect{0, 0, 100, 60}, MatrixMode::Radio, nullptr, rows, columns);
    for (long i = 0; i < rows * columns; ++i) {
        m->cells()[static_cast<std::size_t>(i)]->setTag(i * 10);
        m->cells()[static_cast<std::size_t>(i)]->setTitle("r" + std::to_string(i));
    }
    return m;
}

TEST(MatrixTest, RadioSelectionIsTheFirstCellThatIsOn) {
    auto m = radioGroup(2, 2);
    EXPECT_EQ(m->selectedCell(), nullptr);
    EXPECT_EQ(m->selectedRow(), -1);

    m->selectCellAtRowColumn(1, 0);
    EXPECT_EQ(m->selectedRow(), 1);
    EXPECT_EQ(m->selectedColumn(), 0);

    // Tag 30 belongs to cell 3, which is row 3 / 2 = 1 and column 3 % 2 = 1.
    EXPECT_TRUE(m->selectCellWithTag(30));
    EXPECT_EQ(m->selectedRow(), 1);
    EXPECT_EQ(m->selectedColumn(), 1);
    EXPECT_EQ(m->cellAtRowColumn(1, 0)->state(), kOffState) << "selecting turns the others off";
    // A tag that no cell has returns false and leaves the selection alone.
    EXPECT_FALSE(m->selectCellWithTag(99));
    EXPECT_EQ(m->selectedCell()->tag(), 30);

    // Setting one cell's state changes that cell only; the first cell on wins.
    m->cellAtRowColumn(0, 1)->setState(kOnState);
    // Cells 1 and 3 are both on now, and cell 1 comes first, so its tag 10 is reported.
    EXPECT_EQ(m->selectedCell()->tag(), 10);
}

TEST(MatrixTest, DeselectingNeedsEmptySelection) {
    auto m = radioGroup(3, 1);
    m->selectCellAtRowColumn(2, 0);
    // A radio matrix refuses to lose its last selection until empty selection is allowed, so row 2
    // stays.
    m->deselectAllCells();
    EXPECT_EQ(m->selectedRow(), 2);
    m->setAllowsEmptySelection(true);
    m->deselectAllCells();
    EXPECT_EQ(m->selectedRow(), -1);
}

TEST(MatrixTest, ClicksRespectEnabledCellsAndSendTheAction) {
    struct Recorder : ActionTarget {
        std::vector<long> rows;
        Recorder() {
            registerAction("radio:", [this](const std::shared_ptr<Control>& sender) {
                // The sender arrives as a Control, and the cast is unchecked: this action must
                // only be wired to a Matrix.
                rows.push_back(std::static_pointer_cast<Matrix>(sender)->selectedRow());
            });
        }
    };
    auto target = std::make_shared<Recorder>();
    auto m = radioGroup(3, 1);
    m->setTarget(target);
    m->setAction("radio:");
    m->cellAtRowColumn(1, 0)->setEnabled(false);

    EXPECT_TRUE(m->clickCellAtRowColumn(2, 0));
    EXPECT_FALSE(m->clickCellAtRowColumn(1, 0));
    // Row 5 is outside the three rows, so the click is refused like one on a disabled cell.
    EXPECT_FALSE(m->clickCellAtRowColumn(5, 0));
    m->setEnabled(false);
    EXPECT_FALSE(m->clickCellAtRowColumn(0, 0));
    // Only the accepted click sent the action, and the new row was already selected when it
    // arrived.
    EXPECT_EQ(target->rows, (std::vector<long>{2}));
}

TEST(MatrixTest, RenewingKeepsCellsAndCopiesThePrototype) {
    auto proto = std::make_shared<ButtonCell>("radioButton", ButtonType::Radio);
    auto m = std::make_shared<Matrix>(Rect{24, 0, 200, 48}, MatrixMode::Radio, proto, 2, 1);
    m->cellAtRowColumn(0, 0)->setTitle("Auto");
    m->cellAtRowColumn(0, 0)->setRepresentedObject(Value("Auto"));
    // Going from two rows to three keeps the first cell's title and object. The added cell comes
    // from the prototype, hence its title radioButton.
    m->renewRowsColumns(3, 1);
    m->selectCellAtRowColumn(0, 0);
    EXPECT_EQ(m->dumpTree(),
              "Matrix (24, 0, 200, 48) grid=3x1 selected=0,0\n"
              "  cell radio title=\"Auto\" on object=\"Auto\"\n"
              "  cell radio title=\"radioButton\"\n"
              "  cell radio title=\"radioButton\"\n");
}

}  // namespace
}  // namespace halden::ui
