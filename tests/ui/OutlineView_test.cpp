/*
 * Shows a small tree through an outline view and checks which rows appear as items open and close.
 * The fixture's tree object is both data source and delegate: the view asks it for children,
 * values and permission to select, and tells it of selection changes. Rows are numbered over the
 * visible items only, so the same item can have another row number after an expansion. After the
 * tree itself changes, reloadData has to be called before rows and selection are read.
 */
#include "ui/OutlineView.h"

#include <gtest/gtest.h>

#include <map>

namespace halden::ui {
namespace {

// A tree of named nodes: root -> Finishing (Staple, Punch (Holes)), Paper.
struct Node {
    std::string name;
    std::vector<std::shared_ptr<Node>> children;
};

// One object plays both roles, so a test can change the tree or the refused names and watch the
// result in the same place.
struct Tree : OutlineViewDataSource, OutlineViewDelegate {
    std::shared_ptr<Node> root = std::make_shared<Node>(Node{"", {}});
    // Names, not nodes, that a click may not select.
    std::set<std::string> unselectable;
    int selectionChanges = 0;

    static std::shared_ptr<Node> node(std::string name, std::vector<std::shared_ptr<Node>> children = {}) {
        return std::make_shared<Node>(Node{std::move(name), std::move(children)});
    }
    // A null item stands for the hidden root. Other items are cast without a check, so the view
    // must only be given Node objects.
    static Node& of(const OutlineItem& item, Node& root) { return item ? *static_cast<Node*>(item.get()) : root; }
    long numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) override {
        return static_cast<long>(of(item, *root).children.size());
    }
    // The index is used unchecked and must be below the count that numberOfChildrenOfItem gave for
    // the same item.
    OutlineItem childOfItem(OutlineView&, long index, const OutlineItem& item) override {
        return of(item, *root).children[static_cast<std::size_t>(index)];
    }
    // A node without children is a leaf, so Staple cannot open but Punch can.
    bool isItemExpandable(OutlineView&, const OutlineItem& item) override { return !of(item, *root).children.empty(); }
    Value objectValueForTableColumnByItem(OutlineView&, TableColumn*, const OutlineItem& item) override {
        return Value(of(item, *root).name);
    }
    bool shouldSelectItem(OutlineView&, const OutlineItem& item) override {
        return !unselectable.count(of(item, *root).name);
    }
    void outlineViewSelectionDidChange(OutlineView&) override { ++selectionChanges; }
};

class OutlineViewTest : public ::testing::Test {
protected:
    // The column, source and delegate are in place before reloadData, which builds the first rows
    // from them.
    void SetUp() override {
        punch_ = Tree::node("Punch", {Tree::node("Holes")});
        finishing_ = Tree::node("Finishing", {Tree::node("Staple"), punch_});
        tree_->root->children = {finishing_, Tree::node("Paper")};
        outline_->addTableColumn(std::make_shared<TableColumn>("name"));
        outline_->setOutlineDataSource(tree_);
        outline_->setOutlineDelegate(tree_);
        outline_->reloadData();
    }
    // Puts one dot per level before the name, so Holes at level 2 reads "..Holes" and a single
    // comparison covers order and depth.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (long r = 0; r < outline_->numberOfRows(); ++r) {
            out.push_back(std::string(static_cast<std::size_t>(outline_->levelForRow(r)), '.') +
                          static_cast<Node*>(outline_->itemAtRow(r).get())->name);
        }
        return out;
    }
    std::shared_ptr<Tree> tree_ = std::make_shared<Tree>();
    std::shared_ptr<OutlineView> outline_ = std::make_shared<OutlineView>();
    std::shared_ptr<Node> finishing_, punch_;
};

TEST_F(OutlineViewTest, ExpandingAndCollapsingShowsAndHidesChildren) {
    EXPECT_EQ(shown(), (std::vector<std::string>{"Finishing", "Paper"}));
    // An item below a collapsed one is only marked; it opens with its parent.
    outline_->expandItem(punch_);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Finishing", "Paper"}));
    outline_->expandItem(finishing_);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Finishing", ".Staple", ".Punch", "..Holes", "Paper"}));
    EXPECT_EQ(outline_->parentForItem(punch_), finishing_);
    // In the dump v marks an open item and a dash a leaf, and each level indents by two more
    // spaces.
    EXPECT_EQ(outline_->dumpTree(),
              "OutlineView (0, 0, 0, 0) rows=5 selected=none column \"name\" width=100\n"
              "  row 0: v name=Finishing\n"
              "  row 1:   - name=Staple\n"
              "  row 2:   v name=Punch\n"
              "  row 3:     - name=Holes\n"
              "  row 4: - name=Paper\n");

    // The second argument closes the descendants too. Without it Punch would keep its open mark
    // and Holes would come back with Finishing.
    outline_->collapseItem(finishing_, true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Finishing", "Paper"}));
    outline_->expandItem(finishing_);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Finishing", ".Staple", ".Punch", "Paper"}))
        << "collapsing with children closed Punch too";
    outline_->expandItem(tree_->root->children[1]);
    EXPECT_EQ(outline_->numberOfRows(), 4) << "a leaf does not expand";

    // Reloading keeps what is open.
    outline_->reloadData();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Finishing", ".Staple", ".Punch", "Paper"}));
}

TEST_F(OutlineViewTest, DelegateDecidesWhatAPersonMaySelect) {
    tree_->unselectable = {"Paper"};
    // With Finishing closed there are just two rows, and row 1 is Paper.
    EXPECT_FALSE(outline_->clickRow(1));
    EXPECT_EQ(outline_->selectedRow(), -1);
    EXPECT_TRUE(outline_->clickRow(0));
    EXPECT_EQ(outline_->selectedRow(), 0);
    // Programmatic selection does not ask.
    outline_->selectRow(1);
    EXPECT_EQ(outline_->selectedRow(), 1);
    // The click on row 0 and the selectRow call count; the refused click does not.
    EXPECT_EQ(tree_->selectionChanges, 2);
    // Rows beyond a smaller tree drop out of the selection at reload.
    tree_->root->children.pop_back();
    outline_->reloadData();
    EXPECT_EQ(outline_->selectedRow(), -1);
}

}  // namespace
}  // namespace halden::ui
