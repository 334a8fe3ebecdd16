#include <algorithm>
#include <exception>
#include <filesystem>
#include <typeinfo>

#include "Common/Util/NotifyUnit.h"
#include "favorites/AppPreference.h"
#include "options/PpdFile.h"
#include "panes/PanePlugInMgr.h"
#include "platform/PropertyList.h"
#include "platform/SystemLog.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/TabView.h"

namespace halden {

namespace {

// Trees nested deeper than this are not walked further (a tree is a handful of levels).
constexpr int kMaxTreeDepth = 64;

// Every "*.bundle" below folder, sorted, without looking inside the bundles themselves.
std::vector<std::string> bundlesBelow(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    // With an error_code the iterator reports failures instead of throwing: a missing folder gives
    // an empty list, and an error midway ends the walk with what was found so far.
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".bundle") continue;
        found.push_back(it->path().string());
        // Must come before the next increment, which would otherwise descend into this bundle and
        // list the bundles nested in it.
        it.disable_recursion_pending();
    }
    // Directory order is unspecified. Sorting fixes the load order, and with it which of two
    // bundles with the same base name reaches the table first.
    std::sort(found.begin(), found.end());
    return found;
}

// Drops the folder and the last extension only: "/p/Layout.v2.bundle" gives "Layout.v2".
std::string baseNameOf(const std::string& bundlePath) { return std::filesystem::path(bundlePath).stem().string(); }

// The control's own keyword goes out first, then those of its direct children; deeper descendants
// are not visited.
void postKeywordsOf(const TeskUI& control) {
    NotifyUnit::postNotificationName(control.mainKeyword());
    for (const auto& child : control.childControls()) {
        if (child) NotifyUnit::postNotificationName(child->mainKeyword());
    }
}

}  // namespace

// --- Names ---------------------------------------------------------------------------------

std::string PanePlugInMgr::_composeBundleNameRoleName(const std::string& base, const std::optional<std::string>& role) {
    return role ? base + "+" + *role : base;
}

// Splits at the first '+' and keeps the text up to the next one as the role: "A+B" gives A and B,
// "A+B+C" also gives A and B, and "A+" gives A without a role.
std::pair<std::string, std::optional<std::string>> PanePlugInMgr::_separateBundleNameRoleName(const std::string& name) {
    auto plus = name.find('+');
    if (plus == std::string::npos) return {name, std::nullopt};
    std::string role = name.substr(plus + 1);
    role = role.substr(0, role.find('+'));
    if (role.empty()) return {name.substr(0, plus), std::nullopt};
    return {name.substr(0, plus), role};
}

// --- Panes tree and loading ---------------------------------------------------------------------

const std::optional<Dict>& PanePlugInMgr::panesTreeDictionary() {
    // Only a tree that was read is cached. After a failed read the next call tries again, and logs
    // again.
    if (_panesTreeDictionary || !bundle_) return _panesTreeDictionary;
    auto name = AppPreference::sharedInstance().panesTreeFileNameWithAppName(
        bundle_->infoDictionary().getString("CFBundleName"));
    std::optional<std::string> path;
    if (name) path = bundle_->pathForResource(*name, "plist");
    Value tree;
    if (path) tree = PropertyList::readFile(*path);
    if (const Dict* d = tree.dict()) {
        _panesTreeDictionary = *d;
    } else {
        SystemLog::log("###Error: panesTreeDictionary does not loaded.");
    }
    return _panesTreeDictionary;
}

// Walks the tree depth first and gathers, for a base name, its distinct roles in the order they
// are met. A name without a role still creates an entry, with an empty list, which loadPlugIns()
// treats like a base the tree does not mention.
void PanePlugInMgr::collectRoles(const Dict& node, std::map<std::string, std::vector<std::string>>& roles,
                                 int depth) const {
    if (depth > kMaxTreeDepth) return;
    if (auto name = node.getString("bundleName")) {
        auto [base, role] = _separateBundleNameRoleName(*name);
        auto& list = roles[base];
        if (role && std::find(list.begin(), list.end(), *role) == list.end()) list.push_back(*role);
    }
    if (const Dict* dependency = node["dependency"].dict()) {
        for (const auto& [key, child] : *dependency) {
            // This entry holds the keyword whose value selects a branch; the other keys are the
            // branches themselves. All branches are walked, whatever the current settings are.
            if (key == "mainKeyword") continue;
            if (const Dict* d = child.dict()) collectRoles(*d, roles, depth + 1);
        }
    }
    if (const Array* items = node["items"].array()) {
        for (const auto& item : *items) {
            if (const Dict* d = item.dict()) collectRoles(*d, roles, depth + 1);
        }
    }
}

// Can be called again: opened bundles are reused and names already in the table are skipped, so a
// repeat only adds what is new. The result tells whether the table holds any pane, including those
// from earlier calls.
bool PanePlugInMgr::loadPlugIns() {
    if (!bundle_) return false;
    std::map<std::string, std::vector<std::string>> roles;
    if (const auto& tree = panesTreeDictionary()) collectRoles(*tree, roles, 0);

    for (const auto& path : bundlesBelow(bundle_->plugInsPath())) {
        // A reference into the map, so a bundle opened below is remembered under its path. One
        // that fails to open stays null and is tried again on the next call.
        auto& bundle = openedBundles_[path];
        if (!bundle) bundle = Bundle::open(path);
        if (!bundle) continue;
        const std::string base = baseNameOf(path);
        auto asked = roles.find(base);
        if (asked == roles.end() || asked->second.empty()) {
            loadOnePane(bundle, base, std::nullopt);
            continue;
        }
        // One bundle gives one table entry per role: a base "Layout" asked for with roles "A" and
        // "B" becomes "Layout+A" and "Layout+B".
        for (const auto& role : asked->second) loadOnePane(bundle, base, role);
    }
    return !_plugInTable.empty();
}

void PanePlugInMgr::sayLoadFailure(const std::string& path, const std::string& reason) {
    // The insert fails for a path already reported, so a later failure of the same bundle is not
    // logged, even when its reason differs.
    if (!saidFailures_.insert(path).second) return;
    SystemLog::logf("###Error: pane bundle \"%s\" failed: %s", path.c_str(), reason.c_str());
}

void PanePlugInMgr::loadOnePane(const std::shared_ptr<Bundle>& bundle, const std::string& base,
                                const std::optional<std::string>& role) {
    const std::string name = _composeBundleNameRoleName(base, role);
    // The first controller under a name stays; a second bundle with the same base name and role is
    // ignored.
    if (_plugInTable.count(name)) return;

    auto result = bundle->load();
    if (result != Bundle::LoadResult::Loaded) {
        std::string reason = describe(result);
        if (!bundle->loadError().empty()) reason += " (" + bundle->loadError() + ")";
        sayLoadFailure(bundle->path(), reason);
        return;
    }
    auto controller = std::dynamic_pointer_cast<PanePlugInInterface>(bundle->createPrincipalObject());
    if (!controller) {
        sayLoadFailure(bundle->path(), "the principal class does not answer the pane plug-in interface");
        return;
    }
    // The controller may ask for its role while it initialises: it is in the table meanwhile.
    _plugInTable[name] = PaneEntry{controller, bundle};
    bool accepted = false;
    try {
        accepted = controller->initializePanelCallback(bundle, this);
    } catch (const std::exception& e) {
        sayLoadFailure(bundle->path(), std::string("initialisation raised: ") + e.what());
        // Takes back the entry made before initialisation, so the lookups do not find a pane that
        // failed and a later loadPlugIns() can try it again.
        _plugInTable.erase(name);
        return;
    }
    if (!accepted) {
        sayLoadFailure(bundle->path(), "the pane refused initialisation");
        _plugInTable.erase(name);
    }
}

bool PanePlugInMgr::rebuildPanesPanesTreeName(const std::string& ppdName, const std::string&) {
    _panesTreeDictionary.reset();
    loadPlugIns();
    bool ok = true;
    if (_ppdFile) {
        _ppdFile.reset();
        ppdResourceName_ = ppdName;
        ok = ppdInformation() != nullptr;
    }
    hostPpdStandIn_.reset();
    _defaultDictionary.reset();
    makeEveryView();
    return ok;
}

// --- Views -----------------------------------------------------------------------------------

std::shared_ptr<PanePlugInInterface> PanePlugInMgr::paneControllerOfBundleName(const std::string& name) {
    auto it = _plugInTable.find(name);
    if (it == _plugInTable.end()) return nullptr;
    // Called for its side effect, since the pane's controls come with its view. The controller is
    // returned even when the view could not be built.
    safeInvokePanelViewFor(it->second.controller);
    return it->second.controller;
}

std::optional<std::string> PanePlugInMgr::panelNameOfBundleName(const std::string& name) const {
    auto it = _plugInTable.find(name);
    if (it == _plugInTable.end()) return std::nullopt;
    return it->second.controller->panelName();
}

std::shared_ptr<ui::View> PanePlugInMgr::panelViewOfBundleName(const std::string& name) {
    auto it = _plugInTable.find(name);
    if (it == _plugInTable.end()) return nullptr;
    return safeInvokePanelViewFor(it->second.controller);
}

// The single way to a pane's view in this code. A null result means no controller, a controller
// that gave no view, or one that threw.
std::shared_ptr<ui::View> PanePlugInMgr::safeInvokePanelViewFor(const std::shared_ptr<PanePlugInInterface>& controller) {
    if (!controller) return nullptr;
    // Lives until the function returns, so the suspension covers the whole panelView() call and
    // also ends when that call throws.
    ui::AfterLoadHookSuspension suspension;
    try {
        return controller->panelView();
    } catch (const std::exception& e) {
        // Only the controller is at hand here, so the table is searched for its entry to learn the
        // bundle path for the log.
        for (const auto& [name, entry] : _plugInTable) {
            if (entry.controller == controller) {
                sayLoadFailure(entry.bundle->path(), std::string("its view could not be built: ") + e.what());
                break;
            }
        }
    } catch (...) {
    }
    return nullptr;
}

// Looks the role up by the controller's identity, so it works during initialisation as soon as
// loadOnePane() has made the entry.
std::optional<std::string> PanePlugInMgr::roleName(const PanePlugInInterface* controller) const {
    std::optional<std::string> found;
    int count = 0;
    for (const auto& [name, entry] : _plugInTable) {
        if (entry.controller.get() != controller) continue;
        ++count;
        found = _separateBundleNameRoleName(name).second;
    }
    // A controller registered under several names has no single role, so it gets none, as does one
    // that is not in the table.
    return count == 1 ? found : std::nullopt;
}

// Builds one view per call, so a caller can spread the work by calling until it returns false. The
// count is a position in the table's iteration order.
bool PanePlugInMgr::loadPanelView() {
    if (loadedViewCount_ >= _plugInTable.size()) return false;
    auto it = std::next(_plugInTable.begin(), static_cast<long>(loadedViewCount_));
    // Advanced before the view is built, so a pane whose view fails is passed over and not tried
    // again by the next call.
    ++loadedViewCount_;
    safeInvokePanelViewFor(it->second.controller);
    return true;
}

void PanePlugInMgr::makeEveryView() {
    for (const auto& [name, entry] : _plugInTable) safeInvokePanelViewFor(entry.controller);
}

void PanePlugInMgr::willShowAllBundle() {
    for (const auto& [name, entry] : _plugInTable) entry.controller->willShow();
    // Set only after the panes have had willShow(), so during those calls the flag does not yet
    // have the value given here.
    setInitializedNetworkData(true);
}

std::shared_ptr<ui::Image> PanePlugInMgr::imageWithNameBundle(const std::string& name, const Bundle* bundle) {
    if (name.empty() || !bundle) return nullptr;
    return ui::Image::fromBundle(bundle, name);
}

// No bundle gives nullopt, while a key that is absent or not a string gives an empty string, so a
// caller can tell the two apart.
std::optional<std::string> PanePlugInMgr::_localizedStringInPluginBundle(const std::string& key, const Bundle* bundle) {
    if (!bundle) return std::nullopt;
    const Value* text = bundle->stringTable("Localizable").find(key);
    if (text && text->string()) return *text->string();
    return std::string();
}

// --- Controls --------------------------------------------------------------------------------

std::vector<TeskUI::Ptr> PanePlugInMgr::getTeskUIControls(const std::shared_ptr<ui::View>& view) {
    std::vector<TeskUI::Ptr> found;
    if (!view) return found;
    for (const auto& subview : view->subviews()) {
        if (!subview) continue;
        // A view whose class name matches is not searched for controls inside it, even when the
        // cast fails.
        if (subview->className().find("TeskUI") != std::string::npos) {
            if (auto control = std::dynamic_pointer_cast<TeskUI>(subview)) found.push_back(control);
            continue;
        }
        const ui::View& child = *subview;
        // The exact type is compared, so a class derived from TabView is not entered, and neither
        // is any other container.
        if (typeid(child) != typeid(ui::TabView)) continue;
        for (const auto& item : static_cast<const ui::TabView&>(child).tabViewItems()) {
            auto inner = getTeskUIControls(item ? item->view() : nullptr);
            found.insert(found.end(), inner.begin(), inner.end());
        }
    }
    return found;
}

bool PanePlugInMgr::setupTeskUIControlsControlDictionaryOutputDictionaryBundle(
    const std::vector<TeskUI::Ptr>* controls, const Dict* controlDictionary,
    std::map<std::string, TeskUI::Ptr>* outputDictionary, const std::shared_ptr<Bundle>& bundle) {
    if (!controls || !controlDictionary || !outputDictionary) return false;
    for (const auto& control : *controls) {
        if (!control) continue;
        const std::string key = control->toolTip();
        if (key.empty() || key == "(null)") continue;
        const Dict* description = (*controlDictionary)[key].dict();
        if (!description) {
            SystemLog::logf("###Error: pane \"%s\" names the description key \"%s\", which does not exist",
                            bundle ? bundle->path().c_str() : "", key.c_str());
        }
        static const Dict noDescription;
        control->setControlDictionaryPluginBundle(description ? *description : noDescription, bundle);
        control->updateControl();
        control->setToolTip("");
        (*outputDictionary)[key] = control;
    }
    return true;
}

TeskUI::Ptr PanePlugInMgr::getTeskUIOneControlForKey(const std::vector<TeskUI::Ptr>& controls, const std::string& key) {
    for (const auto& control : controls) {
        if (control && control->mainKeyword() == key) return control;
    }
    return nullptr;
}

void PanePlugInMgr::setTeskUiToTeskMgr(const TeskUI::Ptr& control) {
    if (!control) return;
    _teskMgr->addControl(control);
    postKeywordsOf(*control);
}

void PanePlugInMgr::buildPaneUiWithBundle(PanePlugInInterface& controller, const std::shared_ptr<Bundle>& bundle) {
    try {
        // Profile items are offered only by controllers that also implement this interface; for
        // the others the cast gives null and the step is skipped.
        if (auto* source = dynamic_cast<ProfileUiInformationSource*>(&controller)) {
            _addProfileItemsForProfileUiInformationsBundle(source->profileUiInformations(), bundle);
        }
        auto controls = controller.getListTeskUI();
        for (const auto& control : controls) {
            if (control) _teskMgr->addControl(control);
        }
        // A second loop, so that all of the pane's controls are with _teskMgr before the first
        // keyword is announced.
        for (const auto& control : controls) {
            if (control) postKeywordsOf(*control);
        }
    } catch (...) {
    }
}

}  // namespace halden
