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

void TeskUI::registerActions() {
    using Sender = const std::shared_ptr<ui::Control>&;
    registerAction("popupButtonAction:", [this](Sender s) { popupButtonAction(s); });
    registerAction("checkboxAction:", [this](Sender s) { checkboxAction(s); });
    registerAction("radioButtonAction:", [this](Sender s) { radioButtonAction(s); });
    registerAction("radioAction:", [this](Sender s) { radioAction(s); });
    registerAction("sliderAction:", [this](Sender s) { sliderAction(s); });
    registerAction("stepperAction:", [this](Sender s) { stepperAction(s); });
    registerAction("textAction:", [this](Sender s) { textAction(s); });
    registerAction("datePickerAction:", [this](Sender s) { datePickerAction(s); });
    registerAction("buttonAction:", [this](Sender s) { buttonAction(s); });
}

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
        if (auto choice = itemChoice(popupButton->indexOfSelectedItem())) updateValue(*choice);
    }
    postChange(teskcokeyword.empty() ? teskkeyword : teskcokeyword, true);
}

void TeskUI::checkboxAction(const std::shared_ptr<ui::Control>&) {
    if (checkbox) {
        bool checked = checkBoxState() == 1;
        const Value* entry = choiceAt(checked ? 0 : 1);
        if (entry) {
            if (auto choice = tesk::choiceOf(*entry)) updateValue(*choice);
        }
        if (isEnableIcon) {
            setIconImage(checked);
            setEnabledChildControl(checked);
        }
    }
    postChange(teskkeyword, true);
}

void TeskUI::radioButtonAction(const std::shared_ptr<ui::Control>&) {
    long row = radioButtonMatrix ? radioButtonMatrix->selectedRow() : -1;
    if (row >= 0) {
        const Value* entry = choiceAt(static_cast<std::size_t>(row));
        auto choice = entry ? tesk::choiceOf(*entry) : std::nullopt;
        if (choice) {
            updateValue(*choice);
            if (isEnableIcon && bundle_) {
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
            if (other != picker) other->setDateValue(picker->dateValue());
        }
    }
    postChange(teskkeyword, false);
}

void TeskUI::buttonAction(const std::shared_ptr<ui::Control>&) {
    if (!button) return;
    postChange(teskkeyword + "_Button", false);
}

void TeskUI::controlTextDidChange(const ui::ControlTextNote& note) {
    if (!stepper) return;
    std::string shown = note.fieldEditor ? note.fieldEditor->string() : (note.control ? note.control->stringValue() : "");
    stepper->setDoubleValue(tesk::leadingNumber(shown));
}

}  // namespace halden
