// The main pane: its view from the window description "PDE_UI_ByCocoa", the ten
// declarative controls of the principal options and the buttons, the values moving
// between the pane (and the tray dialogs) and the print option dictionary, the host's
// copies and collate, the choices that follow the device lists, and the button actions.
//
// The pane's controls are registered with the pane manager's control registry, so every
// value is read and written by main keyword through the manager.
#include "Common/Util/NotifyUnit.h"
#include "PDE/DetailedSettingsWinController.h"
#include "PDE/LocalizedStringInPde.h"
#include "PDE/VoskPDEByCocoa.h"
#include "PanePlugIns/Page/PdeAutomaticPaperTraySelection.h"
#include "PanePlugIns/SpoolOptions/IOTOptionUpdater.h"
#include "favorites/JobNameWinController.h"
#include "panes/DeclarativePane.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Exception.h"
#include "platform/SystemLog.h"
#include "ui/Button.h"
#include "ui/PopUpButton.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden {
namespace {

// The main keywords whose changes the main pane observes.
constexpr const char* kObservedKeywords[] = {"PagePrintOnCenter", "ColorMode", "StapleMode_StapleMechanism",
                                             "Punch_PunchHoles",  "Fold",      "OutputTray",
                                             "OffsetMode",        "AutoTraySettingToBypass", "QVInputSlot"};

// The joined control of the Bypass Tray dialog.
constexpr const char* kBypassJoinedKeyword =
    "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
    "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";

// A boolean option as the model holds it: a boolean, or its text.
bool isTrue(const Value& value) {
    // Text must match "True" exactly: "true", "1", an empty string and a value that is neither a
    // boolean nor text all count as false.
    if (auto b = value.boolean()) return *b;
    const std::string* s = value.string();
    return s && *s == "True";
}

// False both when the keyword has no text and when its text is empty. The automatic tray code uses
// this to choose between two keywords that describe the same setting, such as a typed weight and a
// weight chosen from a list.
bool hasText(const Dict& dict, const char* key) {
    auto text = VoskPDEByCocoa::optionKeywordText(dict[key]);
    return text && !text->empty();
}

std::string localized(const char* key) { return PdeLocalizedString(key); }

// A control can be connected by the window description and still have no main keyword. Code that
// reads device lists or the bypass setting tests for the keyword as well as the pointer.
bool isBuilt(const TeskUI::Ptr& control) { return control && !control->mainKeyword().empty(); }

}  // namespace

// --- View and building -------------------------------------------------------------------

const std::vector<std::pair<const char*, VoskPDEByCocoa::ControlField>>& VoskPDEByCocoa::mainPaneControls() {
    // The table holds pointers to members, not controls, so one static copy serves every panel;
    // this->*field then reaches the control of the panel at hand. The same rows drive outlet
    // registration, building and lookup, so a new principal option needs a row here to take part
    // in all three.
    static const std::vector<std::pair<const char*, ControlField>> controls = {
        {"AutoTraySettingToBypass", &VoskPDEByCocoa::_tesk_AutoTraySettingToBypass},
        {"DuplexMode", &VoskPDEByCocoa::_tesk_DuplexMode},
        {"PagePrintOnCenter", &VoskPDEByCocoa::_tesk_PagePrintOnCenter},
        {"ColorMode", &VoskPDEByCocoa::_tesk_ColorMode},
        {"StapleMode_StapleMechanism", &VoskPDEByCocoa::_tesk_StapleMode_StapleMechanism},
        {"Punch_PunchHoles", &VoskPDEByCocoa::_tesk_Punch_PunchHoles},
        {"Fold", &VoskPDEByCocoa::_tesk_Fold},
        {"OutputTray", &VoskPDEByCocoa::_tesk_OutputTray},
        {"OffsetMode", &VoskPDEByCocoa::_tesk_OffsetMode},
        {"QVInputSlot", &VoskPDEByCocoa::_tesk_QVInputSlot}};
    return controls;
}

// Null has two meanings here: the keyword is not one of the main pane's, or it is but its outlet
// was never connected.
TeskUI::Ptr VoskPDEByCocoa::mainPaneControl(const std::string& mainKeyword) const {
    for (const auto& [key, field] : mainPaneControls()) {
        if (mainKeyword == key) return this->*field;
    }
    return nullptr;
}

// Must run before the window description is loaded, since loading connects outlets and actions by
// these names. The flag keeps a second load attempt from registering them twice. The action
// lambdas hold a bare this, so they may be called only while the panel lives.
void VoskPDEByCocoa::registerOutletsAndActions() {
    if (outletsRegistered_) return;
    outletsRegistered_ = true;
    registerOutlet("win", win);
    registerOutlet("_view", _view);
    registerOutlet("_titleFavorite", _titleFavorite);
    registerOutlet("_favorite", _favorite);
    registerOutlet("_saveFavoriteButton", _saveFavoriteButton);
    registerOutlet("_deleteFavoriteButton", _deleteFavoriteButton);
    registerOutlet("_browseFavoriteButton", _browseFavoriteButton);
    registerOutlet("_jobNameButton", _jobNameButton);
    registerOutlet("_jobName", _jobName);
    registerOutlet("_showDetailedSettingsButton", _showDetailedSettingsButton);
    registerOutlet("_revertToDefaultSettingsButton", _revertToDefaultSettingsButton);
    registerOutlet("_automaticPaperTraySelectionButton", _automaticPaperTraySelectionButton);
    registerOutlet("_bypassPaperTraySelectionButton", _bypassPaperTraySelectionButton);
    // The outlet name is derived from the keyword, so "Fold" is connected as "_tesk_Fold".
    // Changing a keyword in the table therefore also changes the name the window description has
    // to use.
    for (const auto& [key, field] : mainPaneControls()) registerOutlet(std::string("_tesk_") + key, this->*field);

    registerAction("clickedShowDetailedSettingsButton:", [this](const auto& s) { clickedShowDetailedSettingsButton(s); });
    registerAction("clickedRevertToDefaultSettings:", [this](const auto& s) { clickedRevertToDefaultSettings(s); });
    registerAction("clickedSelectPaperTraySelectionButton:",
                   [this](const auto& s) { clickedSelectPaperTraySelectionButton(s); });
    registerAction("clickedJobNameButton:", [this](const auto& s) { clickedJobNameButton(s); });
    registerAction("selectFavorite:", [this](const auto& s) { selectFavorite(s); });
    registerAction("clickedSaveFavoriteButton:", [this](const auto& s) { clickedSaveFavoriteButton(s); });
    registerAction("clickedDeleteFavoriteButton:", [this](const auto& s) { clickedDeleteFavoriteButton(s); });
    registerAction("clickedBrowseFavoriteButton:", [this](const auto& s) { clickedBrowseFavoriteButton(s); });
}

// The outlets and the view classes are registered first because the description refers to both
// while it loads. A failed load is only logged here; callers notice it because _view stays null.
void VoskPDEByCocoa::loadPanelDescription() {
    registerOutletsAndActions();
    DeclarativePane::registerViewClasses();
    // This pointer shares ownership with the panel but points at its NibOwner base, so the owner
    // cannot be destroyed while a copy is held. It requires that the panel itself is already
    // managed by a shared_ptr.
    std::shared_ptr<ui::NibOwner> owner(shared_from_this(), static_cast<ui::NibOwner*>(this));
    std::string error;
    if (!ui::WindowDescription::loadNamed("PDE_UI_ByCocoa", _plugInBundle.get(), owner, &error)) {
        SystemLog::logf("###Error: PDE_UI_ByCocoa does not load: %s", error.c_str());
    }
}

std::shared_ptr<ui::View> VoskPDEByCocoa::panelView() {
    // The view is loaded on first use. After a failed load _view is still null, so the next call
    // tries again and may again return null.
    if (!_view) loadPanelDescription();
    return _view;
}

// Builds the pane once. The flag is set at the very end, and until then _restoreValuesToPane and
// _gatherValuesFromPane return without touching anything, so a restore or save before the first
// show works on the model alone. Without a manager the method returns quietly and a later call can
// still build.
void VoskPDEByCocoa::_buildUi() {
    if (_isIntializedUi) return;
    const auto mgr = manager();
    if (!mgr) return;
    // willShow and summaryInfo catch this and log it. Throwing here leaves the initialized flag
    // false, so no values move between the model and a pane that has no view.
    if (!panelView()) throw Exception("NSInternalInconsistencyException", "the main pane's view did not load");

    if (_titleFavorite) _titleFavorite->setStringValue(localized("Favorites:"));
    if (_saveFavoriteButton) _saveFavoriteButton->setTitle(localized("Save..."));
    if (_deleteFavoriteButton) _deleteFavoriteButton->setTitle(localized("Delete..."));
    if (_jobNameButton) _jobNameButton->setTitle(localized("Job name..."));
    if (_jobName) _jobName->setStringValue(localized("Auto"));
    if (_showDetailedSettingsButton) _showDetailedSettingsButton->setTitle(localized("Show Detailed Settings"));
    if (_revertToDefaultSettingsButton)
        _revertToDefaultSettingsButton->setTitle(localized("Revert to Default Settings"));
    if (_automaticPaperTraySelectionButton)
        _automaticPaperTraySelectionButton->setTitle(localized("Automatic Tray..."));
    if (_browseFavoriteButton) _browseFavoriteButton->setTitle(localized("Favorites..."));
    // The favourites pop-up is filled with the favourites (a restore before the first
    // show may have filled it and selected the job's favourite); without a current
    // favourite file there is nothing to delete.
    fillFavoritePopupOnce();
    if (const auto path = _currentFavoritePath(); !path || path->empty()) setDeleteFavoriteEnabled(false);

    // These answers are kept for later: getCopies and setCopies obey the first, getCollate and
    // setCollate the last. A hidden host control is then neither read into the model nor written.
    _isHiddenNumCopies = mgr->isHiddenNumCopies();
    _isHiddenDuplex = mgr->isHiddenDuplex();
    _isHiddenCollate = mgr->isHiddenCollate();

    // Without a description path, file stays null and the build step below hides each connected
    // control instead of failing.
    std::shared_ptr<const Dict> file;
    if (const auto& path = mgr->getUIFilePath()) file = TeskUI::readUIDescriptionFile(*path);
    // A control whose keyword the file lacks stays without description, hidden.
    auto build = [&](const char* key, TeskUI::Ptr& control) {
        if (!control) return false;
        const Dict* description = file ? (*file)[key].dict() : nullptr;
        if (!description) {
            control->setHidden(true);
            return false;
        }
        // Registration comes last, so the manager receives a control that already has its
        // description and has been updated from it.
        control->setControlDictionaryPluginBundle(*description, _plugInBundle);
        control->updateControl();
        registerControl(control);
        return true;
    };
    for (const auto& [key, field] : mainPaneControls()) {
        const bool built = build(key, this->*field);
        // Comparing member pointers picks out the one row that matters to the bypass button. The
        // button gets its title and becomes visible only if that row's control was built; the
        // other rows just continue.
        if (field != &VoskPDEByCocoa::_tesk_AutoTraySettingToBypass || !built || !_bypassPaperTraySelectionButton)
            continue;
        _bypassPaperTraySelectionButton->setTitle(localized("Bypass Tray..."));
        _bypassPaperTraySelectionButton->setHidden(false);
    }

    // The tray dialogs come after the loop because the bypass dialog depends on whether its
    // setting's control was built above. Either pointer may be null afterwards, so users of the
    // dialogs test it.
    _AutomaticPaperTraySelection = makeTrayDialog(false);
    if (isBuilt(_tesk_AutoTraySettingToBypass)) _BypassPaperTraySelection = makeTrayDialog(true);

    // The device lists are applied once the controls exist: the tray and slot updates return early
    // for a control that is not built.
    checkDevice();
    updateOutputTrayList();
    updateInputSlotList();
    _isIntializedUi = true;
}

// Creates one of the two tray dialogs and registers its controls with the pane manager. That
// registration lets the pane's restore and gather code reach the dialog's controls by main
// keyword, just like those of the main pane. A dialog that fails to initialize gives null and
// registers nothing. A manager must exist when this is called; _buildUi has checked that.
std::shared_ptr<PdeAutomaticPaperTraySelection> VoskPDEByCocoa::makeTrayDialog(bool bypass) {
    const auto mgr = manager();
    auto dialog = PdeAutomaticPaperTraySelection::create();
    if (!dialog->initializePanelBypassFlagCallback(_plugInBundle, bypass, mgr.get())) return nullptr;
    for (const auto& [key, control] : dialog->getListTeskUI()) registerControl(control);
    return dialog;
}

// The manager is used without a test, so callers must know that it exists. The local list records
// what was registered, so that unregisterControls can take back exactly those controls.
void VoskPDEByCocoa::registerControl(const TeskUI::Ptr& control) {
    manager()->setTeskUiToTeskMgr(control);
    registeredControls_.push_back(control);
}

void VoskPDEByCocoa::unregisterControls() {
    const auto mgr = manager();
    // Without a manager the list is kept, so a later call can still remove the controls.
    if (!mgr) return;
    for (const auto& control : registeredControls_) mgr->removeTeskUiFromTeskMgr(control);
    registeredControls_.clear();
}

// Hides the row but leaves the pop-up in place: restore still selects the job's favourite in it
// and save still reads the selected item.
void VoskPDEByCocoa::hideFavoritesRow() {
    if (!_favorite || !_saveFavoriteButton) return;
    _favorite->setHidden(true);
    if (_titleFavorite) _titleFavorite->setHidden(true);
    _saveFavoriteButton->setHidden(true);
    if (auto container = _favorite->superview()) {
        // The container keeps its width and its height becomes the save button's vertical origin.
        // With the button at y = 370, a container 400 high shrinks to 370.
        container->setFrameSize(ui::Size{container->frame().size.width, _saveFavoriteButton->frame().origin.y});
    }
}

// --- Values between pane and model ---------------------------------------------------------

void VoskPDEByCocoa::pushValue(const std::optional<std::string>& value, const std::string& key) {
    // No value means the control keeps what it has; it is not cleared. An empty string is a value
    // and is passed on.
    if (!value) return;
    if (const auto mgr = manager()) mgr->setStringValueForKey(value, key);
}

void VoskPDEByCocoa::pushValue(const Dict& printOption, const std::string& key) {
    // A model value that has no keyword text yields no value, so the control is left alone.
    pushValue(VoskPDEByCocoa::optionKeywordText(printOption[key]), key);
}

// An empty result covers both a missing manager and a keyword for which the manager has no value.
// The gather methods take it as "leave the model's entry as it is", not as an empty choice.
std::optional<std::string> VoskPDEByCocoa::controlValue(const std::string& key) const {
    const auto mgr = manager();
    return mgr ? mgr->getStringValueFromKey(key) : std::nullopt;
}

void VoskPDEByCocoa::_restoreValuesToAutomaticPane(const Dict& printOption) {
    // The joined paper-type control is registered under its joined main keyword, which is also
    // its key in the internal form.
    pushValue(printOption, printOption.contains("PaperType_MediaTypeTabbed")
                               ? std::string("PaperType_MediaTypeTabbed")
                               : PdeAutomaticPaperTraySelection::kPaperTypeJoinedKeyword);
    // Number and name are alternatives, so one of them is pushed. The number wins if it has text;
    // otherwise the name is used.
    pushValue(printOption, hasText(printOption, "PaperTypeCustomNumber") ? "PaperTypeCustomNumber" : "PaperTypeCustomName");
    pushValue(printOption, "MediaTypeSequence");
    pushValue(printOption, "PaperColor");
    pushValue(printOption, "PaperColorCustomName");
    // The same rule for the weight: a typed value such as "80" is preferred, and the listed weight
    // is used when there is none.
    pushValue(printOption, hasText(printOption, "MediaTypeWeightValue") ? "MediaTypeWeightValue" : "MediaTypeWeight");
    for (const char* key : {"MediaTypeCoatingMaterial", "MediaTypeDrilled", "MediaTypeGlossFine", "MediaTypePreprinted"}) {
        // For these four, empty text is held back as well; the plain pushes above would pass an
        // empty string on.
        if (hasText(printOption, key)) pushValue(printOption, key);
    }
}

void VoskPDEByCocoa::_gatherValuesFromAutomaticPane(Dict& printOption) {
    // Typed texts come straight from the dialog, while the choices are read through the manager.
    // Without a dialog this dictionary is empty and the text branches below write nothing.
    const Dict texts = _AutomaticPaperTraySelection ? _AutomaticPaperTraySelection->getTextFieldStringDictionary() : Dict();
    auto take = [&](const std::string& key) {
        if (auto value = controlValue(key)) printOption.set(key, *value);
    };
    // One of the two paper type keys is written. If the tabbed control has a value it is used, and
    // the joined keyword is not read at all.
    if (auto tabbed = controlValue("PaperType_MediaTypeTabbed")) {
        printOption.set("PaperType_MediaTypeTabbed", *tabbed);
    } else {
        take(PdeAutomaticPaperTraySelection::kPaperTypeJoinedKeyword);
    }
    // The texts follow two rules. An empty custom paper name leaves the model's name unchanged,
    // whereas the sequence and the custom colour name are written whenever the dialog reports
    // them, so clearing those fields reaches the model.
    if (hasText(texts, "PaperTypeCustomName")) printOption.set("PaperTypeCustomName", texts["PaperTypeCustomName"]);
    if (texts.contains("MediaTypeSequence")) printOption.set("MediaTypeSequence", texts["MediaTypeSequence"]);
    take("PaperColor");
    if (texts.contains("PaperColorCustomName")) printOption.set("PaperColorCustomName", texts["PaperColorCustomName"]);
    // A typed weight takes precedence over the listed one, matching the order in which the restore
    // method chooses.
    if (hasText(texts, "MediaTypeWeightValue")) {
        printOption.set("MediaTypeWeightValue", texts["MediaTypeWeightValue"]);
    } else {
        take("MediaTypeWeight");
    }
}

void VoskPDEByCocoa::_restoreValuesToBypassPane(const Dict& printOption) {
    // The joined keyword stands for six bypass options held by one control, so they travel as a
    // single value.
    for (const char* key : {kBypassJoinedKeyword, "MediaTypeSequenceBypass", "PaperColorBypass", "MediaTypeWeightBypass"})
        pushValue(printOption, key);
}

void VoskPDEByCocoa::_gatherValuesFromBypassPane(Dict& printOption) {
    for (const char* key : {kBypassJoinedKeyword, "PaperColorBypass", "MediaTypeWeightBypass"}) {
        if (auto value = controlValue(key)) printOption.set(key, *value);
    }
    // The sequence is a text field of the dialog, so it is taken from there and not through the
    // manager as the other three are.
    if (_BypassPaperTraySelection) {
        const Dict texts = _BypassPaperTraySelection->getTextFieldStringDictionary();
        if (texts.contains("MediaTypeSequenceBypass"))
            printOption.set("MediaTypeSequenceBypass", texts["MediaTypeSequenceBypass"]);
    }
}

int VoskPDEByCocoa::_restoreValuesToPane(const Dict& printOption) {
    // Before the pane is built there is nothing to fill. Zero is also the result of a full run, so
    // callers cannot tell the two apart.
    if (!_isIntializedUi) return 0;
    const auto mgr = manager();
    _restoreValuesToAutomaticPane(printOption);

    // The bypass settings take part only if the control was built and the model has the key. The
    // gather method has the same condition, so a model without the key is not given one by a round
    // trip.
    if (isBuilt(_tesk_AutoTraySettingToBypass) && printOption.contains("AutoTraySettingToBypass")) {
        _restoreValuesToBypassPane(printOption);
        const bool bypass = isTrue(printOption["AutoTraySettingToBypass"]);
        pushValue(bypass ? "True" : "False", "AutoTraySettingToBypass");
        // The bypass dialog's button is the opposite of the setting: with "True" the button is
        // disabled, otherwise it can be used.
        if (_bypassPaperTraySelectionButton) _bypassPaperTraySelectionButton->setEnabled(!bypass);
    }
    // Unlike the plain pushes, this one sends a value even when the model has none: a missing or
    // non-true entry becomes "False".
    pushValue(isTrue(printOption["PagePrintOnCenter"]) ? "True" : "False", "PagePrintOnCenter");

    pushValue(printOption, "ColorMode");
    pushValue(printOption, "StapleMode_StapleMechanism");
    // The old value is updated under "StapleMode", not under the joined keyword just pushed. The
    // three options below use the same keyword for both steps.
    mgr->updateOldValue("StapleMode");
    for (const char* key : {"Punch_PunchHoles", "Fold", "OutputTray"}) {
        pushValue(printOption, key);
        mgr->updateOldValue(key);
    }
    pushValue(printOption, "OffsetMode");
    pushValue(printOption, "QVInputSlot");
    pushValue(printOption, "DuplexMode");

    // The host's own controls and the printer's input slot follow only the panel shown.
    if (_isMyPluginPDE) {
        // willShow sets this flag after its own pane update and shouldHide clears it, so a first
        // show does not write to the host's controls from here, while later restores do.
        if (auto copies = VoskPDEByCocoa::optionKeywordText(printOption["NumCopies"])) setCopies(*copies);
        if (auto slot = VoskPDEByCocoa::optionKeywordText(printOption["QVInputSlot"])) setQVInputSlot(*slot);
        pushValue(printOption, "NumCopies");
        pushValue(printOption, "QVInputSlot");
        // These two are stored from the panel's model, not from the dictionary passed in. When the
        // caller passes the defaults, the job still receives the model's copies and input slot.
        if (_printOption) {
            for (const char* key : {"NumCopies", "InputSlot"}) {
                const Value& value = (*_printOption)[key];
                if (!value.isNone()) _setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, nullptr, key, value);
            }
        }
    }
    return 0;
}

int VoskPDEByCocoa::_gatherValuesFromPane(Dict& printOption) {
    // Leaves the dictionary unchanged before the first build, so a save made then stores the model
    // as it was restored.
    if (!_isIntializedUi) return 0;
    auto take = [&](const char* key) {
        if (auto value = controlValue(key)) printOption.set(key, *value);
    };
    auto takeBoolean = [&](const char* key) {
        // Converts the control's text to a real boolean: "True" gives true and other text gives
        // false. A missing value leaves the entry alone.
        if (auto value = controlValue(key)) printOption.set(key, Value(*value == "True"));
    };
    _gatherValuesFromAutomaticPane(printOption);

    if (isBuilt(_tesk_AutoTraySettingToBypass) && printOption.contains("AutoTraySettingToBypass")) {
        _gatherValuesFromBypassPane(printOption);
        // A missing value does not equal "True", so here it counts as false; the model gets false
        // and the bypass button is enabled.
        const bool bypass = controlValue("AutoTraySettingToBypass") == "True";
        printOption.set("AutoTraySettingToBypass", Value(bypass));
        if (_bypassPaperTraySelectionButton) _bypassPaperTraySelectionButton->setEnabled(!bypass);
    }
    takeBoolean("PagePrintOnCenter");
    take("ColorMode");
    // Options of the panes that the model keeps as booleans; taken only where a control
    // holds them, so a bundle without them gets no value it never had.
    takeBoolean("SpotColorCorrection");
    takeBoolean("CmykAdjustmentSpotColor");
    for (const char* key : {"StapleMode_StapleMechanism", "Punch_PunchHoles", "Fold", "OutputTray", "OffsetMode",
                            "QVInputSlot"})
        take(key);
    // Both host values are kept as text, so collate enters the model as "True" or "False" and not
    // as a boolean. A hidden or unavailable host control leaves the model's entry in place.
    if (auto copies = getCopies()) printOption.set("NumCopies", *copies);
    if (auto collate = getCollate()) printOption.set("Collate", *collate);
    take("DuplexMode");
    return 0;
}

// --- Host controls ---------------------------------------------------------------------------

std::optional<std::string> VoskPDEByCocoa::getCopies() {
    if (_isHiddenNumCopies || !_pdePluginCallbackObject) return std::nullopt;
    HostCopiesField* field = _pdePluginCallbackObject->copiesField();
    return field ? std::optional<std::string>(field->text()) : std::nullopt;
}

void VoskPDEByCocoa::setCopies(const std::string& copies) {
    if (_isHiddenNumCopies || !_pdePluginCallbackObject) return;
    // Setting the text is followed by the field's action, so that the host's handler runs for the
    // new number.
    if (HostCopiesField* field = _pdePluginCallbackObject->copiesField()) {
        field->setText(copies);
        field->sendAction();
    }
}

std::optional<std::string> VoskPDEByCocoa::getCollate() {
    if (_isHiddenCollate || !_pdePluginCallbackObject) return std::nullopt;
    bool collate = false;
    // Collate is read from the print settings, not from the check box. An error from the printing
    // system gives no value instead of a guessed "False".
    if (PMGetCollate(_pdePluginCallbackObject->printSettings(), collate) != noErr) return std::nullopt;
    return collate ? "True" : "False";
}

void VoskPDEByCocoa::setCollate(bool collate) {
    if (_isHiddenCollate || !_pdePluginCallbackObject) return;
    // The settings are written first and do not depend on the check box: if the host has none,
    // getCollate still sees the new value.
    PMSetCollate(_pdePluginCallbackObject->printSettings(), collate);
    if (HostCollateCheckBox* box = _pdePluginCallbackObject->collateCheckBox()) {
        box->setOn(collate);
        box->sendAction();
    }
}

void VoskPDEByCocoa::setQVInputSlot(const std::string& inputSlot) {
    if (!_pdePluginCallbackObject) return;
    // The entry is written unlocked, so it can still be changed later.
    PMPrintSettingsSetValue(_pdePluginCallbackObject->printSettings(), "QVInputSlot", Value(inputSlot), kPMUnlocked);
}

// --- Device-driven choices -------------------------------------------------------------------

void VoskPDEByCocoa::updateInputSlotList() {
    if (const auto mgr = manager()) updateInputSlotList(mgr->getFeederInfoList());
}

void VoskPDEByCocoa::updateInputSlotList(const Value& feederList) {
    const Array* feeders = feederList.array();
    // A list that is absent or empty leaves the control's present choices untouched.
    if (!feeders || feeders->empty() || !isBuilt(_tesk_QVInputSlot)) return;
    IOTOptionUpdater::updateInputSlotTeskUIArray(_tesk_QVInputSlot.get(), IOTOptionUpdater::mainPaneInputSlotArray(feederList));
}

void VoskPDEByCocoa::updateOutputTrayList() {
    const auto mgr = manager();
    if (!mgr || !isBuilt(_tesk_OutputTray)) return;
    const Value stackers = mgr->getStackerInfoList();
    if (const Array* list = stackers.array(); !list || list->empty()) return;
    Array choices;
    IOTOptionUpdater::getOutputTrayArrayInput(choices, stackers);
    // Read before the choices are replaced, since a new list may drop the current selection.
    const std::optional<std::string> remembered = _tesk_OutputTray->getStringValue();
    _tesk_OutputTray->setPopupButtonArray(choices);
    // The selection is settled in three steps: the print option's value if the control reports
    // that it could use it, then the value remembered from before, and the control's default if
    // there was none.
    if (_tesk_OutputTray->updateWithPrintOption()) return;
    if (remembered) {
        _tesk_OutputTray->setStringValue(remembered);
    } else {
        _tesk_OutputTray->setDefault();
    }
}

void VoskPDEByCocoa::checkDevice() {
    const auto mgr = manager();
    if (!mgr) return;
    const Value deviceDict = IOTOptionUpdater::convertArrayToDict(mgr->getDeviceList());
    struct Finishing {
        TeskUI* control;
        void (*groups)(Array&, Array&);
    };
    const Finishing finishing[] = {
        {_tesk_StapleMode_StapleMechanism.get(), &IOTOptionUpdater::getStapleOptionsWithKeyDevicesKeyOptions},
        {_tesk_Punch_PunchHoles.get(), &IOTOptionUpdater::getPunchOptionsWithKeyDevicesKeyOptions},
        {_tesk_Fold.get(), &IOTOptionUpdater::getFoldOptionsWithKeyDevicesKeyOptions},
    };
    // The three finishing options differ only in which device and option groups they need, so each
    // row supplies a function that fills those two lists before the common update runs.
    for (const auto& option : finishing) {
        Array keyDevices, keyOptions;
        option.groups(keyDevices, keyOptions);
        IOTOptionUpdater::updatePopupButtonComponentDeviceDictKeyDevicesKeyOptions(option.control, deviceDict, keyDevices,
                                                                                 keyOptions);
    }
    if (_tesk_OffsetMode)
        _tesk_OffsetMode->setHidden(!IOTOptionUpdater::isEnableWithDictKeyArray(deviceDict, IOTOptionUpdater::offsetKeyDevices()));
}

// --- Observation -----------------------------------------------------------------------------

void VoskPDEByCocoa::configuringNotification(bool observe) {
    // The observer's identity is the address of this base class, which can differ from the panel's
    // own address. Code that adds or removes this observer has to use the same cast.
    const void* observer = static_cast<const PaneDeviceDataSource*>(this);
    // Removing first makes the call repeatable: a second call with true does not leave two
    // registrations for a keyword. The callbacks hold a bare this, so observation must end before
    // the panel is destroyed.
    NotifyUnit::removeObserver(observer);
    observing_ = observe;
    if (!observe) return;
    for (const char* key : kObservedKeywords) {
        NotifyUnit::addObserverSelectorName(observer, [this](const Notification& note) { keyChangeNotification(note); },
                                            key);
    }
}

void VoskPDEByCocoa::keyChangeNotification(const Notification& note) {
    // The notices a favourite's application posts are its own: the model holds its values.
    if (note.name.empty() || note.userInfo.empty() || !_printOption || applyingFavorite_) return;
    // One changed keyword makes the whole pane be read again, so that choices altered along with
    // it reach the model too.
    _gatherValuesFromPane(*_printOption);
    if (_isIntializedUi) {
        // Sample print is not among the values the pane gathers, so it is fetched separately.
        if (auto sample = controlValue("SamplePrintMode")) _printOption->set("SamplePrintMode", *sample);
    }
    _checkDifferenceFromCurrentFavorite(false);
}

// --- Actions ---------------------------------------------------------------------------------

void VoskPDEByCocoa::clickedShowDetailedSettingsButton(const std::shared_ptr<ui::Control>&) {
    const auto mgr = manager();
    if (!mgr) return;
    // Stops the saves and restores below from coming back through keyChangeNotification. It also
    // clears observing_, so the restore hands the model itself to the panes instead of a copy.
    configuringNotification(false);
    saveValuesAndReturnError();
    // This copy is the baseline for the fast save after the dialog: entries equal to it, ignoring
    // case, are not stored again. An old boolean true and a new text "true" therefore count as
    // unchanged. It is taken after the full save, when the job already holds these values.
    _printOption_old = _printOption;
    restoreValuesAndReturnError();

    if (_printOption) {
        // The pane may hold values that the restored model lacks, so they are gathered and passed
        // to the option panes before the dialog opens.
        _gatherValuesFromPane(*_printOption);
        mgr->restorePrintOptionValues(_printOption);
    }
    sendCommand("DeviceLinkFile");
    mgr->willShowAllBundle();

    // The dialog works on a copy, so that a cancelled run leaves the model as it was
    // whatever the dialog did to the values it was shown.
    Dict shown = _printOption.value_or(Dict());
    // Without a controller the result is 0, which takes the same path as a cancelled dialog.
    const int result = _detailedSettingsWinController ? _detailedSettingsWinController->showAsModalDialog(shown) : 0;
    if (result == 1) {
        _printOption = std::move(shown);
        _restoreValuesToPane(*_printOption);
        // Collate is set separately because restoring the pane does not touch it. Text other than
        // "True" turns it off.
        setCollate(_printOption->getString("Collate") == "True");
        _checkDifferenceFromCurrentFavorite(false);
        saveValuesAndReturnError_Fast();
    } else {
        // The order matters: if the model's values were handed over first, the defaults would be
        // the last thing pushed to the pane's keywords.
        if (_defaultPrintOption) _restoreValuesToPane(*_defaultPrintOption);
        mgr->restorePrintOptionValues(_printOption);
    }
    configuringNotification(true);
}

void VoskPDEByCocoa::clickedRevertToDefaultSettings(const std::shared_ptr<ui::Control>&) {
    const auto mgr = manager();
    if (!mgr || !_printOption) return;
    std::optional<std::vector<std::string>> changed;
    if (isBuilt(_tesk_OutputTray)) {
        // The tray's default is set through the call that also settles conflicts. The keywords it
        // returns are kept until the end, because the pushes below may still change those
        // controls.
        if (auto fallback = _tesk_OutputTray->getDefault())
            changed = mgr->setStringValueWithRestoreConflictionForKey(*fallback, "OutputTray");
    }
    if (_defaultPrintOption) _restoreValuesToPane(*_defaultPrintOption);
    // Duplex off and collate on are fixed choices of this action. They follow the defaults so that
    // a duplex value in those does not replace them.
    pushValue(std::string("None"), "DuplexMode");
    setCollate(true);

    _gatherValuesFromPane(*_printOption);
    if (changed) {
        // The returned keywords may belong to controls that the pane does not gather, so their
        // present values are read one by one. This action changes the model and does not itself
        // save it to the job.
        for (const std::string& key : *changed) {
            if (auto value = controlValue(key)) _printOption->set(key, *value);
        }
    }
    _checkDifferenceFromCurrentFavorite(true);
}

void VoskPDEByCocoa::clickedSelectPaperTraySelectionButton(const std::shared_ptr<ui::Control>& sender) {
    // A tag of zero, or no sender, opens the automatic tray dialog; another tag opens the bypass
    // dialog.
    const auto& dialog = sender && sender->tag() != 0 ? _BypassPaperTraySelection : _AutomaticPaperTraySelection;
    if (!dialog) return;
    // The completion holds the panel weakly, so a pending dialog does not keep it alive, and a
    // dialog that ends after the panel is gone does nothing.
    std::weak_ptr<VoskPDEByCocoa> weak = weak_from_this();
    dialog->modalWindowDidEndSelecter([weak] {
        if (auto panel = weak.lock()) panel->automaticPapaerTraySelectionDidEnd();
    });
}

void VoskPDEByCocoa::automaticPapaerTraySelectionDidEnd() {
    // The dialog's controls are registered with the manager, so the ordinary gather picks up its
    // choices along with those of the main pane.
    if (_printOption) _gatherValuesFromPane(*_printOption);
    _checkDifferenceFromCurrentFavorite(false);
}

void VoskPDEByCocoa::clickedJobNameButton(const std::shared_ptr<ui::Control>&) {
    const auto dialog = JobNameWinController::sharedInstance();
    // The dialog's field takes the escaped form as its value and shows it unescaped.
    dialog->restoreValuesJobName(_specificJobNameValue, _escapedJobNameValue);
    // A result other than 1 leaves all three stored forms unchanged. On acceptance they are
    // replaced together, since save stores the escaped name while the pane shows the plain one.
    if (dialog->showAsModalDialog() != 1) return;
    _specificJobNameValue = dialog->specificJobName();
    _escapedJobNameValue = dialog->escapedJobName();
    _jobNameValue = dialog->jobName();
    _updateJobNameUI();
}

void VoskPDEByCocoa::_updateJobNameUI() {
    if (!_jobName) return;
    // The stored keyword "Auto" is compared untranslated; only the displayed text is localized.
    // With "Auto" stored and a plain name of "Report", the pane still shows the localized "Auto",
    // as it does when the plain name is empty.
    const bool named = _specificJobNameValue != "Auto" && !_jobNameValue.empty();
    _jobName->setStringValue(named ? _jobNameValue : localized("Auto"));
}

bool VoskPDEByCocoa::selectItemWithRepresentedObject(ui::PopUpButton* popUp, const Value& object) {
    // A null pop-up simply gives false.
    return popUp && popUp->selectItemWithRepresentedObject(object);
}

}  // namespace halden
