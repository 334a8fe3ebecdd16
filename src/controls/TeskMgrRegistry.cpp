// TeskMgr: registration and observation of controls, plain value access, value
// gathering, message lookup and the alert.
#include <algorithm>

#include "Common/Util/NotifyUnit.h"
#include "controls/TeskMgr.h"
#include "platform/FileSystem.h"
#include "platform/Language.h"
#include "platform/PropertyList.h"
#include "ui/Alert.h"

namespace halden {

// Keeps the controls in lists by main keyword and routes their announcements to the validation
// handlers. Registration feeds three structures that must agree: the keyword map that owns the
// lists, an index of pointers into that map, and the order in which keywords first appeared. Value
// reads and writes go through the index; writes reach every control of a keyword, while reads ask
// only the first. Localized texts come from a table loaded on first use, so the resource path has
// to be set before they are found.
void NotificationNames::add(const std::string& name) {
    if (std::find(begin(), end(), name) != end()) return;
    if (more_.empty() && size_ < inline_.size()) {
        inline_[size_++] = name;
        return;
    }
    // The first name that no longer fits moves the earlier ones over in order. From then on more_
    // is non-empty, which sends later names straight there, while size_ keeps counting both
    // phases.
    if (more_.empty()) more_.assign(std::make_move_iterator(inline_.begin()), std::make_move_iterator(inline_.end()));
    more_.push_back(name);
    ++size_;
}

Dict ConflictInfo::toDictionary() const {
    Dict out;
    out.set("conflictedTypeSelf", Value(conflictedTypeSelf));
    out.set("conflictedValueSelf", Value(conflictedValueSelf));
    Array keys;
    Dict types;
    Dict values;
    // Each listed key needs an entry in both dictionaries, since at() does not supply a default.
    for (const auto& k : conflictedKeyList) {
        keys.push_back(Value(k));
        types.set(k, Value(conflictedTypeOthersDict.at(k)));
        values.set(k, Value(conflictedValueOthersDict.at(k)));
    }
    out.set("conflictedKeyList", Value(keys));
    out.set("conflictedTypeOthersDict", Value(types));
    out.set("conflictedValueOthersDict", Value(values));
    if (title) out.set("title", Value(*title));
    if (message) out.set("message", Value(*message));
    // With a title or message and nothing to restore, both restore entries are left out; with
    // neither text they are written even when empty.
    if (!restoreKeyList.empty() || (!title && !message)) {
        Array restoreKeys;
        Dict restore;
        for (const auto& k : restoreKeyList) {
            restoreKeys.push_back(Value(k));
            restore.set(k, Value(restoreDict.at(k)));
        }
        out.set("restoreKeyList", Value(restoreKeys));
        out.set("restoreDict", Value(restore));
    }
    return out;
}

TeskMgr::TeskMgr() = default;

// The handlers capture this, so both observer identities must be withdrawn before the object goes.
TeskMgr::~TeskMgr() {
    NotifyUnit::removeObserver(this);
    NotifyUnit::removeObserver(&coObserver_);
}

void TeskMgr::setPdeResourcePath(const std::string& path) {
    if (pdeResourcePath_) return;
    pdeResourcePath_ = path;
    // A lookup made before the path was known has cached an empty table; dropping it lets the next
    // lookup read the file.
    strings_.reset();
}

// Null covers both an unknown keyword and one whose controls were all removed, so callers may use
// front() unchecked.
const std::vector<TeskUI::Ptr>* TeskMgr::controlsOf(const std::string& key) const {
    const auto* controls = controlsIndex_.find(key);
    if (!controls || (*controls)->empty()) return nullptr;
    return *controls;
}

TeskUI::Ptr TeskMgr::firstControl(const std::string& key) const {
    const auto* controls = controlsOf(key);
    return controls ? controls->front() : nullptr;
}

void TeskMgr::addControl(const TeskUI::Ptr& control) {
    if (!control) return;
    const std::string& key = control->mainKeyword();
    if (key.empty()) return;
    auto [entry, added] = mainKeywordAndControls.try_emplace(key);
    // The index stores the address of the list inside the map, so entries must stay in place once
    // added.
    if (added) controlsIndex_.add(key, &entry->second);
    auto& controls = entry->second;
    if (controls.empty() && std::find(order_.begin(), order_.end(), key) == order_.end()) order_.push_back(key);
    if (std::find(controls.begin(), controls.end(), control) == controls.end()) controls.push_back(control);
    for (const auto& child : control->childControls()) addControl(child);

    // Removing first leaves one registration per keyword, however many controls share it;
    // otherwise one announcement would validate repeatedly.
    NotifyUnit::removeObserverName(this, key);
    NotifyUnit::addObserverSelectorName(this, [this](const Notification& n) { validateMainKeyword(n); }, key);
    const std::string& co = control->maincoKeyword();
    if (!co.empty() && std::find(coObserved_.begin(), coObserved_.end(), co) == coObserved_.end()) {
        coObserved_.push_back(co);
        // A separate observer identity keeps this registration alive when the removal by name
        // above runs for a keyword that is also a main keyword.
        NotifyUnit::addObserverSelectorName(&coObserver_, [this](const Notification& n) { covalidateMainKeyword(n); },
                                            co);
    }
}

void TeskMgr::removeControl(const TeskUI::Ptr& control) {
    if (!control) return;
    if (auto it = mainKeywordAndControls.find(control->mainKeyword()); it != mainKeywordAndControls.end()) {
        // Only the list shrinks: the map entry stays, so the indexed pointer remains valid and a
        // control added again regains its keyword's old place in the order.
        std::erase(it->second, control);
    }
    for (const auto& child : control->childControls()) removeControl(child);
}

void TeskMgr::setStringValueValue(const std::string& key, const std::optional<std::string>& value) {
    if (const auto* controls = controlsOf(key)) {
        for (const auto& c : *controls) c->setStringValue(value);
    }
}

std::optional<std::string> TeskMgr::getStringValue(const std::string& key) const {
    auto c = firstControl(key);
    return c ? c->getStringValue() : std::nullopt;
}

void TeskMgr::updateOldValue(const std::string& key) {
    if (const auto* controls = controlsOf(key)) {
        for (const auto& c : *controls) c->updateOldValue();
    }
}

Dict TeskMgr::getAllValueDictionary() const {
    Dict out;
    out.reserve(order_.size());
    for (const auto& key : order_) {
        // Reading a value changes no registration: the representative is used in place.
        const auto* controls = controlsOf(key);
        if (!controls) continue;
        TeskUI* c = controls->front().get();
        // An unsupported value takes precedence and is reported without reading the control.
        if (const auto& unsupported = c->getUnsportValue()) {
            out.set(key, Value(*unsupported));
            continue;
        }
        auto v = c->getStringValue();
        out.set(key, Value(v && !v->empty() ? std::move(*v) : std::string()));
    }
    return out;
}

// The "UI" table of the resource folder in the first preferred language that has one,
// else English; read once.
const Dict& TeskMgr::stringsTable() const {
    if (strings_) return *strings_;
    // Storing the empty table first means a failed search is remembered too and not repeated on
    // each lookup.
    strings_ = Dict{};
    if (!pdeResourcePath_) return *strings_;
    std::vector<std::string> languages = Language::preferredLanguages();
    languages.push_back("en");
    for (const auto& language : languages) {
        std::string path = *pdeResourcePath_ + "/" + language + ".lproj/UI.strings";
        if (!FileSystem::exists(path)) continue;
        Value table = PropertyList::readFile(path);
        // A file that exists but does not read as a dictionary is passed over for the next
        // language.
        if (const auto* d = table.dict()) {
            strings_ = *d;
            break;
        }
    }
    return *strings_;
}

std::string TeskMgr::localized(const std::string& key) const {
    if (auto text = stringsTable().getString(key)) return *text;
    return key;
}

long TeskMgr::_alertDialogMessageButton1Button2(const std::string& message, const std::string& button1,
                                                const std::optional<std::string>& button2) {
    auto alert = ui::Alert::create();
    alert->setMessageText(message);
    alert->addButtonWithTitle(button1);
    if (button2) alert->addButtonWithTitle(*button2);
    return alert->runModal();
}

}  // namespace halden
