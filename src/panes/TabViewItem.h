// TabViewItem: one node of the Detailed Settings tree, standing for one tab of a tab view.
// A node's children are the tabs of the nested tab view inside its tab's content (a tab
// view whose focus ring type is not "none"); a node without one is a leaf. Two tab
// identifiers have a meaning:
//   "parent_main"   - the nested tab that holds the parent's own content: it becomes the
//                     parent's main child and is hidden from the tree;
//   "TabNotSupport" - a tab that is not listed itself: each of its own nested tabs is
//                     listed in its place as a flattened leaf (a copy of the tab with
//                     myIndex k and the k-th nested tab's title as subtitle).
// Nodes are made on every outline query; their children are rebuilt on every request,
// selecting tabs on the way and putting the selection back afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/TabView.h"

namespace halden {

class TabViewItem : public std::enable_shared_from_this<TabViewItem> {
public:
    using Ptr = std::shared_ptr<TabViewItem>;
    static constexpr long kNoNestedTabView = -1;  // numberOfChildren of a leaf

    // The root node for tab item of view.
    static Ptr setTabViewItemView(const std::shared_ptr<ui::TabViewItem>& item, const std::shared_ptr<ui::TabView>& view);
    // A node for tab item (of the tab view holding it) below parent.
    static Ptr initWithPathParent(const std::shared_ptr<ui::TabViewItem>& item, const Ptr& parent);
    // A copy: tab view, index, title, parent and main child (no children, no subtitle).
    Ptr copyWithZone() const;

    // Builds the children again (see the top of the file); an empty list without nested
    // tab view (hasNestedTabView() then answers false).
    const std::vector<Ptr>& children();
    // Builds the children; -1 for a leaf or a node without nested tab view, else the
    // number of children that are not hidden.
    long numberOfChildren();
    // The i-th shown child: hidden children are stepped over.
    Ptr childAtIndex(long index);
    // Selects the node's tab (its parents' first); a flattened leaf also selects its
    // nested tab.
    void selectme();
    // Records the selected tab of every tab view from this node up to the root.
    void tabBackup();
    // Selects the recorded tabs again.
    void tabRestore();

    const std::string& titlename() const { return titlename_; }
    void setTitlename(std::string t) { titlename_ = std::move(t); }
    const std::optional<std::string>& subtitlename() const { return subtitlename_; }
    void setSubtitlename(std::optional<std::string> t) { subtitlename_ = std::move(t); }
    const std::shared_ptr<ui::TabView>& tabview() const { return tabview_; }
    std::int64_t myIndex() const { return myIndex_; }
    void setMyIndex(std::int64_t i) { myIndex_ = i; }
    bool isHidden() const { return isHidden_; }
    void setIsHidden(bool b) { isHidden_ = b; }
    bool isLeafNode() const { return isLeafNode_; }
    void setIsLeafNode(bool b) { isLeafNode_ = b; }
    Ptr parent() const { return parent_.lock(); }
    const Ptr& childMain() const { return child_main_; }
    bool hasNestedTabView() const { return hasNested_; }
    bool isNeedResolve() const { return isNeedResolve_; }
    void setIsNeedResolve(bool b) { isNeedResolve_ = b; }
    // The text the tree shows: the subtitle when set, else the title.
    const std::string& shownTitle() const { return subtitlename_ ? *subtitlename_ : titlename_; }

private:
    std::shared_ptr<ui::TabView> nestedTabView() const;

    std::string titlename_;
    std::optional<std::string> subtitlename_;
    std::shared_ptr<ui::TabView> tabview_;
    std::int64_t myIndex_ = 0;
    bool isHidden_ = false;
    bool isLeafNode_ = false;
    std::weak_ptr<TabViewItem> parent_;
    Ptr child_main_;
    std::vector<Ptr> children_;
    bool childrenBuilt_ = false;
    bool hasNested_ = false;
    std::vector<std::shared_ptr<ui::TabView>> backup_tab_;
    std::vector<long> backup_index_;
    bool isNeedResolve_ = true;
};

}  // namespace halden
