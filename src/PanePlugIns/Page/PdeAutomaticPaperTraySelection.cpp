/*
 * Runs a modal dialog for paper tray attributes in one of two variants, automatic or bypass, fixed
 * at initialization. Initialization loads the window, reads the UI description file and sets up
 * the controls that the file describes, recording them in _teskuiList under their entry names.
 * Later steps look controls up in that list, so an undescribed control is simply skipped. The
 * order is create, initialize, optionally set the custom paper types, then run the modal session;
 * the close action ends it and calls the stored callback.
 */
#include "PanePlugIns/Page/PdeAutomaticPaperTraySelection.h"

#include <utility>

#include "panes/DeclarativePane.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/SystemLog.h"
#include "ui/Application.h"

namespace halden {

const std::string PdeAutomaticPaperTraySelection::kPaperTypeJoinedKeyword =
    "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber";
// Serves as outlet suffix, as entry name in the UI description and as key in _teskuiList, so a
// change here affects all three. The automatic counterpart above only names an outlet; its entry
// and list key is "PaperTypeD".
const std::string PdeAutomaticPaperTraySelection::kPaperTypeBypassJoinedKeyword =
    "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
    "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";

namespace {

constexpr const char* kWindowDescriptionName = "AutomaticPaperTraySelection";
constexpr const char* kPaperColorCustom = "StkCustom";

}  // namespace

PdeAutomaticPaperTraySelection::PdeAutomaticPaperTraySelection() { registerOutlets(); }

PdeAutomaticPaperTraySelection::~PdeAutomaticPaperTraySelection() = default;

// Registers the close action here rather than in the constructor, since a weak pointer to the
// dialog exists only once a shared_ptr owns it. Initialization also calls shared_from_this(),
// which needs the same ownership.
PdeAutomaticPaperTraySelection::Ptr PdeAutomaticPaperTraySelection::create() {
    auto dialog = std::make_shared<PdeAutomaticPaperTraySelection>();
    std::weak_ptr<PdeAutomaticPaperTraySelection> weak = dialog;
    // Capturing a strong pointer would let the dialog's own action keep it alive for good. The
    // locked pointer holds the dialog for the length of the click, even if the callback drops the
    // last outside reference.
    dialog->registerAction("clickButtonClose:", [weak](const std::shared_ptr<ui::Control>& sender) {
        if (auto self = weak.lock()) self->clickButtonClose(sender);
    });
    return dialog;
}

// Ties outlet names to members. The names are matched as run-time strings, so renaming a member
// does not rename its outlet, and the window description has to use the same spelling.
void PdeAutomaticPaperTraySelection::registerOutlets() {
    registerOutlet("_view", _view);
    registerOutlet("_tesk_PaperType_MediaTypeTabbed", _tesk_PaperType_MediaTypeTabbed);
    registerOutlet("_tesk_" + kPaperTypeJoinedKeyword,
                   _tesk_PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber);
    registerOutlet("_tesk_PaperTypeCustomName", _tesk_PaperTypeCustomName);
    registerOutlet("_tesk_MediaTypeSequence", _tesk_MediaTypeSequence);
    registerOutlet("_tesk_PaperColor", _tesk_PaperColor);
    registerOutlet("_tesk_PaperColorCustomName", _tesk_PaperColorCustomName);
    registerOutlet("_tesk_MediaTypeWeightValue", _tesk_MediaTypeWeightValue);
    registerOutlet("_tesk_MediaTypeWeight", _tesk_MediaTypeWeight);
    registerOutlet("_tesk_MediaTypeCoatingMaterial", _tesk_MediaTypeCoatingMaterial);
    registerOutlet("_tesk_MediaTypeDrilled", _tesk_MediaTypeDrilled);
    registerOutlet("_tesk_MediaTypeGlossFine", _tesk_MediaTypeGlossFine);
    registerOutlet("_tesk_MediaTypePreprinted", _tesk_MediaTypePreprinted);
    registerOutlet("_tesk_" + kPaperTypeBypassJoinedKeyword,
                   _tesk_PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass);
    registerOutlet("_tesk_MediaTypeSequenceBypass", _tesk_MediaTypeSequenceBypass);
    registerOutlet("_tesk_PaperColorBypass", _tesk_PaperColorBypass);
    registerOutlet("_tesk_MediaTypeWeightBypass", _tesk_MediaTypeWeightBypass);
    registerOutlet("_separator", _separator);
    registerOutlet("_close", _close);
}

// Returns false only when the window cannot be loaded; the bundle, path and variant have then
// already been replaced and the control list emptied. A missing UI description file is logged but
// is not a failure.
bool PdeAutomaticPaperTraySelection::initializePanelBypassFlagCallback(std::shared_ptr<Bundle> bundle, bool bypass,
                                                                       PanePlugInMgr* callback) {
    _plugInBundle = std::move(bundle);
    _uiFilePath = callback ? callback->getUIFilePath() : std::nullopt;
    // The callback's path takes precedence; the bundle's own UI.plist is used only when there is
    // no callback or it gives no path.
    if (!_uiFilePath && _plugInBundle) _uiFilePath = _plugInBundle->pathForResource("UI", "plist");
    _bypassFlag = bypass;
    _teskuiList.clear();

    // Has to come before the load, because the window description refers to these view classes by
    // name.
    DeclarativePane::registerViewClasses();
    std::string error;
    std::shared_ptr<ui::Window> window;
    {
        // The inner block limits the suspension to the load itself; it has ended before the
        // controls are set up.
        ui::AfterLoadHookSuspension suspension;
        window = ui::WindowDescription::loadNamed(kWindowDescriptionName, _plugInBundle.get(), shared_from_this(),
                                                  &error);
    }
    if (!window) {
        SystemLog::logf("###Error: window description \"%s\" not loaded: %s", kWindowDescriptionName, error.c_str());
        return false;
    }
    _view = window;

    std::shared_ptr<const Dict> description;
    if (_uiFilePath) description = TeskUI::readUIDescriptionFile(*_uiFilePath);
    if (!description) {
        SystemLog::logf("###Error: tray dialog without UI description file \"%s\"", _uiFilePath.value_or("").c_str());
        // With an empty dictionary no entry is found, so no control is listed, yet the setup code
        // below can still dereference the description and title the window.
        description = std::make_shared<const Dict>();
    }
    if (_bypassFlag) {
        setupBypassControls(description);
    } else {
        setupAutomaticControls(description);
    }
    return true;
}

// Returns null and leaves the control untouched when the outlet is not connected or the entry is
// absent or not a dictionary. entryDescription points into the description, which the caller's
// shared pointer keeps alive during the call.
TeskUI::Ptr PdeAutomaticPaperTraySelection::buildControl(const TeskUI::Ptr& control,
                                                         const std::shared_ptr<const Dict>& description,
                                                         const std::string& entry) {
    const Dict* entryDescription = (*description)[entry].dict();
    if (!control || !entryDescription) return nullptr;
    control->setUIDescription(description);
    control->setControlDictionaryPluginBundle(*entryDescription, _plugInBundle);
    control->updateControl();
    return control;
}

// Lists a control only if it was really built, so a key in _teskuiList implies a non-null control.
void PdeAutomaticPaperTraySelection::listControl(const TeskUI::Ptr& control,
                                                 const std::shared_ptr<const Dict>& description,
                                                 const std::string& entry) {
    if (auto built = buildControl(control, description, entry)) _teskuiList[entry] = built;
}

void PdeAutomaticPaperTraySelection::setupAutomaticControls(const std::shared_ptr<const Dict>& description) {
    const Dict& file = *description;
    // The paper type: the tabbed control when the file describes it, else the joined one.
    // The joined control is built whenever the file describes it, so that it takes the
    // custom paper types; beside the tabbed control it stays hidden and unlisted.
    auto& joined =
        _tesk_PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber;
    if (file.contains("PaperType_MediaTypeTabbed")) {
        listControl(_tesk_PaperType_MediaTypeTabbed, description, "PaperType_MediaTypeTabbed");
        if (auto hidden = buildControl(joined, description, "PaperTypeD")) hidden->setHidden(true);
    } else {
        listControl(joined, description, "PaperTypeD");
    }
    listControl(_tesk_PaperTypeCustomName, description, "PaperTypeCustomName");
    listControl(_tesk_MediaTypeSequence, description, "MediaTypeSequence");
    listControl(_tesk_PaperColor, description, "PaperColor");
    listControl(_tesk_PaperColorCustomName, description, "PaperColorCustomName");
    // Only one of the two weight controls is listed. The text value therefore appears in
    // getTextFieldStringDictionary only when the file describes "MediaTypeWeightValue".
    if (file.contains("MediaTypeWeightValue")) {
        listControl(_tesk_MediaTypeWeightValue, description, "MediaTypeWeightValue");
    } else {
        listControl(_tesk_MediaTypeWeight, description, "MediaTypeWeight");
    }
    listControl(_tesk_MediaTypeCoatingMaterial, description, "MediaTypeCoatingMaterial");
    listControl(_tesk_MediaTypeDrilled, description, "MediaTypeDrilled");
    listControl(_tesk_MediaTypeGlossFine, description, "MediaTypeGlossFine");
    listControl(_tesk_MediaTypePreprinted, description, "MediaTypePreprinted");

    _view->setTitle(localized("AutomaticWindowTitle"));
    if (_close) _close->setTitle(localized("close"));
    // The coating entry stands for the whole right half: without it the window is narrowed,
    // whether or not the other entries there are described.
    if (!file.contains("MediaTypeCoatingMaterial")) narrowWindow();
}

void PdeAutomaticPaperTraySelection::setupBypassControls(const std::shared_ptr<const Dict>& description) {
    listControl(
        _tesk_PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass,
        description, kPaperTypeBypassJoinedKeyword);
    listControl(_tesk_MediaTypeSequenceBypass, description, "MediaTypeSequenceBypass");
    listControl(_tesk_PaperColorBypass, description, "PaperColorBypass");
    listControl(_tesk_MediaTypeWeightBypass, description, "MediaTypeWeightBypass");

    _view->setTitle(localized("BypassWindowTitle"));
    if (_close) _close->setTitle(localized("close"));
    narrowWindow();
}

// Cuts off the right half of the dialog, which holds the coating, drilled, gloss and
// pre-printed controls; heights and positions stay.
void PdeAutomaticPaperTraySelection::narrowWindow() {
    // Both widths derive from the current frame: a separator 600 wide becomes 316, a window 640
    // wide becomes 352. Call this once per loaded window, since a second call would narrow 352
    // further to 208.
    if (_separator) {
        ui::Rect frame = _separator->frame();
        frame.size.width = frame.width() / 2 + 16;
        _separator->setFrame(frame);
    }
    ui::Rect frame = _view->frame();
    frame.size.width = frame.width() / 2 + 32;
    _view->setFrame(frame, true);
}

// Without a bundle the key itself is shown as the text.
std::string PdeAutomaticPaperTraySelection::localized(const std::string& key) const {
    return _plugInBundle ? _plugInBundle->localizedString(key) : key;
}

// Reads the outlet directly instead of _teskuiList, so it also reaches the joined control that is
// hidden beside the tabbed one.
TeskUI::Ptr PdeAutomaticPaperTraySelection::joinedPaperTypeControl() const {
    return _bypassFlag
               ? _tesk_PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass
               : _tesk_PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber;
}

TeskUI::Ptr PdeAutomaticPaperTraySelection::listed(const std::string& key) const {
    auto it = _teskuiList.find(key);
    return it == _teskuiList.end() ? nullptr : it->second;
}

void PdeAutomaticPaperTraySelection::setPaperTypeCustomList(const Array& list) {
    auto control = joinedPaperTypeControl();
    if (!control) return;
    // The value is read before the popup entries change and put back afterwards, so that adding
    // custom types does not lose the current choice.
    auto value = control->getStringValue();
    control->addPopupButtonArray(list);
    control->setStringValue(value);
}

// A control that is not listed leaves its key out, while a listed control without a value gives an
// empty string. Callers can thus tell "not offered" from "left blank". The bypass variant yields
// at most one key.
Dict PdeAutomaticPaperTraySelection::getTextFieldStringDictionary() {
    static const char* const kAutomaticTexts[] = {"PaperTypeCustomName", "MediaTypeSequence", "PaperColorCustomName",
                                                  "MediaTypeWeightValue"};
    Dict texts;
    auto add = [&](const char* key) {
        if (auto control = listed(key)) texts.set(key, control->getStringValue().value_or(""));
    };
    if (_bypassFlag) {
        add("MediaTypeSequenceBypass");
    } else {
        for (const char* key : kAutomaticTexts) add(key);
    }
    return texts;
}

// Without a window it returns at once, and didEnd is neither stored nor called. Otherwise the
// callback is stored before the modal session starts, so that the close action finds it.
void PdeAutomaticPaperTraySelection::modalWindowDidEndSelecter(std::function<void()> didEnd) {
    if (!_view) return;
    _parentDidEndSelector = std::move(didEnd);

    // Let the paper type announce its current value, so that its dependants follow it.
    auto paperType = _bypassFlag ? listed(kPaperTypeBypassJoinedKeyword) : listed("PaperType_MediaTypeTabbed");
    // The automatic variant lists either the tabbed control or "PaperTypeD", never both, so this
    // fallback cannot pick the hidden joined control.
    if (!paperType && !_bypassFlag) paperType = listed("PaperTypeD");
    if (paperType && paperType->popupButtonControl()) paperType->popupButtonAction(paperType->popupButtonControl());

    // Runs after the paper type's action, so the colour is read as that action left it. The custom
    // name is enabled only for the exact value "StkCustom"; a missing colour control or value
    // disables it.
    if (auto customName = listed("PaperColorCustomName")) {
        auto colour = listed("PaperColor");
        auto value = colour ? colour->getStringValue() : std::nullopt;
        customName->setEnabled(value && *value == kPaperColorCustom);
    }
    ui::Application::shared().runModalForWindow(_view);
}

void PdeAutomaticPaperTraySelection::clickButtonClose(const std::shared_ptr<ui::Control>&) {
    if (!_view) return;
    // A field that refuses to end its editing does not keep the dialog open.
    if (!_view->makeFirstResponder(nullptr)) _view->endEditingFor(nullptr);
    _view->orderOut();
    // The member is emptied before the call, so a repeated click cannot run the same callback
    // twice. didEnd runs ahead of close() and stopModal(), while the window is hidden but not yet
    // closed.
    if (auto didEnd = std::exchange(_parentDidEndSelector, nullptr)) didEnd();
    _view->close();
    ui::Application::shared().stopModal();
}

}  // namespace halden
