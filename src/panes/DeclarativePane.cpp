/*
 * Builds an option pane's view on demand from a window description and hands its controls to the
 * manager. initializePanelCallback stores the bundle and manager that the later steps depend on.
 * The first panelView after that loads the description, collects the controls, binds them where a
 * UI description can be read, and has the manager register them. A built view and a failed load
 * are both remembered, so later requests answer at once.
 */
#include "panes/DeclarativePane.h"

#include <mutex>

#include "Common/Util/NotifyUnit.h"
#include "controls/TeskUI.h"
#include "panes/PanePlugInMgr.h"
#include "platform/SystemLog.h"
#include "ui/WindowDescription.h"

namespace halden {

void DeclarativePane::registerViewClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        ui::WindowDescription::registerViewClass("TeskUI", [](const ui::Rect& frame) { return TeskUI::create(frame); });
    });
}

bool DeclarativePane::initializePanelCallback(std::shared_ptr<Bundle> bundle, PanePlugInMgr* callback) {
    bundle_ = std::move(bundle);
    manager_ = callback;
    return bundle_ && manager_;
}

std::shared_ptr<ui::View> DeclarativePane::panelView() {
    // Before a manager is set this answers null without marking a failure, so a request after
    // initialization can still succeed.
    if (view_ || failed_ || !manager_) return view_;
    registerViewClasses();
    const std::string name = windowDescriptionName();
    std::string error;
    auto window = ui::WindowDescription::loadNamed(name, bundle_.get(), nullptr, &error);
    if (!window || !window->contentView()) {
        failed_ = true;
        SystemLog::logf("###Error: window description \"%s\" of \"%s\" not loaded: %s", name.c_str(),
                        bundle_->path().c_str(), error.c_str());
        return nullptr;
    }
    window_ = window;
    // Stored before the controls are bound and registered, so a nested panelView call during those
    // steps gets this view instead of loading again.
    view_ = window->contentView();

    // Bind the controls to the panel's UI description, then register them.
    controls_ = PanePlugInMgr::getTeskUIControls(view_);
    std::shared_ptr<const Dict> description;
    if (const auto& path = manager_->getUIFilePath()) description = TeskUI::readUIDescriptionFile(*path);
    // Without a readable description the controls stay unbound and bound_ stays empty, yet they
    // are still passed on for registration.
    if (description) {
        for (const auto& control : controls_) control->setUIDescription(description);
        PanePlugInMgr::setupTeskUIControlsControlDictionaryOutputDictionaryBundle(&controls_, description.get(), &bound_,
                                                                                  bundle_);
    }
    manager_->buildPaneUiWithBundle(*this, bundle_);
    return view_;
}

std::string DeclarativePane::panelName() {
    const std::string key = titleKey();
    auto text = PanePlugInMgr::_localizedStringInPluginBundle(key, bundle_.get());
    // A missing or empty translation falls back to the key itself.
    return text && !text->empty() ? *text : key;
}

void DeclarativePane::announceControls() {
    for (const auto& control : controls_) {
        if (control && !control->mainKeyword().empty()) NotifyUnit::postNotificationName(control->mainKeyword());
    }
}

std::string DeclarativePane::roleSuffix() {
    auto role = manager_ ? manager_->roleName(this) : std::nullopt;
    return role ? "_" + *role : "";
}

}  // namespace halden
