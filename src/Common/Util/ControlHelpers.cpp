/*
 * Small operations on controls, used by panes to select, read, label and enable them. Enabling
 * runs in layers: the check box variant works out one flag, setEnabledConrtols applies it to the
 * list, and captions go on to setEnabledWithColor, which takes its grey from disabledCaptionColor.
 * That colour lookup is the only state kept between calls.
 */
#include "Common/Util/ControlHelpers.h"

#include "ui/Application.h"

namespace halden {

namespace {
constexpr double kDisabledTextColorToolkitVersion = 909;
}  // namespace

bool selectWithTitle(const std::shared_ptr<ui::PopUpButton>& popUp, const std::optional<std::string>& title,
                     long fallbackIndex) {
    if (!popUp || !title) return false;
    if (popUp->selectItemWithTitle(*title)) return true;
    // The answer is false even when the fallback gets selected, so a caller can tell a real match
    // from a substitute. With three items, 0 to 2 are accepted, while -1 or 3 leaves the selection
    // alone.
    if (fallbackIndex >= 0 && fallbackIndex < popUp->numberOfItems()) popUp->selectItemAtIndex(fallbackIndex);
    return false;
}

Value representedObjectOfSelectedItem(const std::shared_ptr<ui::PopUpButton>& popUp) {
    auto item = popUp ? popUp->selectedItem() : nullptr;
    return item ? item->representedObject() : Value();
}

bool isOnAndEnabled(const std::shared_ptr<ui::Button>& button) {
    // A button that is on but disabled counts as off, so controls depending on it through
    // setEnabledConrtolsByCheckBox are disabled too.
    return button && button->state() == ui::kOnState && button->isEnabled();
}

std::string controlTitleString(const std::string& title) { return title + ":"; }

std::string stringByDeletingControlTitleSuffix(const std::string& title) {
    // Removes one colon at most: "Name::" becomes "Name:", and the empty check must come first
    // because back() needs a character.
    if (!title.empty() && title.back() == ':') return title.substr(0, title.size() - 1);
    return title;
}

void setTitleString(const std::shared_ptr<ui::TextField>& field, const std::string& title) {
    if (field) field->setStringValue(controlTitleString(title));
}

Value representedObjectForKey(const std::shared_ptr<ui::Control>& control, const std::string& key) {
    if (!control) return Value();
    const Value& object = control->cell()->representedObject();
    return object.isDict() ? object[key] : Value();
}

ui::Color disabledCaptionColor() {
    // The static runs the lookup once, and a failed lookup is remembered as well. In that case
    // each call falls through to light grey without asking the toolkit again.
    static const std::optional<ui::Color> color = [] {
        bool modern = ui::Application::shared().toolkitVersionNumber() >= kDisabledTextColorToolkitVersion;
        return ui::Color::systemColor(modern ? "disabledControlTextColor" : "secondarySelectedControlColor");
    }();
    return color ? *color : ui::Color::lightGray();
}

void setEnabledWithColor(const std::shared_ptr<ui::TextField>& field, bool enabled) {
    if (!field) return;
    field->setEnabled(enabled);
    field->setTextColor(enabled ? ui::Color::controlText() : disabledCaptionColor());
}

void setEnabledConrtols(bool enabled, const std::vector<std::shared_ptr<ui::Control>>& controls) {
    for (auto& control : controls) {
        if (!control) continue;
        auto field = std::dynamic_pointer_cast<ui::TextField>(control);
        // Editable fields take the plain path below and keep their text colour. Only a field that
        // cannot be edited is recoloured, since it serves as a label for other controls.
        if (field && !field->isEditable()) {
            setEnabledWithColor(field, enabled);
            continue;
        }
        control->setEnabled(enabled);
    }
}

bool setEnabledConrtolsByCheckBox(const std::shared_ptr<ui::Button>& checkBox,
                                  const std::vector<std::shared_ptr<ui::Control>>& controls) {
    bool enabled = isOnAndEnabled(checkBox);
    setEnabledConrtols(enabled, controls);
    return enabled;
}

std::shared_ptr<ui::BrowserCell> setBrowserCellToColumn(const std::shared_ptr<ui::TableView>& table,
                                                        const std::string& columnIdentifier) {
    if (!table) return nullptr;
    auto column = table->tableColumnWithIdentifier(columnIdentifier);
    if (!column) return nullptr;
    auto cell = std::make_shared<ui::BrowserCell>();
    cell->setLeaf(true);
    cell->setWraps(true);
    column->setDataCell(cell);
    return cell;
}

}  // namespace halden
