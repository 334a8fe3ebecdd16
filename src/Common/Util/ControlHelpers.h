// Control helpers of the bundle's exported helper set: plain functions over pop-ups,
// buttons, text fields and tables, and the disabled caption colour. Absent controls give
// the neutral answer (false, none, null) and change nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "ui/Button.h"
#include "ui/PopUpButton.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace halden {

// Selects the item titled title and answers true. Without such an item it selects the
// fallback index when that is a valid index (0 up to the item count) and answers false;
// answers false at once when the title is absent.
bool selectWithTitle(const std::shared_ptr<ui::PopUpButton>& popUp, const std::optional<std::string>& title,
                     long fallbackIndex);
// The represented object of the selected item, or none.
Value representedObjectOfSelectedItem(const std::shared_ptr<ui::PopUpButton>& popUp);
// True when the button is on and enabled.
bool isOnAndEnabled(const std::shared_ptr<ui::Button>& button);
// "title:".
std::string controlTitleString(const std::string& title);
// The title without one trailing ":", or unchanged.
std::string stringByDeletingControlTitleSuffix(const std::string& title);
// Shows "title:" in the field.
void setTitleString(const std::shared_ptr<ui::TextField>& field, const std::string& title);
// The value for key of the control's cell's represented object when that is a
// dictionary; none otherwise.
Value representedObjectForKey(const std::shared_ptr<ui::Control>& control, const std::string& key);
// The colour of disabled captions: computed once per process (the toolkit's disabled
// control text colour from toolkit version 909 on, before it the secondary selected
// control colour); light grey for a call when neither gives a colour.
ui::Color disabledCaptionColor();
// Enables or disables the field; its text takes the control text colour or the disabled
// caption colour.
void setEnabledWithColor(const std::shared_ptr<ui::TextField>& field, bool enabled);
// Enables or disables every control; a text field that is not editable (a caption) goes
// through setEnabledWithColor so that its colour follows.
void setEnabledConrtols(bool enabled, const std::vector<std::shared_ptr<ui::Control>>& controls);
// setEnabledConrtols with isOnAndEnabled of the check box; answers that value.
bool setEnabledConrtolsByCheckBox(const std::shared_ptr<ui::Button>& checkBox,
                                  const std::vector<std::shared_ptr<ui::Control>>& controls);
// Gives the column a browser-style data cell that is a leaf and wraps its text; answers
// the cell, or null when the table or the column is absent.
std::shared_ptr<ui::BrowserCell> setBrowserCellToColumn(const std::shared_ptr<ui::TableView>& table,
                                                        const std::string& columnIdentifier);

}  // namespace halden
