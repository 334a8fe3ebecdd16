/*
 * Keeps a list of menu items and the index of the selected one in step. Changes to the list go
 * through insertItem, removeItemAtIndex or removeAllItems, which adjust the index, and selection
 * changes end in setSelected, which copies the index into the cell's object value. Searches return
 * -1 for no match, a value that the lookup, removal and selection methods accept. A person's
 * choice takes the same path after extra checks, then sends the action.
 */
#include "ui/PopUpButton.h"

#include "ui/Image.h"

namespace halden::ui {

std::shared_ptr<MenuItem> MenuItem::separatorItem() {
    auto item = std::make_shared<MenuItem>();
    item->separator_ = true;
    // Disabled as well as marked, so code that looks only at isEnabled also sees it as
    // unavailable.
    item->enabled_ = false;
    return item;
}

PopUpButton::PopUpButton(Rect frame) : Control(frame) {
    cell()->setBordered(true);
    // selected_ is already -1; the call is needed to give the cell the same value.
    setSelected(-1);
}

std::shared_ptr<MenuItem> PopUpButton::itemAtIndex(long index) const {
    if (index < 0 || index >= numberOfItems()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

std::shared_ptr<MenuItem> PopUpButton::itemWithTitle(const std::string& title) const {
    return itemAtIndex(indexOfItemWithTitle(title));
}

std::shared_ptr<MenuItem> PopUpButton::lastItem() const { return items_.empty() ? nullptr : items_.back(); }

std::vector<std::string> PopUpButton::itemTitles() const {
    std::vector<std::string> titles;
    for (auto& item : items_) titles.push_back(item->title());
    return titles;
}

void PopUpButton::addItemWithTitle(const std::string& title) { insertItemWithTitle(title, numberOfItems()); }

void PopUpButton::addItemsWithTitles(const std::vector<std::string>& titles) {
    for (auto& t : titles) addItemWithTitle(t);
}

void PopUpButton::insertItemWithTitle(const std::string& title, long index) {
    long existing = indexOfItemWithTitle(title);
    if (existing >= 0) {
        removeItemAtIndex(existing);
        // Removing an earlier item shifts the target left. Inserting "B" at 3 in A, B, C, D leaves
        // A, C, D and index 2, giving A, C, B, D, so it still lands before D. Appending works
        // alike, as the index was taken before the removal.
        if (existing < index) --index;
    }
    insertItem(std::make_shared<MenuItem>(title), index);
}

void PopUpButton::addItem(std::shared_ptr<MenuItem> item) { insertItem(std::move(item), numberOfItems()); }

void PopUpButton::insertItem(std::shared_ptr<MenuItem> item, long index) {
    if (!item) return;
    // Positions outside the list are clamped: with 3 items, -5 inserts at the front and 9 appends.
    if (index < 0) index = 0;
    if (index > numberOfItems()) index = numberOfItems();
    items_.insert(items_.begin() + index, std::move(item));
    noteChange();
    // A size of 1 after the insert means the list was empty. Adding to a longer list with nothing
    // selected leaves it that way.
    if (selected_ < 0 && items_.size() == 1) {
        setSelected(0);
    } else if (selected_ >= index) {
        setSelected(selected_ + 1);
    }
}

void PopUpButton::removeItemAtIndex(long index) {
    if (index < 0 || index >= numberOfItems()) return;
    items_.erase(items_.begin() + index);
    noteChange();
    // With 2 selected, removing 0 makes it 1, while removing a later item needs no change.
    if (index < selected_) {
        setSelected(selected_ - 1);
    } else if (index == selected_) {
        setSelected(items_.empty() ? -1 : 0);
    }
}

void PopUpButton::removeItemWithTitle(const std::string& title) { removeItemAtIndex(indexOfItemWithTitle(title)); }

void PopUpButton::removeAllItems() {
    items_.clear();
    setSelected(-1);
}

long PopUpButton::indexOfItem(const std::shared_ptr<MenuItem>& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == item) return static_cast<long>(i);
    }
    return -1;
}

long PopUpButton::indexOfItemWithTitle(const std::string& title) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Separators are skipped, so a search for an empty title does not land on one.
        if (!items_[i]->isSeparatorItem() && items_[i]->title() == title) return static_cast<long>(i);
    }
    return -1;
}

long PopUpButton::indexOfItemWithTag(long tag) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Tags start at 0 and separators are not skipped, so searching for 0 can return an item
        // that was never given a tag.
        if (items_[i]->tag() == tag) return static_cast<long>(i);
    }
    return -1;
}

long PopUpButton::indexOfItemWithRepresentedObject(const Value& object) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Items without an object never match, so searching for a none value gives -1 instead of
        // the first plain item.
        if (!items_[i]->representedObject().isNone() && items_[i]->representedObject() == object) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

void PopUpButton::selectItemAtIndex(long index) { setSelected(index >= 0 && index < numberOfItems() ? index : -1); }

// An item not in the list yields -1 and clears the selection, unlike the title, tag and object
// variants, which leave it alone.
void PopUpButton::selectItem(const std::shared_ptr<MenuItem>& item) { selectItemAtIndex(indexOfItem(item)); }

bool PopUpButton::selectItemWithTitle(const std::string& title) {
    long index = indexOfItemWithTitle(title);
    if (index < 0) return false;
    setSelected(index);
    return true;
}

bool PopUpButton::selectItemWithTag(long tag) {
    long index = indexOfItemWithTag(tag);
    if (index < 0) return false;
    setSelected(index);
    return true;
}

bool PopUpButton::selectItemWithRepresentedObject(const Value& object) {
    long index = indexOfItemWithRepresentedObject(object);
    if (index < 0) return false;
    setSelected(index);
    return true;
}

std::string PopUpButton::titleOfSelectedItem() const {
    auto item = selectedItem();
    return item ? item->title() : std::string();
}

bool PopUpButton::chooseItemAtIndex(long index) {
    auto item = itemAtIndex(index);
    if (!item || !isEnabled() || isHiddenOrHasHiddenAncestor() || item->isSeparatorItem()) return false;
    // With autoenabling on, the item's own enabled flag is ignored here.
    if (!autoenablesItems_ && !item->isEnabled()) return false;
    // The index is stored before the action goes out, so a receiver that asks for the selection
    // gets the new item.
    setSelected(index);
    sendAction();
    return true;
}

// There is no range check here: callers pass a valid index, or -1 for none.
void PopUpButton::setSelected(long index) {
    selected_ = index;
    cell()->setObjectValue(Value(index));
}

void PopUpButton::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    if (!isEnabled()) parts.push_back("disabled");
    parts.push_back("selected=" + std::to_string(selected_));
    if (!autoenablesItems_) parts.push_back("autoenables=NO");
    if (controlSize() != ControlSize::Regular) parts.push_back(std::string("size=") + describe(controlSize()));
    if (!action().empty()) parts.push_back("action=" + action());
}

void PopUpButton::dumpChildren(std::string& out, int depth) const {
    // Items are written before any subviews, at the same depth. Tag 0, a none object and a missing
    // image are left out to keep lines short.
    for (auto& item : items_) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        if (item->isSeparatorItem()) {
            out += "---\n";
            continue;
        }
        out += "item " + quoted(item->title());
        if (!item->isEnabled()) out += " disabled";
        if (item->tag() != 0) out += " tag=" + std::to_string(item->tag());
        if (!item->representedObject().isNone()) out += " object=" + item->representedObject().describe();
        if (item->image()) out += " image=" + quoted(item->image()->name());
        out += '\n';
    }
    View::dumpChildren(out, depth);
}

}  // namespace halden::ui
