/*
 * Manages an ordered list of tabs and shows the view of one of them. The rule shared by the
 * methods is that the selected item's view is attached as a subview and the views of other items
 * are not, so each change of selection, item or view detaches the old view before attaching the
 * new one. Items point back to their tab view through tabView_, which insertion sets and removal
 * clears. Clicks ask the delegate first and then take the same path as selection from code.
 */
#include "ui/TabView.h"

namespace halden::ui {

bool TabViewDelegate::tabViewShouldSelectTabViewItem(TabView&, TabViewItem&) { return true; }
void TabViewDelegate::tabViewDidSelectTabViewItem(TabView&, TabViewItem&) {}

const char* describe(TabViewType type) {
    switch (type) {
        case TabViewType::TopTabsBezelBorder: return "topTabsBezelBorder";
        case TabViewType::LeftTabsBezelBorder: return "leftTabsBezelBorder";
        case TabViewType::BottomTabsBezelBorder: return "bottomTabsBezelBorder";
        case TabViewType::RightTabsBezelBorder: return "rightTabsBezelBorder";
        case TabViewType::NoTabsBezelBorder: return "noTabsBezelBorder";
        case TabViewType::NoTabsLineBorder: return "noTabsLineBorder";
        case TabViewType::NoTabsNoBorder: return "noTabsNoBorder";
    }
    return "topTabsBezelBorder";
}

void TabViewItem::setView(std::shared_ptr<View> view) {
    auto tabs = tabView_.lock();
    // Only the selected item's view is in the hierarchy. For any other item the new view is just
    // stored, and selectTabViewItem attaches it later.
    bool shown = tabs && tabs->selectedTabViewItem().get() == this;
    if (shown && view_) view_->removeFromSuperview();
    view_ = std::move(view);
    if (shown && view_) tabs->addSubview(view_);
}

std::shared_ptr<TabViewItem> TabView::tabViewItemAtIndex(long index) const {
    if (index < 0 || index >= numberOfTabViewItems()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

void TabView::addTabViewItem(std::shared_ptr<TabViewItem> item) { insertTabViewItem(std::move(item), numberOfTabViewItems()); }

void TabView::insertTabViewItem(std::shared_ptr<TabViewItem> item, long index) {
    if (!item || indexOfTabViewItem(item) >= 0) return;
    // An item belongs to one tab view at a time. Removal from the old owner must come before
    // tabView_ is set below, because removeTabViewItem clears that pointer. An item already in
    // this view returned above, so inserting it again does not move it.
    if (auto old = item->tabView()) old->removeTabViewItem(item);
    if (index < 0) index = 0;
    if (index > numberOfTabViewItems()) index = numberOfTabViewItems();
    item->tabView_ = std::static_pointer_cast<TabView>(shared_from_this());
    items_.insert(items_.begin() + index, item);
    noteChange();
    // The first item added to an empty tab view becomes selected, which also notifies the
    // delegate.
    if (!selected_) selectTabViewItem(item);
}

void TabView::removeTabViewItem(const std::shared_ptr<TabViewItem>& item) {
    long index = indexOfTabViewItem(item);
    if (index < 0) return;
    bool wasSelected = item == selected_;
    if (wasSelected) {
        if (item->view()) item->view()->removeFromSuperview();
        // Cleared before the replacement is chosen, so selectTabViewItem sees no old selection to
        // detach. The first remaining item takes over, whatever the position of the removed one;
        // removing the last item leaves no selection and sends no delegate call.
        selected_.reset();
    }
    items_.erase(items_.begin() + index);
    noteChange();
    item->tabView_.reset();
    if (wasSelected && !items_.empty()) selectTabViewItem(items_.front());
}

long TabView::indexOfTabViewItem(const std::shared_ptr<TabViewItem>& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == item) return static_cast<long>(i);
    }
    return -1;
}

long TabView::indexOfTabViewItemWithIdentifier(const std::string& identifier) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->identifier() == identifier) return static_cast<long>(i);
    }
    return -1;
}

void TabView::selectTabViewItem(const std::shared_ptr<TabViewItem>& item) {
    // Selecting the current item again is a no-op, so the delegate hears only of real changes.
    if (!item || indexOfTabViewItem(item) < 0 || item == selected_) return;
    if (selected_ && selected_->view()) selected_->view()->removeFromSuperview();
    selected_ = item;
    if (item->view()) addSubview(item->view());
    if (auto d = delegate()) d->tabViewDidSelectTabViewItem(*this, *item);
}

bool TabView::clickTabViewItemAtIndex(long index) {
    auto item = tabViewItemAtIndex(index);
    if (!item || isHiddenOrHasHiddenAncestor()) return false;
    // The delegate can veto clicks only; selectTabViewItem called from code does not ask. A
    // permitted click on the selected tab still returns true.
    if (auto d = delegate(); d && !d->tabViewShouldSelectTabViewItem(*this, *item)) return false;
    selectTabViewItem(item);
    return true;
}

void TabView::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    parts.push_back(describe(type_));
    parts.push_back("selected=" + std::to_string(indexOfSelectedTabViewItem()));
}

void TabView::dumpChildren(std::string& out, int depth) const {
    for (auto& item : items_) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += "tab " + quoted(item->identifier()) + " label=" + quoted(item->label());
        if (item == selected_) out += " selected";
        out += '\n';
        // Views of unselected tabs are not subviews, so they are dumped through their items here.
        if (item->view()) item->view()->dumpInto(out, depth + 1);
    }
}

}  // namespace halden::ui
