// Tab views: items with an identifier, a label and a view; one item is selected and its
// view is the tab view's only subview (the other items' views are outside the view
// tree until selected, and keep their frames).
//
//   TabViewItem      - one tab;
//   TabViewDelegate  - may refuse a person's choice of tab and hears every selection;
//   TabView          - the view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace halden::ui {

class TabView;

class TabViewItem {
public:
    explicit TabViewItem(std::string identifier = "") : identifier_(std::move(identifier)) {}
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    const std::shared_ptr<View>& view() const { return view_; }
    void setView(std::shared_ptr<View> view);
    // The tab view holding the item, or null.
    std::shared_ptr<TabView> tabView() const { return tabView_.lock(); }

private:
    friend class TabView;
    std::string identifier_;
    std::string label_;
    std::shared_ptr<View> view_;
    std::weak_ptr<TabView> tabView_;
};

class TabViewDelegate {
public:
    virtual ~TabViewDelegate() = default;
    virtual bool tabViewShouldSelectTabViewItem(TabView& tabView, TabViewItem& item);
    virtual void tabViewDidSelectTabViewItem(TabView& tabView, TabViewItem& item);
};

enum class TabViewType { TopTabsBezelBorder, LeftTabsBezelBorder, BottomTabsBezelBorder, RightTabsBezelBorder,
                         NoTabsBezelBorder, NoTabsLineBorder, NoTabsNoBorder };
const char* describe(TabViewType type);

class TabView : public View {
public:
    explicit TabView(Rect frame = {}) : View(frame) {}
    std::string className() const override { return "TabView"; }
    TabView* asTabView() final { return this; }

    const std::vector<std::shared_ptr<TabViewItem>>& tabViewItems() const { return items_; }
    long numberOfTabViewItems() const { return static_cast<long>(items_.size()); }
    std::shared_ptr<TabViewItem> tabViewItemAtIndex(long index) const;
    // The first item is selected when it is added to an empty tab view.
    void addTabViewItem(std::shared_ptr<TabViewItem> item);
    void insertTabViewItem(std::shared_ptr<TabViewItem> item, long index);
    // Removing the selected item selects the first remaining one.
    void removeTabViewItem(const std::shared_ptr<TabViewItem>& item);
    long indexOfTabViewItem(const std::shared_ptr<TabViewItem>& item) const;
    long indexOfTabViewItemWithIdentifier(const std::string& identifier) const;

    std::shared_ptr<TabViewItem> selectedTabViewItem() const { return selected_; }
    long indexOfSelectedTabViewItem() const { return indexOfTabViewItem(selected_); }
    void selectTabViewItem(const std::shared_ptr<TabViewItem>& item);
    void selectTabViewItemAtIndex(long index) { selectTabViewItem(tabViewItemAtIndex(index)); }
    void selectTabViewItemWithIdentifier(const std::string& identifier) {
        selectTabViewItemAtIndex(indexOfTabViewItemWithIdentifier(identifier));
    }
    // A person's click on a tab: the delegate may refuse (false).
    bool clickTabViewItemAtIndex(long index);

    TabViewType tabViewType() const { return type_; }
    void setTabViewType(TabViewType t) { type_ = t; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool b) { drawsBackground_ = b; }
    std::shared_ptr<TabViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabViewDelegate>& d) { delegate_ = d; }

protected:
    void describeState(std::vector<std::string>& parts) const override;
    // Every item with its view; the selected one marked.
    void dumpChildren(std::string& out, int depth) const override;

private:
    std::vector<std::shared_ptr<TabViewItem>> items_;
    std::shared_ptr<TabViewItem> selected_;
    TabViewType type_ = TabViewType::TopTabsBezelBorder;
    bool drawsBackground_ = true;
    std::weak_ptr<TabViewDelegate> delegate_;
};

}  // namespace halden::ui
