/*
 * Builds the detailed settings dialog from the pane plug-ins and runs it modally over a dictionary
 * of print options. Loading the window fills one tab per pane, then lays the tabs out in one of
 * two styles: a tree beside the panes, or fake tab buttons inside them. The buttons only stop the
 * modal run with a code; showAsModalDialog() decides whether the dialog closes and gathers the
 * values through the manager. Without a manager the dialog still runs, but has no panes of its own
 * to fill or gather.
 */
#include "PDE/DetailedSettingsWinController.h"

#include <exception>

#include "Common/Util/Alerts.h"
#include "Common/Util/RequiredTextField.h"
#include "PDE/AboutPanel/AboutPanelController.h"
#include "panes/DataSource.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/Exception.h"
#include "platform/PrincipalBundle.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace halden {

namespace {

// The action name is the only mark of a fake tab button. A button with another action would be
// moved as pane content instead of being hidden in the tree style.
const char kFakeTabAction[] = "clickedFakeTabButton:";
// Where the contents of a pane's tab go in each style (beside the fake tab buttons in
// the tab style).
constexpr double kTabStyleContentX = 187;
constexpr double kTreeStyleContentX = 0;

std::shared_ptr<DetailedSettingsWinController>& sharedSlot() {
    static std::shared_ptr<DetailedSettingsWinController> shared;
    return shared;
}

// A key without a translation is shown as it stands.
std::string localized(const std::string& key) { return BSLocalizedString(key).value_or(key); }

bool isFakeTabButton(const ui::View& view) {
    auto control = dynamic_cast<const ui::Control*>(&view);
    return control && control->action() == kFakeTabAction;
}

// Lays the tabs of one pane area out in a style: its x origin, its tab kind and the
// contents of every tab.
void applyStyle(ui::TabView& tabs, bool tree) {
    auto origin = tabs.frame().origin;
    const double bound = DetailedSettingsWinController::kTreeWidth;
    // The area moves only when it lies on the wrong side of the tree width, so applying a style
    // twice shifts it once. Taking a width of 200, an x of 20 becomes 220 in the tree style, stays
    // 220 on a second call, and returns to 20 in the tab style.
    if (tree && origin.x < bound) origin.x += bound;
    if (!tree && origin.x > bound) origin.x -= bound;
    tabs.setFrameOrigin(origin);
    tabs.setTabViewType(tree ? ui::TabViewType::NoTabsNoBorder : ui::TabViewType::TopTabsBezelBorder);
    for (const auto& item : tabs.tabViewItems()) {
        if (!item->view()) continue;
        for (const auto& sub : item->view()->subviews()) {
            if (isFakeTabButton(*sub)) {
                sub->setHidden(tree);
                continue;
            }
            // Only x is set; the height at which the content was placed is kept.
            sub->setFrameOrigin({tree ? kTreeStyleContentX : kTabStyleContentX, sub->frame().origin.y});
        }
    }
}

}  // namespace

std::shared_ptr<DetailedSettingsWinController> DetailedSettingsWinController::sharedInstance() {
    auto& shared = sharedSlot();
    // The manager and bundle are read at the first call. A principal bundle set later is not
    // picked up until releaseSharedInstance() has emptied the slot. If creation throws, the slot
    // stays empty and the next call tries again.
    if (!shared) shared = createWithManager(PanePlugInMgr::sharedInstance(), BSPrincipalBundle());
    return shared;
}

void DetailedSettingsWinController::releaseSharedInstance() { sharedSlot().reset(); }

std::shared_ptr<DetailedSettingsWinController> DetailedSettingsWinController::createWithManager(
    std::shared_ptr<PanePlugInMgr> manager, std::shared_ptr<Bundle> bundle) {
    std::shared_ptr<DetailedSettingsWinController> controller(
        new DetailedSettingsWinController(std::move(manager), std::move(bundle)));
    // Loads the window once a shared pointer owns the finished controller, so the outlets and
    // actions are registered before windowDidLoad() needs them.
    controller->window();
    return controller;
}

DetailedSettingsWinController::DetailedSettingsWinController(std::shared_ptr<PanePlugInMgr> manager,
                                                             std::shared_ptr<Bundle> bundle)
    : TDWindowController("DetailedSettings", std::move(bundle)), manager_(std::move(manager)),
      dataSource_(std::make_shared<DataSource>()) {
    // These names are the link to the window description and must match it. Code that uses an
    // outlet checks it for null, since the description may lack it.
    registerOutlet("cancelButton", _cancelButton);
    registerOutlet("downloadButton", _downloadButton);
    registerOutlet("versionInfoButton", _versionInfoButton);
    registerOutlet("okButton", _okButton);
    registerOutlet("revertToDefaultButton", _revertToDefaultButton);
    registerOutlet("tabView", _tabView);
    registerOutlet("outlineview", _outlineview);
    registerOutlet("viewStyle", _viewStyle);
    registerAction("okButton:", [this](const auto& sender) { okButton(sender); });
    registerAction("cancelButton:", [this](const auto& sender) { cancelButton(sender); });
    registerAction("clickedRevertToDefault:", [this](const auto& sender) { clickedRevertToDefault(sender); });
    registerAction("clickedVersionInfo:", [this](const auto& sender) { clickedVersionInfo(sender); });
    registerAction("setupViewStylePopupButton:", [this](const auto& sender) { setupViewStylePopupButton(sender); });
}

DetailedSettingsWinController::~DetailedSettingsWinController() {
    // The outline view may be held elsewhere and outlive the controller, so it is detached from
    // the data source created here.
    if (_outlineview) {
        _outlineview->setOutlineDataSource(nullptr);
        _outlineview->setOutlineDelegate(nullptr);
    }
}

// Hiding this ancestor hides whatever surrounds the outline along with it. With no window, content
// is null and the climb ends at the topmost view.
std::shared_ptr<ui::View> DetailedSettingsWinController::treeContainer() const {
    if (!_outlineview) return nullptr;
    auto window = _outlineview->window();
    auto content = window ? window->contentView() : nullptr;
    // The outline's ancestor that sits in the window content.
    std::shared_ptr<ui::View> view = _outlineview;
    while (view && view->superview() && view->superview() != content) view = view->superview();
    return view;
}

void DetailedSettingsWinController::windowDidLoad() {
    auto w = window();
    w->setFrameAutosaveName("DetailedSettingsDialog");
    try {
        w->setTitle(localized("Detailed Settings"));
        if (_cancelButton) _cancelButton->setTitle(localized("Cancel"));
        if (_okButton) _okButton->setTitle(localized("Setting"));
        if (_revertToDefaultButton) _revertToDefaultButton->setTitle(localized("Revert to Default Settings"));
        if (_versionInfoButton) _versionInfoButton->setTitle(localized("version info..."));
        for (long i = 0; _viewStyle && i < _viewStyle->numberOfItems(); ++i) {
            auto item = _viewStyle->itemAtIndex(i);
            // The title from the window description serves as the lookup key.
            item->setTitle(localized(item->title()));
        }
        if (_outlineview) {
            _outlineview->setOutlineDataSource(dataSource_);
            _outlineview->setOutlineDelegate(dataSource_);
        }
        setUpPanes();
    } catch (const Exception& e) {
        ExceptionAlert(&e);
        throw;
    } catch (const std::exception& e) {
        // The alert takes an Exception, so other errors are wrapped for display only; the bare
        // throw passes the original on to whoever loads the window.
        Exception wrapped("std::exception", e.what());
        ExceptionAlert(&wrapped);
        throw;
    }
}

void DetailedSettingsWinController::setUpPanes() {
    if (!_tabView || !manager_) return;
    // The plug-ins come first, because the tree, labels and views below are all asked of the
    // manager. Tabs already in the view are then removed, so only the panes remain.
    manager_->loadPlugIns();
    while (_tabView->numberOfTabViewItems() > 0) _tabView->removeTabViewItem(_tabView->tabViewItemAtIndex(0));
    if (const auto& tree = manager_->panesTreeDictionary()) {
        if (const Array* items = tree->get("items").array()) {
            // Only the top level of the tree is read, and tabs follow its order. An entry that is
            // not a dictionary or has no bundleName gets no tab; one without a panel name gets a
            // tab with an empty label.
            for (const Value& entry : *items) {
                const Dict* node = entry.dict();
                auto name = node ? node->getString("bundleName") : std::nullopt;
                if (!name) continue;
                auto tab = std::make_shared<ui::TabViewItem>(*name);
                tab->setLabel(manager_->panelNameOfBundleName(*name).value_or(""));
                tab->setView(manager_->panelViewOfBundleName(*name));
                _tabView->addTabViewItem(tab);
            }
        }
    }
    bool tree = manager_->getTabTreeView();
    if (tree) {
        if (auto container = treeContainer()) container->setHidden(false);
        if (_outlineview) {
            // The data source finds the pane area from its second query on.
            _outlineview->reloadData();
            _outlineview->display();
            _outlineview->reloadData();
            _outlineview->display();
        }
    }
    if (_viewStyle) _viewStyle->selectItemWithTag(tree ? kTreeStyle : kTabStyle);
    // Calls the action handler directly to lay out the style just selected; the handler reads the
    // pop-up button and ignores its sender.
    setupViewStylePopupButton(_viewStyle);
}

void DetailedSettingsWinController::setupViewStylePopupButton(const std::shared_ptr<ui::Control>&) {
    auto w = window();
    if (!w || !w->contentView()) return;
    // No pop-up button, or none of its items selected, counts as the tab style.
    auto selected = _viewStyle ? _viewStyle->selectedItem() : nullptr;
    bool tree = selected && selected->tag() == kTreeStyle;
    if (auto container = treeContainer()) container->setHidden(!tree);
    // Only tab views directly in the window content are pane areas; those nested inside a pane
    // keep their layout.
    for (const auto& sub : w->contentView()->subviews()) {
        if (auto tabs = std::dynamic_pointer_cast<ui::TabView>(sub)) applyStyle(*tabs, tree);
    }
    w->display();
    if (_outlineview) _outlineview->reloadData();
}

int DetailedSettingsWinController::showAsModalDialog(Dict& printOption) {
    _prevSelectedProfileName.clear();
    auto w = window();
    if (!w) return 0;
    int result = 0;
    for (;;) {
        long code = ui::Application::shared().runModalForWindow(w);
        if (code != ui::kModalResponseOK) {
            result = 0;
            break;
        }
        // Ending the editing first lets a field hand over or refuse its pending text before the
        // values are gathered.
        result = 1;
        // A field that refuses to end its editing keeps the dialog open.
        if (!w->makeFirstResponder(nullptr)) continue;
        if (manager_) {
            auto gathered = manager_->gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(
                false, "", false, false, "");
            // An empty or missing result keeps the caller's values, and the check runs on
            // whichever set is then in place. A failed check starts another modal run with the
            // window still open.
            if (gathered && !gathered->empty()) printOption = std::move(*gathered);
            if (!manager_->isPrintOptionConsistencyCheck(printOption)) continue;
        }
        break;
    }
    w->close();
    return result;
}

void DetailedSettingsWinController::reformatPrintOption(Dict& printOption) {
    if (!manager_) return;
    manager_->updateEnabledStatesUnifiedFileTypeUseServerSettingSameSettingForNext("", "", false, false);
    auto gathered = manager_->gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(
        true, "", false, false, "");
    if (!gathered || gathered->empty()) return;
    // The gathered values form the base and the caller's options are merged into them, so an
    // option that no pane gathers is not lost.
    gathered->merge(printOption);
    printOption = std::move(*gathered);
}

void DetailedSettingsWinController::okButton(const std::shared_ptr<ui::Control>&) {
    // This only ends the current run; the loop in showAsModalDialog() may start another if a field
    // or the consistency check refuses.
    ui::Application::shared().stopModalWithCode(ui::kModalResponseOK);
}

void DetailedSettingsWinController::cancelButton(const std::shared_ptr<ui::Control>&) {
    ui::Application::shared().stopModalWithCode(ui::kModalResponseCancel);
}

void DetailedSettingsWinController::clickedRevertToDefault(const std::shared_ptr<ui::Control>&) {
    // The defaults go to the panes alone. The dialog stays open, and its caller's dictionary is
    // replaced only after OK.
    if (manager_) manager_->restorePrintOptionValues(manager_->defaultSettings());
}

void DetailedSettingsWinController::clickedVersionInfo(const std::shared_ptr<ui::Control>&) {
    // Runs nested inside this dialog's own modal run, and its code is ignored.
    AboutPanelController::runModal(bundle());
}

std::shared_ptr<ui::TextView> DetailedSettingsWinController::windowWillReturnFieldEditorToObject(
    ui::Window&, const std::shared_ptr<ui::View>& object) {
    return requiredFieldEditorFor(object);
}

}  // namespace halden
