// TeskUI: the pop-up's item lists set, extended and cut from outside.
#include <algorithm>

#include "controls/TeskUI.h"
#include "controls/TeskUI_p.h"
#include "platform/SystemLog.h"
#include "ui/PopUpButton.h"

namespace halden {

using tesk::choiceOf;
using tesk::choiceTextOf;
using tesk::textOf;

// Replaces the rows of a pop-up control: with a given list, with the description's choices plus
// extra ones, or with those choices minus some. Each entry point builds a complete list of [title,
// choice] pairs, stores it in popupButtonArray_, calls refreshPopupChoices and then rebuilds the
// menu. That order matters, because the rebuild finds a row's icon through itemChoice, which reads
// the refreshed choices. Adding and removing start from theArray(), so neither builds on a list
// stored by an earlier call.
void TeskUI::rebuildPopupItems(const std::vector<std::string>& titles, bool withIcons) {
    if (!popupButton) return;
    popupButton->removeAllItems();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto item = std::make_shared<ui::MenuItem>(titles[i]);
        if (withIcons) {
            if (auto choice = itemChoice(static_cast<long>(i))) item->setImage(bundleIconImage(teskkeyword + "_" + *choice));
        }
        popupButton->addItem(item);
    }
}

namespace {

// The well-formed [title, choice] pairs of a list.
Array validPairs(const Array& pairs) {
    Array out;
    for (const auto& pair : pairs) {
        const Array* p = pair.array();
        // Numbers pass as text, so ["A4", 5] becomes ["A4", "5"]. Checking the size here lets
        // later code index pair[0] and pair[1] directly.
        if (!p || p->size() < 2 || !textOf((*p)[0]) || !textOf((*p)[1])) continue;
        out.push_back(Array{Value(*textOf((*p)[0])), Value(*textOf((*p)[1]))});
    }
    return out;
}

}  // namespace

void TeskUI::setPopupButtonArray(const Array& pairs) {
    if (pairs.empty() || kind_ != ControlKind::PopupButton) return;
    Array list = validPairs(pairs);
    // When no pair is well formed, the current list and menu stay as they are.
    if (list.empty()) return;
    popupButtonArray_ = list;
    refreshPopupChoices();
    std::vector<std::string> titles;
    for (const auto& pair : popupButtonArray_) titles.push_back(localized(textOf(pair[0]).value_or("")));
    rebuildPopupItems(titles, false);
}

void TeskUI::addPopupButtonArray(const Array& pairs) {
    if (pairs.empty() || kind_ != ControlKind::PopupButton) {
        SystemLog::log("##### Invalid list!");
        return;
    }
    Array list;
    for (const auto& entry : theArray()) {
        auto choice = choiceOf(entry);
        if (!choice) continue;
        // Localised now because the titles below are shown as stored; the caller's own pairs are
        // appended untranslated.
        list.push_back(Array{Value(localized(choiceTextOf(entry).value_or(""))), Value(*choice)});
    }
    for (auto& pair : validPairs(pairs)) list.push_back(std::move(pair));
    popupButtonArray_ = list;
    refreshPopupChoices();
    std::vector<std::string> titles;
    for (const auto& pair : popupButtonArray_) titles.push_back(textOf(pair[0]).value_or(""));
    rebuildPopupItems(titles, false);
}

void TeskUI::removePopupButtonArray(const Array& keywords) {
    if (keywords.empty() || kind_ != ControlKind::PopupButton) {
        SystemLog::log("##### Invalid list!");
        return;
    }
    std::vector<std::string> removed;
    for (const auto& k : keywords) {
        if (auto s = textOf(k)) removed.push_back(*s);
    }
    Array list;
    for (const auto& entry : theArray()) {
        auto choice = choiceOf(entry);
        // Compares choices, not titles. An entry without a choice is dropped as well.
        if (!choice || std::find(removed.begin(), removed.end(), *choice) != removed.end()) continue;
        list.push_back(Array{Value(localized(choiceTextOf(entry).value_or(""))), Value(*choice)});
    }
    popupButtonArray_ = list;
    refreshPopupChoices();
    std::vector<std::string> titles;
    for (const auto& pair : popupButtonArray_) titles.push_back(textOf(pair[0]).value_or(""));
    rebuildPopupItems(titles, isEnableIcon);
}

}  // namespace halden
