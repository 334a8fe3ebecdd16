/*
 * Turns the panes tree dictionary into the outline of print settings, or into a plain value tree
 * of the same content. setOutlineViewExpandDependency has to run first, because it loads the tree
 * and makes the root that the other calls start from. Entries are then resolved through the
 * manager when their children are first asked for, and kept in caches keyed by the entry's
 * address. The update methods store new values and, on finish, call refresh, which empties those
 * caches and opens the branches that differ from the defaults. summaryTree walks the same entries
 * without needing a view.
 */
#include "panes/PrintOptionTreeDataSource.h"

#include <algorithm>
#include <functional>
#include <set>

#include "Common/Util/ControlHelpers.h"
#include "Common/Util/FileHelpers.h"
#include "favorites/AppPreference.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/PrincipalBundle.h"
#include "platform/RunLoop.h"
#include "ui/TableView.h"

namespace halden {

namespace {

const char kCurrentSetting[] = "CurrentSetting";
const char kNameColumn[] = "name";
constexpr ui::Size kIconSize{16, 16};
// Room beside a text in the name column, and what the column grows by past the text.
constexpr double kTextMargin = 20;
constexpr double kWidenBy = 40;

// Panes shown as option lines rather than as folders.
const char* const kLinePaneSuffixes[] = {"ColorDetailsCommon_", "ColorDetailsRGB_", "ColorDetailsSpotColor_",
                                         "TwoColorPrintingSimulation_"};

bool endsWith(const std::string& text, const std::string& tail) {
    // The length is compared first because the start position would wrap round for a text shorter
    // than the tail, and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool isLinePane(const std::string& bundleName) {
    return std::any_of(std::begin(kLinePaneSuffixes), std::end(kLinePaneSuffixes),
                       [&](const char* tail) { return endsWith(bundleName, tail); });
}

std::optional<std::string> itemNameOf(const Dict& entry) { return entry.getString("itemName"); }

// The root of the summary: only the "CurrentSetting" group when it comes first, the tree
// without it when it comes last, else the whole tree.
Dict rootOfTree(const Dict& tree) {
    // Items [CurrentSetting, A, B] give the CurrentSetting entry itself as root, so A and B
    // disappear; [A, B, CurrentSetting] give a root with A and B. In any other position the group
    // stays where it is.
    const Array* items = tree.get("items").array();
    if (!items || items->empty()) return tree;
    const Dict* first = items->front().dict();
    if (first && itemNameOf(*first) == kCurrentSetting) return *first;
    const Dict* last = items->back().dict();
    if (!last || itemNameOf(*last) != kCurrentSetting) return tree;
    // The change is made on a copy, which leaves the loaded tree dictionary whole.
    Dict root = tree;
    Array rest(items->begin(), items->end() - 1);
    root.set("items", Value(std::move(rest)));
    return root;
}

std::shared_ptr<ui::Image> icon16(std::shared_ptr<ui::Image> image) {
    return image ? image->drawnAtSize(kIconSize) : nullptr;
}

}  // namespace

// A null manager means the shared one.
PrintOptionTreeDataSource::PrintOptionTreeDataSource(std::shared_ptr<PanePlugInMgr> manager)
    : manager_(manager ? std::move(manager) : PanePlugInMgr::sharedInstance()) {}

PrintOptionTreeDataSource::~PrintOptionTreeDataSource() = default;

void PrintOptionTreeDataSource::setOutlineViewExpandDependency(const std::shared_ptr<ui::OutlineView>& outlineView,
                                                               bool expandDependency) {
    _outlineView = outlineView;
    _isExpandDependency = expandDependency;
    auto bundle = manager_ ? manager_->bundle() : BSPrincipalBundle();
    // Cleared before loading, so that a missing file name leaves no tree from an earlier call; the
    // root is then an empty dictionary.
    _treeDictionary.reset();
    if (auto name = AppPreference::sharedInstance().panesTreeFileNameWithAppName()) {
        _treeDictionary = DictionaryNamed(*name, bundle);
    }
    root_ = std::make_shared<Dict>(_treeDictionary ? rootOfTree(*_treeDictionary) : Dict{});
    // The caches go with the old root: their keys are plain addresses, which new entries could
    // come to reuse.
    _settingTreeCache.clear();
    _itemCache.clear();
    // Without a view the tree is ready at this point, which is what summaryTreeOfPrintOption
    // relies on.
    if (!outlineView) return;
    if (auto cell = setBrowserCellToColumn(outlineView, kNameColumn)) {
        _folderIcon = icon16(bundle ? ui::Image::iconForFile(bundle->resourcePath()) : nullptr);
        if (!_folderIcon) _folderIcon = icon16(ui::Image::iconForFileType("fldr"));
        _normalItemIcon = icon16(ui::Image::iconForFileType("unfs"));
        _differWithDefaultIcon = icon16(ui::Image::iconForFileType("note"));
        // This font later measures the texts when the name column is widened.
        _characterAttributes = cell->font();
    }
    // shared_from_this requires that a shared_ptr already owns this object, so it must not be set
    // up with a view from its constructor or on the stack.
    outlineView->setOutlineDataSource(shared_from_this());
    outlineView->setOutlineDelegate(shared_from_this());
}

std::shared_ptr<ui::Image> PrintOptionTreeDataSource::image(Icon icon) const {
    switch (icon) {
        case Icon::Folder: return _folderIcon;
        case Icon::Differs: return _differWithDefaultIcon;
        case Icon::Item: break;
    }
    return _normalItemIcon;
}

// Resolves an entry against the stored print option or, until one has been stored, against values
// gathered from the manager at that moment. An empty dictionary means there was no entry, no
// manager or no result.
Dict PrintOptionTreeDataSource::_resolveItem(const Entry& item) {
    if (!item || !manager_) return {};
    auto resolve = [&] {
        Dict values = _currentPrintOption
                          ? *_currentPrintOption
                          : manager_->gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(
                                  false, "", false, false, "")
                                .value_or(Dict{});
        return manager_->resolveItemPrintOptionExpandDependency(*item, values, _isExpandDependency);
    };
    // Without dependency expansion the result is worked out anew at each call and not cached here.
    if (!_isExpandDependency) return resolve();
    if (auto cached = _itemCache.find(item.get()); cached != _itemCache.end()) return cached->second;
    Dict resolved = resolve();
    // An empty result is not kept, so the entry is tried again the next time.
    if (!resolved.empty()) _itemCache[item.get()] = resolved;
    return resolved;
}

// Null stands for the root. The returned reference points into the cache: callers loop over it
// while deeper calls add further entries, so the cache must be a container that keeps references
// valid on insertion, and it must not be cleared during such a loop.
const std::vector<PrintOptionTreeDataSource::Entry>& PrintOptionTreeDataSource::childrenOfItem(const Entry& item) {
    const Entry& of = item ? item : root_;
    static const std::vector<Entry> kNone;
    if (!of) return kNone;
    auto cached = _settingTreeCache.find(of.get());
    if (cached != _settingTreeCache.end()) return cached->second;
    std::vector<Entry> children;
    Dict resolved = _resolveItem(of);
    if (const Array* items = resolved.get("items").array()) {
        for (const Value& v : *items) {
            // The copies made here are the entries handed to the view. The cache keeps them alive,
            // and repeated calls return the same pointers until it is cleared; elements that are
            // not dictionaries are left out.
            if (const Dict* d = v.dict()) children.push_back(std::make_shared<Dict>(*d));
        }
    }
    // An empty list is stored too, so a leaf is resolved for its children just once between
    // refreshes.
    return _settingTreeCache[of.get()] = std::move(children);
}

long PrintOptionTreeDataSource::numberOfChildrenOfItem(ui::OutlineView&, const ui::OutlineItem& item) {
    return static_cast<long>(childrenOfItem(std::static_pointer_cast<Dict>(item)).size());
}

ui::OutlineItem PrintOptionTreeDataSource::childOfItem(ui::OutlineView&, long index, const ui::OutlineItem& item) {
    const auto& children = childrenOfItem(std::static_pointer_cast<Dict>(item));
    // An index outside the current children gives null instead of reading past the vector.
    if (index < 0 || index >= static_cast<long>(children.size())) return nullptr;
    return children[static_cast<std::size_t>(index)];
}

bool PrintOptionTreeDataSource::isItemExpandable(ui::OutlineView&, const ui::OutlineItem& item) {
    return !childrenOfItem(std::static_pointer_cast<Dict>(item)).empty();
}

// An entry is refused only when it resolves to a bundle name that the manager's plug-in table does
// not hold; groups and unresolved entries remain selectable.
bool PrintOptionTreeDataSource::isSelectableItem(const Entry& item) {
    if (!item) return true;
    Dict resolved = _resolveItem(item);
    auto name = resolved.getString("bundleName");
    if (resolved.empty() || !name) return true;
    return manager_ && manager_->plugInTable().count(*name) != 0;
}

bool PrintOptionTreeDataSource::shouldSelectItem(ui::OutlineView&, const ui::OutlineItem& item) {
    return isSelectableItem(std::static_pointer_cast<Dict>(item));
}

// Picks the text from the first source present: the entry's main alias, its item name, then what
// it resolves to. Resolving comes last because it is the costly step and needs the manager.
PrintOptionTreeDataSource::Presentation PrintOptionTreeDataSource::presentationOfItem(const Entry& item) {
    Presentation shown;
    if (!item) return shown;
    if (auto alias = item->getString("mainAlias")) {
        shown.text = *alias;
    } else if (auto name = itemNameOf(*item)) {
        shown.text = *name;
        shown.icon = Icon::Folder;
    } else if (Dict resolved = _resolveItem(item); !resolved.empty()) {
        if (auto bundleName = resolved.getString("bundleName")) {
            // manager_ cannot be null here, since _resolveItem answers an empty dictionary without
            // one.
            if (auto paneName = manager_->panelNameOfBundleName(*bundleName)) {
                shown.text = *paneName;
            } else {
                shown.text = BSLocalizedString(*bundleName).value_or(*bundleName);
                shown.grey = true;
            }
            shown.icon = isLinePane(*bundleName) ? Icon::Item : Icon::Folder;
        } else {
            shown.text = itemNameOf(resolved).value_or("");
            shown.icon = Icon::Folder;
        }
    }
    // Tested after the text is chosen, so that the mark for a difference replaces whichever icon
    // was picked above.
    if (item->get("differedWithDefault").boolValue()) shown.icon = Icon::Differs;
    if (shown.text.empty()) {
        // A nameless group of lines is named after the first part of its pane's name.
        const Array* items = item->get("items").array();
        const Dict* first = items && !items->empty() ? items->front().dict() : nullptr;
        auto plugIn = first ? first->getString("plugInName") : std::nullopt;
        if (plugIn && plugIn->find('_') != std::string::npos) {
            // A plug-in name "Finishing_Fold" gives the part "Finishing", shown localised after
            // two blanks; a name without "_" leaves the text empty.
            std::string part = plugIn->substr(0, plugIn->find('_'));
            shown.text = "  " + BSLocalizedString(part).value_or(part);
        }
    }
    return shown;
}

Value PrintOptionTreeDataSource::objectValueForTableColumnByItem(ui::OutlineView& outlineView, ui::TableColumn* column,
                                                                 const ui::OutlineItem& item) {
    auto entry = std::static_pointer_cast<Dict>(item);
    Presentation shown = presentationOfItem(entry);
    if (column) {
        const auto& cell = column->dataCell();
        cell->setImage(image(shown.icon));
        // The cell belongs to the column and serves its rows in turn, so the colour is also reset
        // for ordinary rows; otherwise the grey of one row would carry over to the next.
        cell->setTextColor(shown.grey ? std::optional<ui::Color>(ui::Color::systemColor("grayColor"))
                                      : std::nullopt);
        if (!shown.grey && !shown.text.empty()) widenColumnFor(outlineView, *column, entry, shown.text);
    }
    return Value(shown.text);
}

void PrintOptionTreeDataSource::widenColumnFor(ui::OutlineView& outlineView, ui::TableColumn& column,
                                               const Entry& item, const std::string& text) {
    // A negative level, for an item the view does not know, counts as 0. For a text 150 wide at
    // level 2 with an indentation of 16, the width needed is 150 + 32 + 20 = 202; a column of 180
    // then grows to 242.
    double level = static_cast<double>(std::max(0L, outlineView.levelForItem(item)));
    double width = _characterAttributes.sizeOfString(text).width + level * outlineView.indentationPerLevel() +
                   kTextMargin;
    if (width <= column.width()) return;
    // The maximum is raised first so that it cannot hold back the new width.
    column.setMaxWidth(width + kWidenBy);
    column.setWidth(width + kWidenBy);
    std::weak_ptr<ui::OutlineView> outline = std::static_pointer_cast<ui::OutlineView>(outlineView.shared_from_this());
    std::weak_ptr<Dict> weakItem = item;
    // The reload waits for the main run loop because this code runs while the view is asking for a
    // cell's value. The weak pointers let the view or the entry go in the meantime, for instance
    // through a refresh, and the reload is then dropped.
    RunLoop::main().perform([outline, weakItem] {
        auto view = outline.lock();
        auto entry = weakItem.lock();
        if (view && entry) view->reloadItem(entry);
    });
}

// A missing print option keeps the stored one. Passing finish as false lets several updates be
// made before a single refresh.
void PrintOptionTreeDataSource::updatePrintOptionFinish(const std::optional<Dict>& printOption, bool finish) {
    if (printOption) _currentPrintOption = *printOption;
    if (finish) refresh();
}

// A missing path keeps the current profile dictionary, whereas an empty path discards it.
void PrintOptionTreeDataSource::updateProfilePathFinish(const std::optional<std::string>& profilePath, bool finish) {
    if (profilePath) {
        _profileDictionary.reset();
        if (!profilePath->empty()) {
            _profileDictionary = AppPreference::sharedInstance().profileDictionaryWithContentsOfFile(*profilePath);
        }
    }
    if (finish) refresh();
}

std::vector<PrintOptionTreeDataSource::Entry> PrintOptionTreeDataSource::differingItems() {
    std::vector<Entry> found;
    std::set<const Dict*> seen;
    // Answers whether item or an entry below it differs; collects the items below which
    // one does, children before their parents.
    std::function<bool(const Entry&, int)> walk = [&](const Entry& item, int depth) {
        bool below = false;
        for (const auto& child : childrenOfItem(item)) {
            // The loop goes on after a hit, because the remaining children must be walked to
            // collect their own branches.
            if (walk(child, depth + 1)) below = true;
        }
        // An entry that differs itself but has nothing differing below is not collected; it only
        // marks its parents. If line L in pane P of group G differs, the result is P, then G.
        if (below && item && seen.insert(item.get()).second) found.push_back(item);
        return below || (item && item->get("differedWithDefault").boolValue());
    };
    walk(nullptr, 0);
    return found;
}

void PrintOptionTreeDataSource::refresh() {
    auto outline = _outlineView.lock();
    // Done even without a view, so that summaryTree sees the new values.
    _settingTreeCache.clear();
    _itemCache.clear();
    if (!outline) return;
    outline->deselectAll();
    outline->reloadData();
    // Everything is closed first, so that branches opened for earlier values do not stay open.
    for (const auto& top : childrenOfItem(nullptr)) outline->collapseItem(top, true);
    auto differing = differingItems();
    // Walked backwards to open parents before their children: G before P in a result of P, G.
    for (auto it = differing.rbegin(); it != differing.rend(); ++it) outline->expandItem(*it);
}

Value PrintOptionTreeDataSource::summaryOf(const Entry& item) {
    Presentation shown = presentationOfItem(item);
    static const char* const kIconNames[] = {"folder", "item", "differs"};
    // The enumerator's number is the index, so kIconNames has to follow the order of the Icon
    // enumerators and grow with them.
    Dict out{{"text", Value(shown.text)}, {"icon", Value(kIconNames[static_cast<int>(shown.icon)])}};
    if (shown.grey) out.set("grey", Value(true));
    out.set("selectable", Value(isSelectableItem(item)));
    Array children;
    for (const auto& child : childrenOfItem(item)) children.push_back(summaryOf(child));
    if (!children.empty()) out.set("items", Value(std::move(children)));
    return Value(std::move(out));
}

// The root itself does not appear; the result is the list of its children.
Value PrintOptionTreeDataSource::summaryTree() {
    Array top;
    for (const auto& child : childrenOfItem(nullptr)) top.push_back(summaryOf(child));
    return Value(std::move(top));
}

Value PrintOptionTreeDataSource::summaryTreeOfPrintOption(const std::shared_ptr<PanePlugInMgr>& manager,
                                                          const Dict& printOption) {
    // make_shared supplies the owner that the class needs, and the order of the next calls
    // matters: the first builds the root, the second stores the values and empties the caches
    // before the walk.
    auto source = std::make_shared<PrintOptionTreeDataSource>(manager);
    source->setOutlineViewExpandDependency(nullptr, false);
    source->updatePrintOptionFinish(printOption, true);
    return source->summaryTree();
}

}  // namespace halden
