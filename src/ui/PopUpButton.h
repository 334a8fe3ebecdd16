// Pop-up buttons: a list of menu items (title, represented object, image, tag, enabled,
// separator) with one selected item.
//
// Selection rules, as code and scripts rely on them:
//   - the first item added to an empty pop-up becomes selected;
//   - inserting or removing items keeps the selected item selected (its index moves);
//     removing the selected item selects the first remaining item (none when empty);
//   - programmatic selection may select any item; a person's choice (chooseItemAtIndex)
//     refuses separators, and disabled items unless the pop-up autoenables its items;
//   - addItemWithTitle and insertItemWithTitle remove an existing item of the same title
//     first (titles are how pop-ups are searched); addItem and insertItem do not.
// The pop-up's object value is the selected index (-1 for none).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace halden::ui {

class MenuItem {
public:
    explicit MenuItem(std::string title = "") : title_(std::move(title)) {}
    static std::shared_ptr<MenuItem> separatorItem();

    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        title_ = std::move(title);
        noteChange();
    }
    const Value& representedObject() const { return representedObject_; }
    void setRepresentedObject(Value object) { representedObject_ = std::move(object); }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        enabled_ = enabled;
        noteChange();
    }
    bool isSeparatorItem() const { return separator_; }

private:
    std::string title_;
    Value representedObject_;
    std::shared_ptr<Image> image_;
    long tag_ = 0;
    bool enabled_ = true;
    bool separator_ = false;
};

class PopUpButton : public Control {
public:
    explicit PopUpButton(Rect frame = {});
    std::string className() const override { return "PopUpButton"; }

    // Items.
    const std::vector<std::shared_ptr<MenuItem>>& itemArray() const { return items_; }
    long numberOfItems() const { return static_cast<long>(items_.size()); }
    std::shared_ptr<MenuItem> itemAtIndex(long index) const;
    std::shared_ptr<MenuItem> itemWithTitle(const std::string& title) const;
    std::shared_ptr<MenuItem> lastItem() const;
    std::vector<std::string> itemTitles() const;

    void addItemWithTitle(const std::string& title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    void insertItemWithTitle(const std::string& title, long index);
    void addItem(std::shared_ptr<MenuItem> item);
    void insertItem(std::shared_ptr<MenuItem> item, long index);
    void addSeparator() { addItem(MenuItem::separatorItem()); }
    void removeItemAtIndex(long index);
    void removeItemWithTitle(const std::string& title);
    void removeAllItems();

    // Searches: the first matching index, or -1.
    long indexOfItem(const std::shared_ptr<MenuItem>& item) const;
    long indexOfItemWithTitle(const std::string& title) const;
    long indexOfItemWithTag(long tag) const;
    long indexOfItemWithRepresentedObject(const Value& object) const;

    // Selection. selectItemAtIndex(-1) (or any index out of range) selects nothing.
    void selectItemAtIndex(long index);
    void selectItem(const std::shared_ptr<MenuItem>& item);
    // Select the first item with that title / tag / represented object; false (selection
    // unchanged) when none has it.
    bool selectItemWithTitle(const std::string& title);
    bool selectItemWithTag(long tag);
    bool selectItemWithRepresentedObject(const Value& object);
    long indexOfSelectedItem() const { return selected_; }
    std::shared_ptr<MenuItem> selectedItem() const { return itemAtIndex(selected_); }
    // The selected item's title, "" when none is selected.
    std::string titleOfSelectedItem() const;

    // With autoenabling (the default) a person may choose any item that is no separator;
    // without it only enabled items.
    bool autoenablesItems() const { return autoenablesItems_; }
    void setAutoenablesItems(bool b) { autoenablesItems_ = b; }

    // A person's choice of an item: selects it and sends the action. Refused (false)
    // when the pop-up is disabled or hidden or the item may not be chosen.
    bool chooseItemAtIndex(long index);
    bool chooseItemWithTitle(const std::string& title) { return chooseItemAtIndex(indexOfItemWithTitle(title)); }

protected:
    void describeState(std::vector<std::string>& parts) const override;
    void dumpChildren(std::string& out, int depth) const override;

private:
    void setSelected(long index);
    std::vector<std::shared_ptr<MenuItem>> items_;
    long selected_ = -1;
    bool autoenablesItems_ = true;
};

}  // namespace halden::ui
