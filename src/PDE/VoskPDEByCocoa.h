// VoskPDEByCocoa: the one panel the plug-in gives the print dialog, and its print-settings
// bridge: the rules by which one option, or one of the extra keys, is read from and
// written to the job, as a PPD choice marked through the host or as an escaped string
// under a custom settings key ("orvnet.print.PrintSettingsTicket." + main keyword).
//
// Creation keeps the host callback object and the bundle, registers the bundle for
// resources and localised strings, asks whether the host offers PPD choice marking (without
// it the panel reads and writes nothing of the job) and derives the print server's host
// name from the current printer's device URI. The option machinery (PanelOptionMachinery)
// is started in between, as the start-up order requires.
//
// The class is spread over three files by concern:
//   VoskPDEByCocoa.cpp           - creation and the print-settings bridge;
//   VoskPDEByCocoaLifecycle.cpp  - restore, save, the fast save, show and hide, summary,
//                                  changes from other panels;
//   VoskPDEByCocoaMainPane.cpp   - the main pane: its view from "PDE_UI_ByCocoa", its
//                                  declarative controls and buttons, the values moving
//                                  between pane and model, the host's copies and collate,
//                                  the device-driven choices and the button actions;
//   VoskPDEByCocoaFavorites.cpp  - the favourites pop-up: the current favourite, the
//                                  comparison with it and its transient "Change Setting"
//                                  entry, applying, saving, deleting and managing.
//
// Status codes: noErr (0) on success, paramErr (-50) when the settings object, ticket, key
// or value that an operation needs is missing; reads then find nothing and writes are
// skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Common/Util/StringEscapeConverter.h"
#include "PDE/PanelOptionMachinery.h"
#include "controls/TeskUI.h"
#include "options/PpdFile.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/Host.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "ui/WindowDescription.h"

namespace halden {

namespace ui {
class Button;
class PopUpButton;
class TextField;
class View;
class Window;
}  // namespace ui

class DetailedSettingsWinController;
class PdeAutomaticPaperTraySelection;
class PpdFileExt;

// The prefix of every custom settings key.
inline constexpr const char* kCustomSettingsKeyPrefix = "orvnet.print.PrintSettingsTicket.";
// The extra keys that travel beside the options.
inline constexpr const char* kQVSpecificJobNameKey = "QVSpecificJobName";
inline constexpr const char* kJobNameKey = "JobName";
inline constexpr const char* kFavoriteNameKey = "FavoriteName";
inline constexpr const char* kProfilePathKey = "ProfilePath";

// The print-settings key of the host's duplex setting (a number), read by the save.
inline constexpr const char* kPMDuplexingKey = "com.apple.print.PrintSettings.PMDuplexing";

class VoskPDEByCocoa : public std::enable_shared_from_this<VoskPDEByCocoa>,
                       public PaneDeviceDataSource,
                       public ui::NibOwner {
public:
    using MachineryFactory = std::function<std::shared_ptr<PanelOptionMachinery>(const std::shared_ptr<Bundle>&)>;

    // initWithCallback:bundle: creates the panel for the host callback object (null: a
    // host that offers nothing) and the plug-in bundle, with the option machinery that the
    // process-wide factory makes for the bundle.
    static std::shared_ptr<VoskPDEByCocoa> createWithCallbackBundle(std::shared_ptr<PdeHost> callback,
                                                                    std::shared_ptr<Bundle> bundle);
    // The same with a given option machinery (null: the factory's).
    static std::shared_ptr<VoskPDEByCocoa> createWithCallbackBundle(std::shared_ptr<PdeHost> callback,
                                                                    std::shared_ptr<Bundle> bundle,
                                                                    std::shared_ptr<PanelOptionMachinery> machinery);
    // Replaces the factory of option machineries (an empty function restores the default,
    // PanePlugInMachinery over the shared pane manager).
    static void setOptionMachineryFactory(MachineryFactory factory);

    virtual ~VoskPDEByCocoa();
    VoskPDEByCocoa(const VoskPDEByCocoa&) = delete;
    VoskPDEByCocoa& operator=(const VoskPDEByCocoa&) = delete;

    // Panel protocol.
    std::string panelName() const { return "Halden Controller"; }
    // Also the client identifier of ticket writes.
    std::string panelKind() const { return "orvcom.p.rlwn.pde.kwtmr01_v300j_plugin.main"; }
    // The array under "PMPPDKeysSupported" of the bundle's information dictionary.
    std::optional<Array> supportedPPDOptionKeys() const;
    // The root view; on first use the window description "PDE_UI_ByCocoa" is loaded with
    // the panel as owner. Null when it does not load (logged).
    std::shared_ptr<ui::View> panelView();

    // --- Lifecycle (VoskPDEByCocoaLifecycle.cpp) -----------------------------------------

    // Builds the main pane once, hands the pre/post device list to the tray dialogs,
    // prepares every option pane, refreshes the pane from the model, hides the favourites
    // row, enables the buttons and starts observing option changes; the panel is then the
    // one shown. An exception is logged and leaves it not shown.
    void willShow();
    // The panel is no longer the one shown; YES.
    bool shouldHide();
    // Reads the job's settings into the model, the option panes and the main pane. YES on
    // success. An exception stops it where it was: logged with the step and key, the
    // Detailed Settings and Automatic Tray buttons still enabled, answer NO.
    bool restoreValuesAndReturnError();
    // Writes the model, completed from every pane, into the job's settings. The Detailed
    // Settings and Automatic Tray buttons stay disabled until the next restore or show.
    // YES on success; an exception stops it where it was, is logged with the step and key,
    // and the answer is NO.
    bool saveValuesAndReturnError();
    // As the save, without touching the buttons, skipping every option whose value equals
    // its value in the snapshot taken when Detailed Settings opened (isSameValueForFastSave).
    bool saveValuesAndReturnError_Fast();
    // The pane manager's summary of the model (of the defaults without a model); the
    // first request builds the main pane and runs a full save first. nullopt without
    // option panes.
    std::optional<Dict> summaryInfo();
    // Another panel changed a PPD option: taken when the model has the keyword and the
    // job's PPD lists the choice; the main pane then follows.
    void PPDOptionKeyValueDidChangePpdChoice(const std::string& mainKeyword, const std::string& optionKeyword);
    // The fast save's equality: an old string equal ignoring case, or an old boolean whose
    // text ("True"/"False") the new value equals ignoring case.
    static bool isSameValueForFastSave(const Value& oldValue, const Value& newValue);

    // The conflicts of the job's PPD marking with its *UIConstraints, scanned once at the
    // end of the last save that ran to its end (empty without PPD access).
    const std::vector<PpdConflict>& conflicts() const { return conflicts_; }

    // The restore and gather bodies (ticket or nothing, PPD dictionary or nothing).
    OSStatus _restorePrintOptionToUiPpdDictionary(PMTicket* ticket, const Dict* ppdDictionary);
    OSStatus _gatherPrintOptionFromUiPpdDictionary(PMTicket* ticket, Dict* ppdDictionary);
    // Pushes the model into the main pane and updates the job-name label.
    void _updatePaneFromModel();

    // --- Main pane (VoskPDEByCocoaMainPane.cpp) ------------------------------------------

    // Builds the main pane once (later calls return at once). Needs the pane manager.
    void _buildUi();
    // Pushes values into / collects values from the main pane; only once it is built.
    int _restoreValuesToPane(const Dict& printOption);
    int _gatherValuesFromPane(Dict& printOption);
    void _restoreValuesToAutomaticPane(const Dict& printOption);
    void _gatherValuesFromAutomaticPane(Dict& printOption);
    void _restoreValuesToBypassPane(const Dict& printOption);
    void _gatherValuesFromBypassPane(Dict& printOption);

    // The host's copies field and collate check box, unless the configuration hides them.
    std::optional<std::string> getCopies();
    void setCopies(const std::string& copies);
    std::optional<std::string> getCollate();
    void setCollate(bool collate);
    // Stores the input slot under the plain print-settings key "QVInputSlot".
    void setQVInputSlot(const std::string& inputSlot);

    // The device-driven choices of the input-slot, output-tray and finishing controls.
    void updateInputSlotList();
    void updateInputSlotList(const Value& feederList);
    void updateOutputTrayList();
    void checkDevice();

    // Stops observing; with YES observes the main pane's option-change notices.
    void configuringNotification(bool observe);
    void keyChangeNotification(const Notification& note);

    // Button actions.
    void clickedShowDetailedSettingsButton(const std::shared_ptr<ui::Control>& sender);
    void clickedRevertToDefaultSettings(const std::shared_ptr<ui::Control>& sender);
    void clickedSelectPaperTraySelectionButton(const std::shared_ptr<ui::Control>& sender);
    void automaticPapaerTraySelectionDidEnd();
    void clickedJobNameButton(const std::shared_ptr<ui::Control>& sender);
    void _updateJobNameUI();
    // Selects the pop-up's item with that represented object; NO when there is none.
    static bool selectItemWithRepresentedObject(ui::PopUpButton* popUp, const Value& object);

    // --- Favourites pop-up (VoskPDEByCocoaFavorites.cpp) ---------------------------------

    // A choice of a favourite that the job's printer does not offer: the favourite's
    // main keyword and option keyword.
    struct UnavailableChoice {
        std::string option;
        std::string choice;
    };

    // Actions of the favourites row.
    void selectFavorite(const std::shared_ptr<ui::Control>& sender);
    void clickedSaveFavoriteButton(const std::shared_ptr<ui::Control>& sender);
    void clickedDeleteFavoriteButton(const std::shared_ptr<ui::Control>& sender);
    void clickedBrowseFavoriteButton(const std::shared_ptr<ui::Control>& sender);
    // Compares the settings with the current favourite (with YES completed from every
    // option pane first): a difference marks the favourite with the transient entry, no
    // difference removes it and applies the favourite again.
    void _checkDifferenceFromCurrentFavorite(bool completeFromAllPanes);
    // Applies the current favourite: its options replace those of the model, the main
    // pane and every option pane follow. Choices the printer lacks are left out and
    // listed in unavailableFavoriteChoices().
    void _reflectCurrentFavoriteToUi();
    // YES when the settings (internal form) differ from the current favourite: numbers
    // compare by value (10 and 10.0 are equal), texts exactly, scrambled passwords after
    // unscrambling; keys only one side holds never count. The default entry stands for
    // the settings themselves and never differs.
    bool _isDifferFromCurrentFavorite(const Dict& settings);
    // The current favourite: the selected entry, or the favourite the selected transient
    // entry marks. -1 when there is none.
    long _currentFavoriteIndex() const;
    // Its file path (represented object; "" for the default entry) and title.
    std::optional<std::string> _currentFavoritePath() const;
    std::optional<std::string> _currentFavoriteName() const;
    // The current favourite's options in canonical form: its file's options, less the
    // choices the job's printer lacks (listed in *unavailable when given); for the
    // default entry the given settings converted to canonical form. nullopt for a file
    // that does not read.
    std::optional<Dict> _currentFavoriteDictionary(const Dict& settings,
                                                   std::vector<UnavailableChoice>* unavailable = nullptr);
    // Inserts the transient entry above the current favourite; its title goes to title.
    // Answers its index, -1 when there is no pop-up, one exists already or there is no
    // current favourite; the favourite's index when it has no name or file.
    long _insertChangingPreset(std::string& title);
    // Removes the transient entry; answers the index it had, or -1.
    long _removeChangeingPreset();
    long _indexOfChangePreset() const;
    // Removes the transient entry and keeps the same favourite selected.
    void _removeChangedPresetTitleFromFavoritePopup();
    // The choices left out by the last application of a favourite file.
    const std::vector<UnavailableChoice>& unavailableFavoriteChoices() const { return unavailableFavoriteChoices_; }

    // Custom settings key access: paramErr for an empty key, otherwise the full-key form
    // below on kCustomSettingsKeyPrefix + key. The setter escapes the value; the getter
    // answers the stored text as it is, to be decoded once with decodeCustomValue().
    OSStatus _customTicketGetStringKeyValue(PMTicket* ticket, const std::string& key, std::string& value);
    OSStatus _customTicketSetStringKeyValue(PMTicket* ticket, const std::string& key,
                                            std::optional<std::string_view> value);

    // Full-key access. With constraint handling the job's print settings are used (the
    // ticket is not consulted; no settings object: paramErr; writing no value removes the
    // key); without it the given ticket (none: paramErr; writing no value: paramErr), at
    // its top level, written unlocked with panelKind() as client. The string getter takes
    // only a stored string, the 32-bit getter only a number within range (a real is
    // truncated); anything else is paramErr. Out-values are written only on noErr.
    OSStatus _ticketGetStringKeyValue(PMTicket* ticket, const std::string& key, std::string& value);
    OSStatus _ticketSetStringKeyValue(PMTicket* ticket, const std::string& key, std::optional<std::string> value);
    OSStatus _ticketGetSInt32KeyValue(PMTicket* ticket, const std::string& key, std::int32_t& value);

    // Stores one option. When the plug-in's own PPD lists the choice, it is passed on as a
    // PPD choice and a custom settings key left for the keyword is removed. Otherwise the
    // option keyword goes under its custom settings key, and the PPD option is kept on a
    // valid choice: the keyword's default choice is passed on when the PPD knows the
    // keyword, and the keyword is removed from ppdDictionary when it does not. The option
    // keyword is read as _stringFromBooleanIfNeed() gives it (numbers as decimal text);
    // a none keyword writes nothing, which removes the custom settings key.
    void _setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(PMTicket* ticket, Dict* ppdDictionary,
                                                                       const std::string& mainKeyword,
                                                                       const Value& optionKeyword);
    // The save's storing step: every option of options with a value, through
    // _setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword (in a fast save, not
    // those unchanged since the snapshot). The PPD choices reach the host together at the
    // end (also when a store throws), in the order they were made.
    void storeOptions(PMTicket* ticket, Dict* ppdDictionary, const Dict& options);
    // With a dictionary, sets the entry in it; otherwise, with constraint handling, hands
    // the choice to the host (or, inside storeOptions, keeps it for the host); otherwise
    // does nothing.
    void _willChangePPDOptionKeyValuePpdChoicePpdDictionary(const std::string& mainKeyword,
                                                            const std::string& optionKeyword, Dict* ppdDictionary);

    // sendCommand: the device list of that name read from the host's PPD (after the
    // refresh command on systems before 10.9); none without host, PPD or list. From 10.9
    // on, where nothing asks the printer, a list is read once per PPD and answered from
    // the panel's copy after that (the prefetch at start-up fills it).
    Value sendCommand(const std::string& name) override;
    PdeHost* jobHost() const override { return _pdePluginCallbackObject.get(); }

    // The job's PPD access: created on first use, with constraint handling, when the host
    // gives a PPD; null otherwise.
    std::shared_ptr<PpdFileExt> _ppd();

    // Ask the option machinery for its defaults; when there are any, both the default and
    // the current dictionary become copies of them.
    void _setDefaults();

    // A boolean true becomes "True", false "False"; any other value passes unchanged.
    static Value _stringFromBooleanIfNeed(const Value& value);
    // The option keyword a value stands for, as the bridge stores it: the text after
    // _stringFromBooleanIfNeed, numbers as decimal text; nullopt for any other value.
    static std::optional<std::string> optionKeywordText(const Value& value);
    // kCustomSettingsKeyPrefix + mainKeyword.
    static std::string customSettingsKey(const std::string& mainKeyword);
    // The escaping of custom settings values ("%" -> "%x25", "'" -> "%x27", "," -> "%x2C")
    // and its exact inverse, one left-to-right pass each.
    static const StringEscapeConverter& customValueConverter();
    static std::string encodeCustomValue(std::string_view value);
    static std::string decodeCustomValue(const std::string& stored);
    // The host part of a device URI, with the "v1." form of an IPv6 address with zone
    // turned into the usual address%zone form; "" when the URI has no host part.
    static std::string hostNameFromDeviceURI(const std::string& deviceURI);

    // State for the other parts of the panel.
    const std::shared_ptr<PdeHost>& pdePluginCallbackObject() const { return _pdePluginCallbackObject; }
    const std::shared_ptr<Bundle>& plugInBundle() const { return _plugInBundle; }
    const std::shared_ptr<PanelOptionMachinery>& optionMachinery() const { return optionMachinery_; }
    bool useConstraintHandling() const { return _useConstraintHandling; }
    const std::string& hostName() const { return _hostName; }
    const std::optional<Dict>& defaultPrintOption() const { return _defaultPrintOption; }
    std::optional<Dict>& printOption() { return _printOption; }
    const std::optional<Dict>& printOptionOld() const { return _printOption_old; }
    bool isIntializedUi() const { return _isIntializedUi; }
    bool isMyPluginPDE() const { return _isMyPluginPDE; }
    const std::string& specificJobNameValue() const { return _specificJobNameValue; }
    const std::string& jobNameValue() const { return _jobNameValue; }
    const std::string& selectedProfilePath() const { return _selectedProfilePath; }
    const std::shared_ptr<DetailedSettingsWinController>& detailedSettingsWinController() const {
        return _detailedSettingsWinController;
    }
    // The main pane's views (null until the view is loaded).
    const std::shared_ptr<ui::Window>& window() const { return win; }
    const std::shared_ptr<ui::Button>& showDetailedSettingsButton() const { return _showDetailedSettingsButton; }
    const std::shared_ptr<ui::Button>& revertToDefaultSettingsButton() const { return _revertToDefaultSettingsButton; }
    const std::shared_ptr<ui::Button>& automaticPaperTraySelectionButton() const {
        return _automaticPaperTraySelectionButton;
    }
    const std::shared_ptr<ui::Button>& bypassPaperTraySelectionButton() const { return _bypassPaperTraySelectionButton; }
    const std::shared_ptr<ui::PopUpButton>& favoritePopUp() const { return _favorite; }
    const std::shared_ptr<ui::TextField>& favoriteTitleLabel() const { return _titleFavorite; }
    const std::shared_ptr<ui::Button>& saveFavoriteButton() const { return _saveFavoriteButton; }
    const std::shared_ptr<ui::Button>& deleteFavoriteButton() const { return _deleteFavoriteButton; }
    const std::shared_ptr<ui::Button>& browseFavoriteButton() const { return _browseFavoriteButton; }
    const std::shared_ptr<ui::Button>& jobNameButton() const { return _jobNameButton; }
    const std::string& escapedJobNameValue() const { return _escapedJobNameValue; }
    const std::shared_ptr<ui::TextField>& jobNameLabel() const { return _jobName; }
    // The main pane's declarative control of a main keyword; null for any other keyword.
    TeskUI::Ptr mainPaneControl(const std::string& mainKeyword) const;

protected:
    VoskPDEByCocoa(std::shared_ptr<PdeHost> callback, std::shared_ptr<Bundle> bundle,
                   std::shared_ptr<PanelOptionMachinery> machinery);
    // The creation steps after the object exists, in the order the start-up needs.
    void _initializeWithCallbackBundle();

    // Where a restore or save is: its step and the key it works on, for the log line of
    // an operation that an exception stopped.
    struct Progress {
        const char* step = "";  // always a literal
        std::string key;
        // Assigned in place: the save marks every option it stores.
        void at(const char* s, std::string_view k = {}) {
            step = s;
            key.assign(k);
        }
    };
    // customSettingsKey(key), formed in a buffer of the panel that the next call reuses.
    const std::string& customSettingsKeyOf(const std::string& key);
    // _ticketSetStringKeyValue with a value, given as text.
    OSStatus setTicketText(PMTicket* ticket, const std::string& key, std::string_view text);
    // The save body shared by the full and the fast save.
    bool runSave(bool fast);
    void logStopped(const char* operation, const std::exception& e) const;
    void enableButtons(bool enabled);
    std::shared_ptr<PanePlugInMgr> manager() const { return optionMachinery_->panePlugInMgr(); }
    // The main pane's declarative controls by main keyword, in build order.
    using ControlField = TeskUI::Ptr VoskPDEByCocoa::*;
    static const std::vector<std::pair<const char*, ControlField>>& mainPaneControls();
    void loadPanelDescription();
    // A tray dialog in its mode, its controls registered with the control registry; null
    // when its window description does not load.
    std::shared_ptr<PdeAutomaticPaperTraySelection> makeTrayDialog(bool bypass);
    // Registers a control with the shared engine and remembers it for unregisterControls.
    void registerControl(const TeskUI::Ptr& control);
    void unregisterControls();
    void registerOutletsAndActions();
    void hideFavoritesRow();
    // Fills the favourites pop-up (loading the pane's view) unless it is filled already.
    void fillFavoritePopupOnce();
    void setDeleteFavoriteEnabled(bool enabled);
    // The pop-up's index of the favourite entry (never the transient one) with that file.
    long indexOfFavoriteWithPath(const std::string& path) const;
    // Tells the user in one alert which choices of the applied favourite were left out.
    void alertUnavailableFavoriteChoices();
    void pushValue(const Dict& printOption, const std::string& key);
    void pushValue(const std::optional<std::string>& value, const std::string& key);
    std::optional<std::string> controlValue(const std::string& key) const;

    std::shared_ptr<PdeHost> _pdePluginCallbackObject;
    std::shared_ptr<Bundle> _plugInBundle;
    std::shared_ptr<PanelOptionMachinery> optionMachinery_;
    std::shared_ptr<PpdFileExt> _ppdFile;
    std::optional<Dict> _defaultPrintOption;
    std::optional<Dict> _printOption;
    std::optional<Dict> _printOption_old;
    std::string _hostName;
    std::string _selectedProfilePath;
    std::string _specificJobNameValue;
    std::string _escapedJobNameValue;
    std::string _jobNameValue;
    bool _isIntializedUi = false;
    bool _isMyPluginPDE = false;
    bool _useConstraintHandling = false;
    bool _isHiddenNumCopies = false;
    bool _isHiddenDuplex = false;
    bool _isHiddenCollate = false;
    // The main pane (interface references of the loaded window description).
    std::shared_ptr<ui::Button> _deleteFavoriteButton;
    std::shared_ptr<ui::Button> _browseFavoriteButton;
    std::shared_ptr<ui::PopUpButton> _favorite;
    std::shared_ptr<ui::TextField> _jobName;
    std::shared_ptr<ui::Button> _jobNameButton;
    std::shared_ptr<ui::Button> _revertToDefaultSettingsButton;
    std::shared_ptr<ui::Button> _saveFavoriteButton;
    std::shared_ptr<ui::Button> _showDetailedSettingsButton;
    std::shared_ptr<ui::TextField> _titleFavorite;
    std::shared_ptr<ui::View> _view;
    std::shared_ptr<ui::Window> win;
    TeskUI::Ptr _tesk_AutoTraySettingToBypass;
    TeskUI::Ptr _tesk_DuplexMode;
    TeskUI::Ptr _tesk_PagePrintOnCenter;
    TeskUI::Ptr _tesk_ColorMode;
    TeskUI::Ptr _tesk_StapleMode_StapleMechanism;
    TeskUI::Ptr _tesk_Punch_PunchHoles;
    TeskUI::Ptr _tesk_Fold;
    TeskUI::Ptr _tesk_OutputTray;
    TeskUI::Ptr _tesk_OffsetMode;
    TeskUI::Ptr _tesk_QVInputSlot;
    std::shared_ptr<ui::Button> _automaticPaperTraySelectionButton;
    std::shared_ptr<PdeAutomaticPaperTraySelection> _AutomaticPaperTraySelection;
    std::shared_ptr<ui::Button> _bypassPaperTraySelectionButton;
    std::shared_ptr<PdeAutomaticPaperTraySelection> _BypassPaperTraySelection;
    std::shared_ptr<DetailedSettingsWinController> _detailedSettingsWinController;
    Progress progress_;
    bool fastSave_ = false;  // the gather body skips options unchanged since the snapshot
    std::vector<PpdConflict> conflicts_;
    bool outletsRegistered_ = false;
    // The controls of the main pane and the tray dialogs registered with the shared
    // engine, taken out of it when the panel goes.
    std::vector<TeskUI::Ptr> registeredControls_;
    // The custom settings key of the last keyword asked for (customSettingsKeyOf), and the
    // last custom value escaped for storing.
    std::string customKey_;
    std::string customValue_;
    // Inside storeOptions: the PPD choices kept for the host.
    PdeHost::PpdChoices* pendingChoices_ = nullptr;
    // The device lists read so far, and the PPD they were read from.
    std::map<std::string, Value, std::less<>> deviceLists_;
    const ppd_file_t* deviceListsPpd_ = nullptr;
    std::string _selectedFavorite;
    std::string _backupFavoriteName;
    Dict _theBackupFavoriteDictionary;
    std::vector<UnavailableChoice> unavailableFavoriteChoices_;
    // Set while the main pane's option-change notices are observed.
    bool observing_ = false;
    // Set while a favourite is applied: the option notices that the application posts
    // are its own, not the user's changes.
    bool applyingFavorite_ = false;
};

}  // namespace halden
