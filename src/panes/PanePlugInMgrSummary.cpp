/*
 * Expands one node of the panes tree into a summary node with one entry for each of the pane's
 * controls that has a value in the print options. The bundle name leads to the controller, its
 * controls give the keywords, and the print options and defaults give the texts. The node's own
 * items follow, then the dependency branch selected by the current value when asked for.
 */
#include <string>

#include "controls/ControlDescription.h"
#include "panes/PanePlugInMgr.h"

namespace halden {

namespace {

// Set on a node once it has been resolved, so that resolving it again adds nothing.
const char kResolvedKey[] = "resolvedItem";
// What the summary shows for a password that is set: never the password, nor its length.
const char kHiddenValue[] = "********";

}  // namespace

Dict PanePlugInMgr::resolveItemPrintOptionExpandDependency(const Dict& item, const Dict& printOption,
                                                           bool expandDependency) {
    // The mark makes the call repeatable: without it a second pass would add the control entries
    // in front of those already there.
    if (item.contains(kResolvedKey)) return item;
    Dict resolved = item;
    resolved.set(kResolvedKey, Value(true));
    Array items;
    auto name = item.getString("bundleName");
    // The controller with its view built, so that its controls exist.
    if (auto controller = name ? paneControllerOfBundleName(*name) : nullptr) {
        const Dict& defaults = defaultDictionary();
        for (const auto& control : controller->getListTeskUI()) {
            if (!control) continue;
            const std::string& key = control->mainKeyword();
            const Value* value = printOption.find(key);
            // A control without a keyword or without a current value gets no entry.
            if (key.empty() || !value || value->isNone()) continue;
            std::string text = _stringFromObject(*value);
            std::optional<std::string> mainAlias, optionAlias;
            getAliasOptionAliasMainKeywordOptionKeyword(mainAlias, optionAlias, key, text);
            // Without an alias the raw text is shown: key "Tray" with value "2" and no aliases
            // gives "Tray: 2".
            std::string shown = optionAlias.value_or(text);
            if (isSecureKind(control->controlKind())) shown = text.empty() ? "" : kHiddenValue;
            const Value* byDefault = defaults.find(key);
            items.push_back(Value(Dict{
                {"mainAlias", Value(mainAlias.value_or(key) + ": " + shown)},
                {"mainKeyword", Value(key)},
                {"optionKeyword", Value(text)},
                {"plugInName", Value(*name)},
                {"differedWithDefault", Value(!byDefault || _stringFromObject(*byDefault) != text)},
            }));
        }
    }
    if (const Array* own = item.get("items").array()) items.insert(items.end(), own->begin(), own->end());
    if (const Dict* dependency = item.get("dependency").dict(); dependency && expandDependency) {
        if (auto keyword = dependency->getString("mainKeyword")) {
            if (const Value* value = printOption.find(*keyword); value && !value->isNone()) {
                // The value names the branch: for the value "On" the node under "On" is added,
                // unresolved. A value without a branch adds nothing.
                if (const Dict* node = dependency->get(_stringFromObject(*value)).dict()) items.push_back(Value(*node));
            }
        }
    }
    // An item that had no "items" and gained none is left without the key, while an empty list
    // that was there is kept.
    if (!items.empty() || item.contains("items")) resolved.set("items", Value(std::move(items)));
    return resolved;
}

}  // namespace halden
