// TeskUI: enabling and hiding of the sub-controls, by the engine's lists of enabling
// and disabling keywords and by the pop-up items a choice enables.
#include <algorithm>

#include "controls/TeskUI.h"
#include "controls/TeskUI_p.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Slider.h"

namespace halden {

using tesk::choiceOf;

// Picks the one view whose state stands for the whole control in isEnabled and isHidden. The order
// settles which counts when there are several: a number field answers through its text, not its
// stepper.
std::shared_ptr<ui::Control> TeskUI::firstSubControl() const {
    if (checkbox) return checkbox;
    if (popupButton) return popupButton;
    if (radioButtonMatrix) return radioButtonMatrix;
    if (text) return text;
    if (stepper) return stepper;
    if (slider) return slider;
    if (button) return button;
    if (!datePickers.empty()) return datePickers.front();
    return nullptr;
}

// Changes the views only and leaves the keyword lists alone, so a direct call can be overruled by
// the next setEnabledFrom. Child controls are not touched.
void TeskUI::setEnabled(bool enabled) {
    std::shared_ptr<ui::Control> controls[] = {checkbox, popupButton, radioButtonMatrix, text, stepper, slider, button};
    for (const auto& c : controls) {
        if (c) c->setEnabled(enabled);
    }
    for (const auto& picker : datePickers) picker->setEnabled(enabled);
    // The labels are disabled from the start, so their state is shown by colour alone.
    ui::Color colour = enabled ? ui::Color::selectedControlText() : ui::Color::disabledControlText();
    std::shared_ptr<ui::TextField> labels[] = {titleText,      descText_,           headText, headTitleText,
                                               groupTitleText, sliderStartLavelText, sliderEndLavelText};
    for (const auto& label : labels) {
        if (label) label->setTextColor(colour);
    }
    for (const auto& label : sliderLavelTextArray) label->setTextColor(colour);
}

// The list holds the keywords that currently disable this control, each once. The control comes
// back only when the list is empty: if A and B both disable it, enabling from A leaves it disabled
// until B lets go too.
void TeskUI::setEnabledFrom(bool enabled, const std::string& keyword) {
    auto& list = theNameOfDisabledKey;
    if (!enabled) {
        if (std::find(list.begin(), list.end(), keyword) == list.end()) list.push_back(keyword);
        setEnabled(false);
        return;
    }
    auto it = std::find(list.begin(), list.end(), keyword);
    if (it != list.end()) list.erase(it);
    if (list.empty()) setEnabled(true);
}

// Here one enabling keyword is enough. The result enters the disabling list under a name of its
// own, so an ordinary disabler still wins: with A and B enabling, dropping A changes nothing, and
// dropping B too disables the control.
void TeskUI::setEnabledPositivelyFrom(bool enabled, const std::string& keyword) {
    static const std::string kLogicalSum = "logical_sum_condition";
    auto& list = theNameOfEnabledKey;
    if (enabled) {
        if (std::find(list.begin(), list.end(), keyword) == list.end()) list.push_back(keyword);
        setEnabledFrom(true, kLogicalSum);
        return;
    }
    // A refusal that arrives before any keyword has enabled the control disables it at once.
    if (list.empty()) {
        setEnabledFrom(false, kLogicalSum);
        return;
    }
    auto it = std::find(list.begin(), list.end(), keyword);
    // A keyword that was not enabling the control has nothing to withdraw while others still
    // enable it.
    if (it == list.end()) return;
    list.erase(it);
    if (list.empty()) setEnabledFrom(false, kLogicalSum);
}

// Reaches the direct children only and bypasses their keyword lists.
void TeskUI::setEnabledChildControl(bool enabled) {
    for (const auto& child : child_controls) child->setEnabled(enabled);
}

void TeskUI::setEnabledByDictionary(const Dict& enabledByChoice) {
    if (kind_ != ControlKind::PopupButton || !popupButton) return;
    // Keeps the menu from deciding by itself which items are enabled and undoing the loop below.
    popupButton->setAutoenablesItems(false);
    for (long i = 0; i < popupButton->numberOfItems(); ++i) {
        auto choice = itemChoice(i);
        // An item without a choice, or whose choice is absent from the dictionary, is disabled.
        bool on = choice && tesk::flagOf(enabledByChoice[*choice]);
        popupButton->itemAtIndex(i)->setEnabled(on);
    }
    auto selected = popupButton->selectedItem();
    // A selection that is still allowed is kept. Otherwise the first enabled item takes over, and
    // if there is none the selection stays as it is.
    if (selected && selected->isEnabled()) return;
    for (long i = 0; i < popupButton->numberOfItems(); ++i) {
        auto item = popupButton->itemAtIndex(i);
        if (!item->isEnabled() || item->isSeparatorItem()) continue;
        popupButton->selectItemAtIndex(i);
        // The action is called directly so that the replacement takes effect like a choice made by
        // the user.
        popupButtonAction(popupButton);
        return;
    }
}

// Only switches cells off, never on, and does nothing for controls without a radio matrix.
void TeskUI::disableForPDE() {
    if (!radioButtonMatrix || disableForPDE_.empty()) return;
    const auto& cells = radioButtonMatrix->cells();
    for (std::size_t i = 0; i < cells.size() && i < theArray().size(); ++i) {
        auto choice = choiceOf(theArray()[i]);
        if (choice && std::find(disableForPDE_.begin(), disableForPDE_.end(), *choice) != disableForPDE_.end()) {
            cells[i]->setEnabled(false);
        }
    }
}

// A control without sub-controls counts as enabled, whereas isHidden reports such a control as
// hidden.
bool TeskUI::isEnabled() const {
    auto first = firstSubControl();
    return first ? first->isEnabled() : true;
}

// Entries may be null, so callers have to test each one. The two state icons are left out because
// setHidden treats them separately, and child controls are not included.
std::vector<std::shared_ptr<ui::View>> TeskUI::allSubControls() const {
    std::vector<std::shared_ptr<ui::View>> views = {
        icon_imageview_group, groupTitleText, checkbox, popupButton, radioButtonMatrix, text, stepper, slider,
        sliderStartLavelText, sliderEndLavelText, icon_imageview_slider_min, icon_imageview_slider_max, button,
        titleText, descText_, headText, headTitleText, icon_imageview_number};
    for (const auto& label : sliderLavelTextArray) views.push_back(label);
    for (const auto& picker : datePickers) views.push_back(picker);
    return views;
}

// Showing brings back every part listed, including a field or picker that isTargetOnlyHidden had
// hidden during the build.
void TeskUI::setHidden(bool hidden) {
    for (const auto& v : allSubControls()) {
        if (v) v->setHidden(hidden);
    }
    // Of the two state icons only the one of the box's state comes back.
    if (hidden) {
        if (icon_imageview_true) icon_imageview_true->setHidden(true);
        if (icon_imageview_false) icon_imageview_false->setHidden(true);
    } else if (checkbox) {
        setIconImage(checkbox->state() == ui::kOnState);
    }
}

bool TeskUI::isHidden() const {
    auto first = firstSubControl();
    return first ? first->isHidden() : true;
}

}  // namespace halden
