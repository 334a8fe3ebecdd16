/*
 * Holds the focus in a required field while its text is empty. The base editor makes the decision
 * and shows the sheet, and the subclasses supply only the wording. This works only if the window
 * uses the field's own editor, which the lookup at the end provides.
 */
#include "Common/Util/RequiredTextField.h"

#include "Common/Util/LengthFormatter.h"
#include "platform/PrincipalBundle.h"
#include "platform/Format.h"
#include "ui/Alert.h"
#include "ui/Window.h"

namespace halden {

ui::TextField* RequiredFieldEditor::editedField() const {
    return dynamic_cast<ui::TextField*>(delegate().get());
}

bool RequiredFieldEditor::resignFirstResponder() {
    auto w = window();
    // Only emptiness is tested, so a single space lets the focus go. Without a visible window or a
    // delegate the editor resigns as usual.
    if (w && w->isVisible() && delegate() && string().empty()) {
        auto alert = ui::Alert::create();
        alert->setMessageText(refusalMessage());
        alert->beginSheetModalForWindow(w, nullptr);
        return false;
    }
    return ui::TextView::resignFirstResponder();
}

std::string NoEmptyFieldEditor::refusalMessage() const {
    std::string format = BSLocalizedString("Enter the %@.").value_or("Enter the %@.");
    ui::TextField* field = editedField();
    return stringWithFormat(format, {Value(field ? fieldTitleForMessage(*field) : std::string("--"))});
}

std::string MailAddressFieldEditor::refusalMessage() const {
    return BSLocalizedString("Enter a valid E-mail address.").value_or("Enter a valid E-mail address.");
}

std::shared_ptr<ui::TextView> requiredFieldEditorFor(const std::shared_ptr<ui::View>& object) {
    if (auto f = std::dynamic_pointer_cast<NoEmptyTextField>(object)) return f->fieldEditor();
    if (auto f = std::dynamic_pointer_cast<MailAddressTextField>(object)) return f->fieldEditor();
    return nullptr;
}

}  // namespace halden
