/*
 * Builds tree nodes by driving the live tab views: nested tabs are looked for in the view of
 * whichever tab is selected. children() therefore records the selections up to the root, selects
 * this node's path, reads the tabs found there and puts the selections back. numberOfChildren()
 * rebuilds that list on each call, while childAtIndex() reads the list as last built. selectme()
 * called on its own leaves its selection in place.
 */
#include "panes/TabViewItem.h"

namespace halden {

namespace {

const char kParentMain[] = "parent_main";
const char kTabNotSupport[] = "TabNotSupport";

// The first tab view below view whose focus ring type is not "none" (not looking inside
// tab views, whose tabs are another level of the tree).
std::shared_ptr<ui::TabView> findNestedTabView(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    for (const auto& sub : view->subviews()) {
        if (auto tabs = std::dynamic_pointer_cast<ui::TabView>(sub)) {
            if (tabs->focusRingType() != ui::FocusRingType::None) return tabs;
            continue;
        }
        // Depth first: everything below an earlier sibling is searched before the next sibling is
        // looked at.
        if (auto found = findNestedTabView(sub)) return found;
    }
    return nullptr;
}

}  // namespace

TabViewItem::Ptr TabViewItem::setTabViewItemView(const std::shared_ptr<ui::TabViewItem>& item,
                                                 const std::shared_ptr<ui::TabView>& view) {
    auto node = std::make_shared<TabViewItem>();
    if (item) node->titlename_ = item->label();
    node->tabview_ = view;
    return node;
}

// The parent is held weakly, so the caller must keep it alive; once it is gone, selectme and
// tabBackup end their walk upwards at this node.
TabViewItem::Ptr TabViewItem::initWithPathParent(const std::shared_ptr<ui::TabViewItem>& item, const Ptr& parent) {
    auto node = std::make_shared<TabViewItem>();
    if (item) {
        node->titlename_ = item->label();
        node->tabview_ = item->tabView();
    }
    node->parent_ = parent;
    return node;
}

// The built flag starts false in the copy, so a flattened leaf builds its own children the first
// time it is selected.
TabViewItem::Ptr TabViewItem::copyWithZone() const {
    auto copy = std::make_shared<TabViewItem>();
    copy->tabview_ = tabview_;
    copy->myIndex_ = myIndex_;
    copy->titlename_ = titlename_;
    copy->parent_ = parent_;
    copy->child_main_ = child_main_;
    return copy;
}

// Only the selected tab is searched, so the answer concerns this node only after selectme has run.
std::shared_ptr<ui::TabView> TabViewItem::nestedTabView() const {
    if (!tabview_) return nullptr;
    auto selected = tabview_->selectedTabViewItem();
    return selected ? findNestedTabView(selected->view()) : nullptr;
}

const std::vector<TabViewItem::Ptr>& TabViewItem::children() {
    children_.clear();
    child_main_.reset();
    // Must be set before selectme, which calls children() on an indexed node that is not yet
    // built; the two would otherwise recurse without end.
    childrenBuilt_ = true;
    hasNested_ = false;
    tabBackup();
    selectme();
    if (auto nested = nestedTabView()) {
        hasNested_ = true;
        // Stays in force afterwards, as tabRestore puts back selections only.
        nested->setTabViewType(ui::TabViewType::NoTabsNoBorder);
        auto self = shared_from_this();
        for (const auto& tab : nested->tabViewItems()) {
            auto child = initWithPathParent(tab, self);
            if (tab->identifier() == kParentMain) {
                // Kept in children_ although hidden, so positions in that list can differ from the
                // shown indexes childAtIndex takes.
                child->isHidden_ = true;
                child_main_ = child;
                children_.push_back(child);
                continue;
            }
            if (tab->identifier() != kTabNotSupport) {
                children_.push_back(child);
                continue;
            }
            // The tab itself is not listed: one flattened leaf per nested tab of its own.
            long count = child->numberOfChildren();
            // A count of -1 skips the loop, so such a tab without nested tabs adds nothing. With
            // three nested tabs, k runs 1 to 3 and reads children 0 to 2.
            for (long k = 1; k <= count; ++k) {
                auto leaf = child->copyWithZone();
                leaf->myIndex_ = k;
                if (auto nestedChild = child->childAtIndex(k - 1)) leaf->subtitlename_ = nestedChild->titlename();
                leaf->isLeafNode_ = true;
                children_.push_back(leaf);
            }
        }
    }
    tabRestore();
    return children_;
}

long TabViewItem::numberOfChildren() {
    // Comes first because it sets hasNested_. A nested tab view whose tabs are all hidden then
    // gives 0, not -1.
    children();
    if (isLeafNode_ || !hasNested_) return kNoNestedTabView;
    long shown = 0;
    for (const auto& c : children_) shown += c->isHidden_ ? 0 : 1;
    return shown;
}

TabViewItem::Ptr TabViewItem::childAtIndex(long index) {
    if (!childrenBuilt_) children();
    if (index < 0) return nullptr;
    // Step over the hidden children among the shown ones up to index.
    long shown = -1;
    // With a hidden child followed by A and B, index 1 gives B: shown becomes 0 at A and 1 at B.
    for (const auto& c : children_) {
        if (c->isHidden_) continue;
        if (++shown == index) return c;
    }
    return nullptr;
}

void TabViewItem::selectme() {
    // A flattened leaf needs its nested tabs to show its own one.
    if (myIndex_ >= 1 && !childrenBuilt_) children();
    if (auto p = parent()) p->selectme();
    if (!tabview_) return;
    for (const auto& tab : tabview_->tabViewItems()) {
        // Tabs are matched by label, and the first match is taken.
        if (tab->label() == titlename_) {
            tabview_->selectTabViewItem(tab);
            break;
        }
    }
    tabview_->setNeedsDisplay();
    // When children() itself is the caller, the list has just been emptied, so an indexed node
    // stops here with only its own tab selected.
    if (!childrenBuilt_ || myIndex_ < 1 || myIndex_ > static_cast<std::int64_t>(children_.size())) return;
    const auto& nested = children_[static_cast<std::size_t>(myIndex_ - 1)];
    if (nested->tabview_) nested->tabview_->selectTabViewItemAtIndex(myIndex_ - 1);
}

void TabViewItem::tabBackup() {
    backup_tab_.clear();
    backup_index_.clear();
    // Starts at this node, so entry 0 is the innermost tab view.
    for (auto node = shared_from_this(); node; node = node->parent()) {
        if (!node->tabview_) continue;
        backup_tab_.push_back(node->tabview_);
        backup_index_.push_back(node->tabview_->indexOfSelectedTabViewItem());
    }
}

void TabViewItem::tabRestore() {
    // Outer tab views first, so that an inner one is shown again before it is reselected.
    for (std::size_t i = backup_tab_.size(); i-- > 0;) {
        // A negative index records that no tab was selected, so there is nothing to put back.
        if (backup_index_[i] >= 0) backup_tab_[i]->selectTabViewItemAtIndex(backup_index_[i]);
    }
}

}  // namespace halden
