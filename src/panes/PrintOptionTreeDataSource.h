// PrintOptionTreeDataSource: feeds an outline view that summarises a set of option values
// as a tree of groups, option panes and option lines, with a distinct icon on every entry
// whose value differs from the default, and the groups holding such entries opened. The
// tree's shape is the panes tree of the plug-in bundle (only the "CurrentSetting" group
// when the tree has one first or last); its entries come from the pane manager's
// resolution of each node against the current option dictionary.
//
// Items handed to the outline are the tree's entries (std::shared_ptr<Dict>), stable until
// the next update empties the caches. summaryTree renders the same tree as nested values
// for the command line.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/OutlineView.h"

namespace halden {

class PanePlugInMgr;

class PrintOptionTreeDataSource : public ui::OutlineViewDataSource,
                                  public ui::OutlineViewDelegate,
                                  public std::enable_shared_from_this<PrintOptionTreeDataSource> {
public:
    using Entry = std::shared_ptr<Dict>;

    // How one entry is shown.
    enum class Icon { Folder, Item, Differs };
    struct Presentation {
        std::string text;
        Icon icon = Icon::Item;
        bool grey = false;  // a pane the manager has not loaded
    };

    // manager null: the shared pane manager.
    explicit PrintOptionTreeDataSource(std::shared_ptr<PanePlugInMgr> manager = nullptr);
    ~PrintOptionTreeDataSource() override;

    // Keeps the outline (may be null: the tree is then only walked, as summaryTree does)
    // and the flag, loads the panes tree, picks the root, gives the "name" column a
    // browser cell with the three icons and becomes the outline's data source and delegate.
    void setOutlineViewExpandDependency(const std::shared_ptr<ui::OutlineView>& outlineView, bool expandDependency);
    // A given dictionary replaces the current one; finish refreshes the tree.
    void updatePrintOptionFinish(const std::optional<Dict>& printOption, bool finish);
    // A non-empty path loads the profile, an empty one clears it; finish refreshes the tree.
    void updateProfilePathFinish(const std::optional<std::string>& profilePath, bool finish);

    long numberOfChildrenOfItem(ui::OutlineView& outlineView, const ui::OutlineItem& item) override;
    ui::OutlineItem childOfItem(ui::OutlineView& outlineView, long index, const ui::OutlineItem& item) override;
    bool isItemExpandable(ui::OutlineView& outlineView, const ui::OutlineItem& item) override;
    // The entry's text; its icon and text colour go to the column's data cell. A plain
    // text wider than the column widens it (and its maximum) to the width plus 40.
    Value objectValueForTableColumnByItem(ui::OutlineView& outlineView, ui::TableColumn* column,
                                          const ui::OutlineItem& item) override;
    // Entries naming a pane are selectable only when the manager has loaded it.
    bool shouldSelectItem(ui::OutlineView& outlineView, const ui::OutlineItem& item) override;

    // The children of an entry (the root's for null), resolved and cached.
    const std::vector<Entry>& childrenOfItem(const Entry& item);
    Presentation presentationOfItem(const Entry& item);
    bool isSelectableItem(const Entry& item);
    // The entries, depth first with every child before its parent, that have an entry
    // differing from its default somewhere below them.
    std::vector<Entry> differingItems();
    // The whole tree as nested values: an array of {"text", "icon" ("folder", "item" or
    // "differs"), "grey" (only when true), "selectable", "items" (only when any)}.
    Value summaryTree();
    // The summary of printOption on manager's panes as nested values, without an outline
    // (what `halden panel --summary` prints).
    static Value summaryTreeOfPrintOption(const std::shared_ptr<PanePlugInMgr>& manager, const Dict& printOption);

    const std::optional<Dict>& treeDictionary() const { return _treeDictionary; }
    const std::optional<Dict>& currentPrintOption() const { return _currentPrintOption; }
    const std::optional<Dict>& profileDictionary() const { return _profileDictionary; }
    const std::shared_ptr<ui::Image>& folderIcon() const { return _folderIcon; }
    const std::shared_ptr<ui::Image>& normalItemIcon() const { return _normalItemIcon; }
    const std::shared_ptr<ui::Image>& differWithDefaultIcon() const { return _differWithDefaultIcon; }
    // The loaded image of an icon kind (null before an outline's column took its cell).
    std::shared_ptr<ui::Image> image(Icon icon) const;

private:
    Dict _resolveItem(const Entry& item);
    void refresh();
    void widenColumnFor(ui::OutlineView& outlineView, ui::TableColumn& column, const Entry& item,
                        const std::string& text);
    Value summaryOf(const Entry& item);

    std::shared_ptr<PanePlugInMgr> manager_;
    std::weak_ptr<ui::OutlineView> _outlineView;
    std::optional<Dict> _treeDictionary;
    Entry root_;
    std::map<const Dict*, std::vector<Entry>> _settingTreeCache;
    std::map<const Dict*, Dict> _itemCache;
    std::optional<Dict> _currentPrintOption;
    std::optional<Dict> _profileDictionary;
    bool _isExpandDependency = false;
    std::shared_ptr<ui::Image> _folderIcon;
    std::shared_ptr<ui::Image> _normalItemIcon;
    std::shared_ptr<ui::Image> _differWithDefaultIcon;
    ui::Font _characterAttributes = ui::Font::systemFont();
};

}  // namespace halden
