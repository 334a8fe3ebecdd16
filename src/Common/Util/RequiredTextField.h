// Required text fields: text fields that refuse to lose the focus while they are empty.
//
//   RequiredFieldEditor     - a field editor that, while its window is visible and it is
//                             editing a field, refuses to resign while its text is empty
//                             and shows its message as a sheet on the window;
//   NoEmptyFieldEditor      - message "Enter the %@." with the field's title;
//   MailAddressFieldEditor  - message "Enter a valid E-mail address.";
//   NoEmptyTextField, MailAddressTextField - fields that carry their own field editor,
//                             which the window's delegate hands out for them.
#pragma once

#include <memory>
#include <string>

#include "ui/TextField.h"
#include "ui/TextView.h"

namespace halden {

class RequiredFieldEditor : public ui::TextView {
public:
    bool resignFirstResponder() override;

protected:
    // The text shown when the editor refuses to let the focus go.
    virtual std::string refusalMessage() const = 0;
    // The field being edited (the editor's delegate), or null.
    ui::TextField* editedField() const;
};

class NoEmptyFieldEditor : public RequiredFieldEditor {
public:
    std::string className() const override { return "NoEmptyFieldEditor"; }

protected:
    std::string refusalMessage() const override;
};

class MailAddressFieldEditor : public RequiredFieldEditor {
public:
    std::string className() const override { return "MailAddressFieldEditor"; }

protected:
    std::string refusalMessage() const override;
};

// A field with its own field editor of type Editor, made with the field and marked as a
// field editor whose delegate is the field.
template <class Editor>
class FieldWithOwnEditor : public ui::TextField {
public:
    using ui::TextField::TextField;
    // The field's own field editor (made on first use).
    std::shared_ptr<ui::TextView> fieldEditor() {
        if (!fieldEditor_) {
            fieldEditor_ = std::make_shared<Editor>();
            fieldEditor_->setFieldEditor(true);
            fieldEditor_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(
                std::static_pointer_cast<ui::TextField>(shared_from_this())));
        }
        return fieldEditor_;
    }

private:
    std::shared_ptr<ui::TextView> fieldEditor_;
};

class NoEmptyTextField : public FieldWithOwnEditor<NoEmptyFieldEditor> {
public:
    using FieldWithOwnEditor::FieldWithOwnEditor;
    std::string className() const override { return "NoEmptyTextField"; }
};

class MailAddressTextField : public FieldWithOwnEditor<MailAddressFieldEditor> {
public:
    using FieldWithOwnEditor::FieldWithOwnEditor;
    std::string className() const override { return "MailAddressTextField"; }
};

// The field's own field editor when object is a NoEmptyTextField or a
// MailAddressTextField, else null: what a window delegate answers from
// windowWillReturnFieldEditorToObject so that the required fields keep their rule.
std::shared_ptr<ui::TextView> requiredFieldEditorFor(const std::shared_ptr<ui::View>& object);

}  // namespace halden
