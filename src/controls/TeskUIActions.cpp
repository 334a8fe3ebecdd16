// TeskUI: the actions of the sub-controls and what each announces through NotifyUnit.
//
//   action               effect                                   posted under
//   popupButtonAction:   value = choice of the selected item      co-keyword, else main keyword (+ Paramater)
//   checkboxAction:      value = first / second choice            main keyword (+ Paramater)
//   radioButtonAction:   value = choice of the selected row       main keyword
//   sliderAction:, radioAction:   -                               main keyword
//   stepperAction:       the field takes the stepper's number     main keyword
//   textAction:          the stepper takes the field's number     main keyword
//   datePickerAction:    the other pickers take the sender's date main keyword
//   buttonAction:        -                                        main keyword + "_Button"
#include <string_view>
#include <utility>

#include "Common/Util/NotifyUnit.h"
#include "controls/TeskFormat.h"
#include "controls/TeskTextField.h"
#include "controls/TeskUI.h"
#include "controls/TeskUI_p.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Slider.h"

namespace halden {

namespace {

using ActionMethod = void (TeskUI::*)(const std::shared_ptr<ui::Control>&);

// The sub-controls' actions by name: one table for every control, in place of a handler
// registered on each.
ActionMethod actionMethod(std::string_view name) {
    // The names keep their trailing colon and must match the strings given to setAction() when the
    // controls are built; a name that differs finds no method here.
    static constexpr std::pair<std::string_view, ActionMethod> kActions[] = {
        {"popupButtonAction:", &TeskUI::popupButtonAction}, {"checkboxAction:", &TeskUI::checkboxAction},
        {"radioButtonAction:", &TeskUI::radioButtonAction}, {"radioAction:", &TeskUI::radioAction},
        {"sliderAction:", &TeskUI::sliderAction},           {"stepperAction:", &TeskUI::stepperAction},
        {"textAction:", &TeskUI::textAction},               {"datePickerAction:", &TeskUI::datePickerAction},
        {"buttonAction:", &TeskUI::buttonAction},
    };
    for (const auto& [actionName, method] : kActions) {
        if (actionName == name) return method;
    }
    return nullptr;
}

}  // namespace

bool TeskUI::respondsToAction(const std::string& name) const {
    // Answers for the same two sources that performAction() tries, the handlers known to the base
    // class and the table. A source added to one must be added to the other.
    return ui::ActionTarget::respondsToAction(name) || actionMethod(name) != nullptr;
}

bool TeskUI::performAction(const std::string& name, const std::shared_ptr<ui::Control>& sender) {
    // A handler known to the base class under the same name wins over the table, so it replaces
    // the built-in action.
    if (ui::ActionTarget::respondsToAction(name)) return ui::ActionTarget::performAction(name, sender);
    const ActionMethod method = actionMethod(name);
    if (!method) return false;
    (this->*method)(sender);
    return true;
}

// An empty name posts nothing. With withParameter set, the current value travels in the user info;
// while value_ is unset the plain notification goes out instead, so an observer has to cope with a
// missing parameter.
void TeskUI::postChange(const std::string& name, bool withParameter) {
    if (name.empty()) return;
    if (withParameter && value_) {
        NotifyUnit::postNotificationNameUserInfo(name, Dict{{"Paramater", Value(*value_)}});
        return;
    }
    NotifyUnit::postNotificationName(name);
}

void TeskUI::popupButtonAction(const std::shared_ptr<ui::Control>&) {
    if (popupButton) {
        // An item that yields no choice leaves the value alone, and the notification below still
        // goes out with the value held before.
        if (auto choice = itemChoice(popupButton->indexOfSelectedItem())) updateValue(*choice);
    }
    postChange(teskcokeyword.empty() ? teskkeyword : teskcokeyword, true);
}

void TeskUI::checkboxAction(const std::shared_ptr<ui::Control>&) {
    if (checkbox) {
        bool checked = checkBoxState() == 1;
        // The order of the choices matters: entry 0 belongs to the checked state and entry 1 to
        // the unchecked one. buildCheckBox() pairs its two icons with the choices in the same
        // order.
        const Value* entry = choiceAt(checked ? 0 : 1);
        if (entry) {
            if (auto choice = tesk::choiceOf(*entry)) updateValue(*choice);
        }
        // The icons and the enabling of the child controls follow the box only when icons are
        // enabled.
        if (isEnableIcon) {
            setIconImage(checked);
            setEnabledChildControl(checked);
        }
    }
    postChange(teskkeyword, true);
}

void TeskUI::radioButtonAction(const std::shared_ptr<ui::Control>&) {
    long row = radioButtonMatrix ? radioButtonMatrix->selectedRow() : -1;
    // Without a matrix the row is -1. It has to be ruled out before the cast below, which would
    // turn it into a huge index.
    if (row >= 0) {
        const Value* entry = choiceAt(static_cast<std::size_t>(row));
        auto choice = entry ? tesk::choiceOf(*entry) : std::nullopt;
        if (choice) {
            updateValue(*choice);
            if (isEnableIcon && bundle_) {
                // With keyword "Size" and choice "A4" the image looked up is "Size_A4" of type
                // png. If there is none, the icon shown before stays.
                if (auto image = ui::Image::fromBundle(bundle_.get(), teskkeyword + "_" + *choice, "png")) {
                    icon_group = image;
                    if (icon_imageview_group) icon_imageview_group->setImage(image);
                }
            }
        }
    }
    postChange(teskkeyword, false);
}

void TeskUI::radioAction(const std::shared_ptr<ui::Control>&) { postChange(teskkeyword, false); }

void TeskUI::sliderAction(const std::shared_ptr<ui::Control>&) { postChange(teskkeyword, false); }

void TeskUI::stepperAction(const std::shared_ptr<ui::Control>&) {
    if (stepper && text) {
        // A field that offers the TeskField interface takes the number itself; a plain field gets
        // it as text.
        if (TeskField* field = teskField()) {
            field->setDoubleValue(stepper->doubleValue());
        } else {
            text->setStringValue(tesk::shortestText(stepper->doubleValue()));
        }
    }
    postChange(teskkeyword, false);
}

void TeskUI::textAction(const std::shared_ptr<ui::Control>&) {
    if (stepper && text) stepper->setDoubleValue(tesk::leadingNumber(text->stringValue()));
    postChange(teskkeyword, false);
}

void TeskUI::datePickerAction(const std::shared_ptr<ui::Control>& sender) {
    auto picker = std::dynamic_pointer_cast<ui::DatePicker>(sender);
    if (picker) {
        for (const auto& other : datePickers) {
            // The sender already holds the date and is skipped. Afterwards all the pickers agree,
            // although each displays only a day or only a time.
            if (other != picker) other->setDateValue(picker->dateValue());
        }
    }
    postChange(teskkeyword, false);
}

void TeskUI::buttonAction(const std::shared_ptr<ui::Control>&) {
    // The button is made by buildTextField() and only when isEnableButton is set; without it
    // nothing is posted.
    if (!button) return;
    postChange(teskkeyword + "_Button", false);
}

void TeskUI::controlTextDidChange(const ui::ControlTextNote& note) {
    if (!stepper) return;
    // During typing the field editor holds the newest text, so it is preferred to the control's
    // own. Nothing is posted here; that is left to textAction().
    std::string shown = note.fieldEditor ? note.fieldEditor->string() : (note.control ? note.control->stringValue() : "");
    stepper->setDoubleValue(tesk::leadingNumber(shown));
}

}  // namespace halden
