// PanePlugInMgr: the one object that knows every option pane. It reads the panel bundle's
// description, loads the pane bundles of the panes tree and of the plug-ins folder, hands
// their views out, binds every declarative control to its control description, registers
// the controls with the constraint engine it owns, and moves option values (the print
// option dictionary in the internal form) between the engine and the panel. It is also
// the panes' callback object: the device and server lists reach them through it, from the
// panel object's sendCommand.
//
// One instance per process (sharedInstance); tests and tools may create their own with
// createWithBundle. The consistency check and the operations of PPD-bound controls and
// profile items are its own through its two bases.
//
// The class is spread over two files by concern:
//   PanePlugInMgr.cpp       - creation and configuration, the PPD, values, summary, lists,
//                             deferred actions;
//   PanePlugInMgrPanes.cpp  - the panes tree, loading the panes, views, finding, binding
//                             and registering their controls;
//   PanePlugInMgrSummary.cpp - panes tree nodes resolved into the lines of the settings
//                             summary.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controls/NetworkDataState.h"
#include "controls/TeskMgr.h"
#include "controls/TeskUI.h"
#include "panes/PanePlugInInterface.h"
#include "panes/PpdBoundControls.h"
#include "panes/PrintOptionConsistency.h"
#include "platform/Bundle.h"
#include "platform/Host.h"
#include "platform/Value.h"
#include "ui/Control.h"
#include "ui/View.h"

namespace halden {

class PpdFileExt;
namespace ui {
class Image;
}

// The panel object as the manager sees it: the receiver of list requests.
class PaneDeviceDataSource {
public:
    virtual ~PaneDeviceDataSource() = default;
    // The parsed list of that name (a value of its own), or none.
    virtual Value sendCommand(const std::string& name) = 0;
    // The host of the job, whose PPD answers for the plug-in's PPD when both were parsed
    // from the same bytes; null when there is none.
    virtual PdeHost* jobHost() const { return nullptr; }
};

// The lists getAllList requests, in its order ("JobResource-SPECIAL_TONER" is not among
// them).
extern const std::vector<std::string> kPrefetchedDeviceListNames;

class PanePlugInMgr : public PrintOptionConsistency, public PpdBoundControls {
public:
    // One loaded pane: its controller and its bundle.
    struct PaneEntry {
        std::shared_ptr<PanePlugInInterface> controller;
        std::shared_ptr<Bundle> bundle;
    };

    // The shared manager, created on first use for the registered principal bundle, with
    // the network-data flag false.
    static std::shared_ptr<PanePlugInMgr> sharedInstance();
    // Drops the shared manager, so that the next sharedInstance creates a new one.
    static void releaseSharedInstance();
    // A manager of its own for the panel bundle (null: no bundle; every lookup then finds
    // nothing). Creation reads the bundle description, locates the UI description file
    // ("###Error:UISetting Plist file not found!" when "QVPOD" is missing or names no
    // file), gives the engine the resource folder and loads the password encoder from it
    // ("###loadEncDec: error %d" on failure); none of these failures stops it.
    static std::shared_ptr<PanePlugInMgr> createWithBundle(std::shared_ptr<Bundle> bundle);

    ~PanePlugInMgr() override;
    PanePlugInMgr(const PanePlugInMgr&) = delete;
    PanePlugInMgr& operator=(const PanePlugInMgr&) = delete;

    // --- Configuration --------------------------------------------------------------------

    const std::shared_ptr<Bundle>& bundle() const { return bundle_; }
    TeskMgr& teskMgr() { return *_teskMgr; }
    const std::optional<std::string>& getUIFilePath() const { return _uiFilePath; }
    const std::optional<std::string>& isPOD() const { return _uiPOD; }
    bool getTabTreeView() const { return _uiTabTreeView; }
    bool isHiddenNumCopies() const { return _isHiddenNumCopies; }
    bool isHiddenDuplex() const { return _isHiddenDuplex; }
    bool isHiddenCollate() const { return _isHiddenCollate; }
    bool isForPDE() const { return true; }
    // The panel object, not owned (held weakly).
    void setPDEObject(std::weak_ptr<PaneDeviceDataSource> object) { _pdeObject = std::move(object); }
    void setHostName(const std::string& hostName) { _hostName = hostName; }
    const std::string& getHostName() const { return _hostName; }
    const std::string& destinationAddress() const { return _hostName; }
    bool isInitializedNetworkData() const { return networkData_->isInitializedNetworkData(); }
    void setInitializedNetworkData(bool initialized) { networkData_->setInitialized(initialized); }

    // The manager's PPD, opened on first use from the panel bundle's resource that
    // "ppdFileName" of the application information names; null when it cannot be opened
    // (the next call tries again).
    std::shared_ptr<PpdFileExt> ppdInformation() override;
    // With an option keyword whether the PPD lists that choice, else whether it lists the
    // option; false for an empty main keyword or without PPD.
    bool isExistsInPpdOptionKeyword(const std::string& mainKeyword, const std::optional<std::string>& optionKeyword);

    // --- Panes (PanePlugInMgrPanes.cpp) -------------------------------------------------------

    // The panes tree, read on first use from the resource (type "plist") that
    // "panesTreeFileName" of the application information names; nullopt after logging
    // "###Error: panesTreeDictionary does not loaded." when it cannot be read as a
    // dictionary (the next call tries again).
    const std::optional<Dict>& panesTreeDictionary();
    // Loads every pane bundle of the plug-ins folder, once per role the tree asks for it
    // in, else once without a role. A bundle that fails is logged once with the reason
    // and left out. True when at least one pane is registered.
    bool loadPlugIns();
    // Drops the tree, loads the panes not yet loaded, reopens the PPD from ppdName when
    // one was open, drops the defaults snapshot and builds every pane's view. False only
    // when the PPD had to be reopened and did not open.
    bool rebuildPanesPanesTreeName(const std::string& ppdName, const std::string& panesTreeName);

    // "Base+Role" for a role, "Base" without one.
    static std::string _composeBundleNameRoleName(const std::string& base, const std::optional<std::string>& role);
    // Splits at the first "+": base name and, when there is a second component, role.
    static std::pair<std::string, std::optional<std::string>> _separateBundleNameRoleName(const std::string& name);

    const std::map<std::string, PaneEntry>& plugInTable() const { return _plugInTable; }
    std::shared_ptr<PanePlugInInterface> paneControllerOfBundleName(const std::string& name);
    std::optional<std::string> panelNameOfBundleName(const std::string& name) const;
    std::shared_ptr<ui::View> panelViewOfBundleName(const std::string& name);
    // The pane's view, asked for while the host application's after-load hook is
    // suspended; an exception while the view builds answers null.
    std::shared_ptr<ui::View> safeInvokePanelViewFor(const std::shared_ptr<PanePlugInInterface>& controller);
    // The role under which controller is registered, when it is registered under exactly
    // one name and that name has a role.
    std::optional<std::string> roleName(const PanePlugInInterface* controller) const;
    // Builds the view of one more pane per call (a process-wide count); false when all
    // are built.
    bool loadPanelView();
    void willShowAllBundle();
    const Dict& resolveItem(const Dict& item) const { return item; }
    const Dict& resolveItemExpandDependency(const Dict& item, bool) const { return item; }
    // An image of the bundle's image resource name; null when either is missing or the
    // bundle has no such resource.
    static std::shared_ptr<ui::Image> imageWithNameBundle(const std::string& name, const Bundle* bundle);
    // The bundle's localised string for key (default table, empty default); nullopt
    // without a bundle.
    static std::optional<std::string> _localizedStringInPluginBundle(const std::string& key, const Bundle* bundle);

    // --- Controls (PanePlugInMgrPanes.cpp) ----------------------------------------------

    // The declarative controls among the view's direct subviews, opening plain tab views
    // (their items' views, in tab order) but no other container.
    static std::vector<TeskUI::Ptr> getTeskUIControls(const std::shared_ptr<ui::View>& view);
    // Binds every control whose tool tip names a description key: description and bundle,
    // rebuild, tool tip cleared, stored in output under the key. False when the controls,
    // the description dictionary or the output is missing.
    static bool setupTeskUIControlsControlDictionaryOutputDictionaryBundle(
        const std::vector<TeskUI::Ptr>* controls, const Dict* controlDictionary,
        std::map<std::string, TeskUI::Ptr>* outputDictionary, const std::shared_ptr<Bundle>& bundle);
    static TeskUI::Ptr getTeskUIOneControlForKey(const std::vector<TeskUI::Ptr>& controls, const std::string& key);
    // Registers the control with the engine, then posts its main keyword and those of its
    // children.
    void setTeskUiToTeskMgr(const TeskUI::Ptr& control);
    // Takes a control of a panel that goes away out of the engine.
    void removeTeskUiFromTeskMgr(const TeskUI::Ptr& control) { _teskMgr->removeControl(control); }
    // Registers every control of the pane, then posts each one's keywords in order; an
    // exception inside is swallowed.
    void buildPaneUiWithBundle(PanePlugInInterface& controller, const std::shared_ptr<Bundle>& bundle);

    // --- Values ---------------------------------------------------------------------------

    // nullopt when useServerSetting; else every registered control's value.
    std::optional<Dict> gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(
        bool, const std::string& fileType, bool useServerSetting, bool sameSettingForNext,
        const std::string& unifiedFileType);
    // Pushes the values into the controls as one collective change, then tells "Page" to
    // write its tray selection, "Layout" that it will show, and makes every view; an
    // exception stops it and is shown in an alert. Always true.
    bool restorePrintOptionValues(const std::optional<Dict>& printOption);
    // A copy of the defaults snapshot, taken on the first request.
    std::optional<Dict> defaultSettings() override;
    void setStringValueForKey(const std::optional<std::string>& value, const std::string& key);
    std::optional<std::string> getStringValueFromKey(const std::string& key) const;
    std::optional<std::vector<std::string>> setStringValueWithRestoreConflictionForKey(const std::string& value,
                                                                                       const std::string& key);
    bool validateBeforeChangeValueIfName(const std::string& key, const std::string& value,
                                         const std::optional<std::string>& name);
    void updateOldValue(const std::string& key);
    // The value a platform control shows (PPD-bound controls).
    static Value getValueFromControl(const std::shared_ptr<ui::View>& control) { return _getValueFromControl(control); }
    // The default option keyword of the main keyword.
    Value selectedOptionKeyword(const std::string& mainKeyword) { return _defaultOptionKeyword(mainKeyword); }
    // A value of the print option dictionary as the summaries show it: a string as it is,
    // anything else "True" or "False" by its boolean value (the dictionary holds strings
    // and booleans only).
    static std::string _stringFromObject(const Value& value);
    // Main alias to option alias of every entry with a value; nullopt without dictionary.
    std::optional<Dict> summaryInfoFromPrintOption(const std::optional<Dict>& printOption);
    // The main alias and option alias as the summary forms them; both none without a main
    // keyword, the option alias none without an option keyword.
    void getAliasOptionAliasMainKeywordOptionKeyword(std::optional<std::string>& mainAlias,
                                                     std::optional<std::string>& optionAlias,
                                                     const std::optional<std::string>& mainKeyword,
                                                     const std::optional<std::string>& optionKeyword);
    static void setHiddenConrtols(bool hidden, const std::vector<std::shared_ptr<ui::View>>& controls);
    static void setEnabledDependentConrtols(bool enabled, const std::vector<std::shared_ptr<ui::Control>>& controls);
    // Performs the sender's action on its target at the next turn of the run loop in the
    // modal-panel mode; nothing when the sender lacks target or action.
    static void delayedAction(const std::shared_ptr<ui::Control>& sender);
    // No conflict alert: a new empty dictionary.
    Dict resloveConflictAlertDuplexAndMediaTypeOrder(const std::string&, const std::string&, long) { return {}; }
    void updateEnabledStatesUnifiedFileTypeUseServerSettingSameSettingForNext(const std::string&, const std::string&,
                                                                               bool, bool) {}
    void updateEnabledStatesByBundleNameFileTypeUnifiedFileTypeUseServerSettingSameSettingForNext(
        const std::string&, const std::string&, const std::string&, bool, bool) {}
    void revertToDefaultByBundleName(const std::string&) {}

    // --- Summary (PanePlugInMgrSummary.cpp) ---------------------------------------------------

    // A panes tree node resolved for the settings summary against printOption (the values
    // shown) and the defaults snapshot. A node naming a registered pane gets, before its
    // own "items", one line per control of the pane that has a value in printOption:
    // {"mainAlias": "main alias: option alias", "mainKeyword", "optionKeyword",
    // "plugInName": the pane's registered name, "differedWithDefault": the value differs
    // from the default}. With expandDependency, the entry of the node's "dependency" named
    // by the value of its "mainKeyword" is added as a further child. Other nodes, and nodes
    // already resolved, answer unchanged; children are left for their own resolution.
    Dict resolveItemPrintOptionExpandDependency(const Dict& item, const Dict& printOption, bool expandDependency);

    // --- Profiles ---------------------------------------------------------------------------

    // For a registered pane: makes profilePath current when it differs, then asks the pane
    // for its profile information when it offers it (the answer is not used).
    void updateProfileByBundleNameWithProfilePath(const std::string& name, const std::string& profilePath);
    void updateProfilesOfAllBundles(const std::string& profilePath) override;

    // --- Device and server lists ------------------------------------------------------------

    // The panel object's answer for the list name; none without panel object.
    Value listNamed(const std::string& name);
    Value getStackerInfoList() { return listNamed("StackerInfoList"); }
    Value getFeederInfoList() { return listNamed("FeederInfoList"); }
    Value getDeviceList() { return listNamed("DeviceList"); }
    Value getJobFolderList() { return listNamed("JobFolder"); }
    Value getPrePostDeviceList() { return listNamed("PrePostDevice"); }
    Value getCmsSpotGetAllListData() { return listNamed("CmsSpotGetAll"); }
    Value getColorSubstList() { return listNamed("ColorSubst"); }
    Value getColorPatchFileList() { return listNamed("JobResource-COLOR_PATCH"); }
    Value getNoteFileList() { return listNamed("JobResource-NOTE"); }
    Value getCustomNoteFileList() { return listNamed("JobResource-CUSTOM_NOTE"); }
    Value getPagenationFileList() { return listNamed("JobResource-PAGENATION"); }
    Value getFormFileList() { return listNamed("JobResource-FORM"); }
    Value getSpecialTonerFileList() { return listNamed("JobResource-SPECIAL_TONER"); }
    Value getWaterMarkFileList() { return listNamed("JobResource-WATERMARK"); }
    Value getTrappingFileList() { return listNamed("JobResource-TRAPPING"); }
    Value getNormalizerFileList() { return listNamed("JobResource-NORMALIZER"); }
    Value getImpositionFileList() { return listNamed("JobResource-IMPOSITION"); }
    Value getFontList() { return listNamed("Font"); }
    // 0: the "-MEASUREMENT" list, 1: the "-ICC" list; none (without asking) otherwise.
    Value getOutputProfileFileList(long kind) { return profileList("OutputProfileFile", kind); }
    Value getCMYKInputProfileFileList(long kind) { return profileList("CMYKInputProfileFile", kind); }
    Value getDensityAdjustProfileList() { return listNamed("DensityAdjustProfile"); }
    Value getUserTrcProfileList() { return listNamed("UserTrcProfile"); }
    Value getRGBInputProfileFileList() { return listNamed("RGBInputProfileFile"); }
    Value getDeviceLinkFileList() { return listNamed("DeviceLinkFile"); }
    Value getCalibFileList() { return listNamed("CalibFile"); }
    // Requests every list of kPrefetchedDeviceListNames once, in order.
    void getAllList();

protected:
    explicit PanePlugInMgr(std::shared_ptr<Bundle> bundle);

private:
    // The defaults snapshot, taken on the first request.
    const Dict& defaultDictionary();
    void init();
    Value profileList(const std::string& base, long kind);
    void collectRoles(const Dict& node, std::map<std::string, std::vector<std::string>>& roles, int depth) const;
    void loadOnePane(const std::shared_ptr<Bundle>& bundle, const std::string& base,
                     const std::optional<std::string>& role);
    void sayLoadFailure(const std::string& path, const std::string& reason);
    void makeEveryView();

    std::shared_ptr<Bundle> bundle_;
    std::unique_ptr<TeskMgr> _teskMgr;
    std::shared_ptr<FixedNetworkDataState> networkData_;
    std::optional<Dict> _panesTreeDictionary;
    std::map<std::string, PaneEntry> _plugInTable;
    std::map<std::string, std::shared_ptr<Bundle>> openedBundles_;  // path -> bundle, over every role
    std::set<std::string> saidFailures_;                            // bundle paths already logged
    std::shared_ptr<PpdFileExt> _ppdFile;
    std::optional<std::string> ppdResourceName_;  // the resource _ppdFile was opened from
    // The job host's PPD standing in for the plug-in's PPD in existence questions while
    // _ppdFile is not parsed: decided once per host and PPD handle, null when their bytes
    // differ.
    struct HostPpdStandIn {
        std::weak_ptr<PaneDeviceDataSource> source;
        const ppd_file_t* ppd = nullptr;
        std::shared_ptr<PpdFileExt> standIn;
    };
    std::optional<HostPpdStandIn> hostPpdStandIn_;
    const PpdFileExt* hostPpdStandIn();
    std::optional<std::string> ppdInformationPath();
    std::optional<Dict> _defaultDictionary;
    std::string _hostName;
    std::optional<std::string> _uiFilePath;
    std::optional<std::string> _uiPOD;
    bool _uiTabTreeView = false;
    bool _isHiddenNumCopies = false;
    bool _isHiddenDuplex = false;
    bool _isHiddenCollate = false;
    std::weak_ptr<PaneDeviceDataSource> _pdeObject;
    bool encoderLoaded_ = false;
    std::size_t loadedViewCount_ = 0;  // views built by loadPanelView
};

}  // namespace halden
