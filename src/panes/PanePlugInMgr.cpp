/*
 * Sets the manager up from its bundle and then passes option values, aliases and device lists
 * between panel, panes and constraint engine. createWithBundle constructs the object and runs
 * init, which creates the engine that the value methods rely on. Values stay in the engine;
 * restoring pushes them in first and then lets the panes in _plugInTable react. Questions about
 * options go to the manager's own PPD or, until that is parsed, to the job's PPD if its bytes are
 * the same. List requests go to a weakly held panel object and answer none once it is gone.
 */
#include "panes/PanePlugInMgr.h"

#include <exception>

#include "Common/Util/Alerts.h"
#include "Common/Util/ControlHelpers.h"
#include "Common/Util/EncDec.h"
#include "favorites/AppPreference.h"
#include "options/PpdFile.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/PrincipalBundle.h"
#include "platform/PropertyList.h"
#include "platform/RunLoop.h"
#include "platform/SystemLog.h"

namespace halden {

// The names ending in "-MEASUREMENT" and "-ICC" must match what profileList composes, or the
// prefetch asks for other lists than the panes do.
const std::vector<std::string> kPrefetchedDeviceListNames = {
    "CalibFile", "DeviceLinkFile", "RGBInputProfileFile", "UserTrcProfile", "DensityAdjustProfile",
    "CMYKInputProfileFile-MEASUREMENT", "CMYKInputProfileFile-ICC", "OutputProfileFile-MEASUREMENT",
    "OutputProfileFile-ICC", "Font", "JobResource-IMPOSITION", "JobResource-NORMALIZER", "JobResource-TRAPPING",
    "JobResource-WATERMARK", "JobResource-FORM", "JobResource-PAGENATION", "JobResource-CUSTOM_NOTE",
    "JobResource-NOTE", "JobResource-COLOR_PATCH", "ColorSubst", "CmsSpotGetAll", "PrePostDevice", "JobFolder",
    "DeviceList", "FeederInfoList", "StackerInfoList",
};

namespace {

// Returns a reference so that creation and release act on the same slot; the local static is made
// on the first call, independent of the initialisation order of other source files.
std::shared_ptr<PanePlugInMgr>& sharedSlot() {
    static std::shared_ptr<PanePlugInMgr> shared;
    return shared;
}

// A boolean key of the bundle description: true only when the value reads as true.
bool infoFlag(const Dict& info, const char* key) {
    const Value* v = info.find(key);
    return v && v->boolValue();
}

}  // namespace

std::shared_ptr<PanePlugInMgr> PanePlugInMgr::sharedInstance() {
    auto& shared = sharedSlot();
    if (!shared) shared = createWithBundle(BSPrincipalBundle());
    return shared;
}

// Only the slot's reference is dropped: a caller still holding the old manager keeps it alive, and
// it then differs from the one the next sharedInstance creates.
void PanePlugInMgr::releaseSharedInstance() { sharedSlot().reset(); }

std::shared_ptr<PanePlugInMgr> PanePlugInMgr::createWithBundle(std::shared_ptr<Bundle> bundle) {
    // The constructor is protected, so std::make_shared cannot reach it. Because init runs on a
    // completed object, an exception from it still runs the destructor.
    std::shared_ptr<PanePlugInMgr> manager(new PanePlugInMgr(std::move(bundle)));
    manager->init();
    return manager;
}

PanePlugInMgr::PanePlugInMgr(std::shared_ptr<Bundle> bundle)
    : bundle_(std::move(bundle)), networkData_(std::make_shared<FixedNetworkDataState>(false)) {}

// Clearing the table here also releases the controllers before the encoder is unloaded.
// DeclarativePane keeps a raw pointer to the manager, so a controller held elsewhere must not use
// it after this.
PanePlugInMgr::~PanePlugInMgr() {
    // The controllers go before the engine that holds their controls.
    _plugInTable.clear();
    // Pairs with a successful loadEncDec; a manager without a bundle, or whose load failed, has
    // nothing to unload.
    if (encoderLoaded_) unloadEncDec();
}

// The engine comes first because teskMgr() and the value methods dereference it unchecked, even
// for a manager without a bundle, for which init returns early.
void PanePlugInMgr::init() {
    // The constraint engine, which asks the manager whether the device data is in.
    _teskMgr = std::make_unique<TeskMgr>();
    // The engine gets the state object, not a copy of the flag, so a later
    // setInitializedNetworkData changes the very state it was given.
    _teskMgr->setNetworkDataState(networkData_);

    // The bundle description's keys.
    const Dict info = bundle_ ? bundle_->infoDictionary() : Dict{};
    _uiTabTreeView = infoFlag(info, "QVTabTreeView");
    _isHiddenNumCopies = infoFlag(info, "isHiddenNumCopies");
    _isHiddenDuplex = infoFlag(info, "isHiddenDuplex");
    _isHiddenCollate = infoFlag(info, "isHiddenCollate");

    // The UI description file named by "QVPOD".
    if (auto pod = info.getString("QVPOD")) {
        // Kept even if the file turns out to be missing, so isPOD() can have a value while
        // getUIFilePath() has none.
        _uiPOD = *pod;
        // bundle_ needs no null check here: without a bundle info is empty and "QVPOD" is not
        // found. A value of "Main" gives "<resource folder>/Main.plist".
        std::string path = bundle_->resourcePath() + "/" + *pod + ".plist";
        if (FileSystem::exists(path)) _uiFilePath = path;
    }
    if (!_uiFilePath) SystemLog::log("###Error:UISetting Plist file not found!");

    // The engine's messages and the password encoder come from the resource folder.
    if (!bundle_) return;
    const std::string resources = bundle_->resourcePath();
    _teskMgr->setPdeResourcePath(resources);
    if (int status = loadEncDec(resources.c_str()); status != 0) {
        SystemLog::logf("###loadEncDec: error %d", status);
    } else {
        encoderLoaded_ = true;
    }
}

// Only the resource name is cached; the path is looked up on each call. A name already set wins
// over the application information, and a failed lookup is not remembered, so the next call asks
// again.
std::optional<std::string> PanePlugInMgr::ppdInformationPath() {
    if (!bundle_) return std::nullopt;
    if (!ppdResourceName_) {
        ppdResourceName_ = AppPreference::sharedInstance().ppdFileNameWithAppName(
            bundle_->infoDictionary().getString("CFBundleName"));
        if (!ppdResourceName_) return std::nullopt;
    }
    return bundle_->pathForResource(*ppdResourceName_, "");
}

std::shared_ptr<PpdFileExt> PanePlugInMgr::ppdInformation() {
    if (_ppdFile || !bundle_) return _ppdFile;
    if (auto path = ppdInformationPath()) _ppdFile = PpdFileExt::createWithContentsOfFile(*path);
    return _ppdFile;
}

// Answers the job's PPD wrapped for existence questions, or null if it cannot stand in. The
// pointer belongs to hostPpdStandIn_ and lasts only until that entry is replaced, so callers must
// not keep it.
const PpdFileExt* PanePlugInMgr::hostPpdStandIn() {
    auto source = _pdeObject.lock();
    PdeHost* host = source ? source->jobHost() : nullptr;
    const ppd_file_t* hostPpd = host ? host->ppdFile() : nullptr;
    if (!hostPpd) return nullptr;
    // Both the PPD handle and the panel object must match, since an address alone could be reused.
    // A cached null counts as an answer too, which spares comparing the bytes again for a PPD that
    // differs.
    if (hostPpdStandIn_ && hostPpdStandIn_->ppd == hostPpd && hostPpdStandIn_->source.lock() == source)
        return hostPpdStandIn_->standIn.get();
    // The same bytes parse to the same options and choices, whatever either side marks.
    std::shared_ptr<PpdFileExt> standIn;
    const auto hostBytes = host->ppdFileBytes();
    const auto path = hostBytes ? ppdInformationPath() : std::nullopt;
    // path is set only when the host supplied bytes, so the comparison cannot succeed merely
    // because both sides are missing.
    if (path && ppdBytesOfFile(*path) == hostBytes) standIn = PpdFileExt::createWithPpdFile(host->ppdFile());
    hostPpdStandIn_ = HostPpdStandIn{source, hostPpd, standIn};
    return standIn.get();
}

bool PanePlugInMgr::isExistsInPpdOptionKeyword(const std::string& mainKeyword,
                                               const std::optional<std::string>& optionKeyword) {
    if (mainKeyword.empty()) return false;
    // Asked for every option a save stores: the loaded PPD is used without a reference
    // taken. Before the plug-in's PPD is parsed, the job's PPD answers when it was parsed
    // from the same bytes.
    const PpdFileExt* ppd = _ppdFile ? _ppdFile.get() : hostPpdStandIn();
    // The raw pointer outlives the temporary shared_ptr because _ppdFile holds the same object.
    if (!ppd) ppd = ppdInformation().get();
    if (!ppd) return false;
    return optionKeyword ? ppd->isExistsOptionKeyword(mainKeyword, *optionKeyword) : ppd->isExists(mainKeyword);
}

// --- Values ------------------------------------------------------------------------------

std::optional<Dict> PanePlugInMgr::gatherPrintOptionValuesFileTypeUseServerSettingSameSettingForNextUnifiedFileType(
    bool, const std::string&, bool useServerSetting, bool, const std::string&) {
    // No dictionary at all, as distinct from an empty one, tells the caller that the panel
    // contributes no values. The other parameters have no influence.
    if (useServerSetting) return std::nullopt;
    return _teskMgr->getAllValueDictionary();
}

bool PanePlugInMgr::restorePrintOptionValues(const std::optional<Dict>& printOption) {
    if (_plugInTable.empty() || !printOption) return true;
    try {
        // Must precede the loop, so that the "Page" and "Layout" panes act on the restored values.
        // If a later step throws, the values already set stay in the engine.
        _teskMgr->setSettings(*printOption);
        for (const auto& [name, entry] : _plugInTable) {
            // Names are compared whole, so a pane registered with a role, such as "Page+Role",
            // does not match.
            if (name == "Page") {
                if (auto* writer = dynamic_cast<AutomaticPaperTraySelectionWriter*>(entry.controller.get())) {
                    writer->writeAutomaticPapaerTraySelection();
                }
            } else if (name == "Layout") {
                entry.controller->willShow();
            }
            safeInvokePanelViewFor(entry.controller);
        }
    } catch (const Exception& e) {
        ExceptionAlert(&e);
    } catch (const std::exception& e) {
        // The alert takes an Exception, so a standard exception is wrapped to carry its text.
        Exception wrapped("NSGenericException", e.what());
        ExceptionAlert(&wrapped);
    }
    return true;
}

// Whatever the engine holds at the first call becomes the defaults, so that call has to come
// before values are changed. The reference is good only until the snapshot is dropped.
const Dict& PanePlugInMgr::defaultDictionary() {
    if (!_defaultDictionary) _defaultDictionary = _teskMgr->getAllValueDictionary();
    return *_defaultDictionary;
}

std::optional<Dict> PanePlugInMgr::defaultSettings() { return defaultDictionary(); }

void PanePlugInMgr::setStringValueForKey(const std::optional<std::string>& value, const std::string& key) {
    _teskMgr->setStringValueValue(key, value);
}

std::optional<std::string> PanePlugInMgr::getStringValueFromKey(const std::string& key) const {
    return _teskMgr->getStringValue(key);
}

std::optional<std::vector<std::string>> PanePlugInMgr::setStringValueWithRestoreConflictionForKey(
    const std::string& value, const std::string& key) {
    // The engine takes the key first, the reverse of this method's order; both are strings, so the
    // compiler would not notice a swap.
    return _teskMgr->setStringValueWithRestoreConfliction(key, value);
}

bool PanePlugInMgr::validateBeforeChangeValueIfName(const std::string& key, const std::string& value,
                                                    const std::optional<std::string>& name) {
    return _teskMgr->validateBeforeChangeValueIfName(key, value, name);
}

void PanePlugInMgr::updateOldValue(const std::string& key) { _teskMgr->updateOldValue(key); }

// An unregistered name returns before the current profile path is touched. Panes that do not
// implement ProfileUiInformationSource still cause the path change but are not asked for anything.
void PanePlugInMgr::updateProfileByBundleNameWithProfilePath(const std::string& name, const std::string& profilePath) {
    auto it = _plugInTable.find(name);
    if (it == _plugInTable.end()) return;
    if (currentProfilePath() != profilePath) setCurrentProfilePath(profilePath);
    if (auto* source = dynamic_cast<ProfileUiInformationSource*>(it->second.controller.get())) {
        source->profileUiInformations();
    }
}

// The path is set from within the panes' turns, so with no pane registered it stays as it was.
void PanePlugInMgr::updateProfilesOfAllBundles(const std::string& profilePath) {
    for (const auto& [name, entry] : _plugInTable) updateProfileByBundleNameWithProfilePath(name, profilePath);
}

// The string test comes first, so an empty string stays empty and does not turn into "False".
std::string PanePlugInMgr::_stringFromObject(const Value& value) {
    if (const std::string* s = value.string()) return *s;
    return value.boolValue() ? "True" : "False";
}

std::optional<Dict> PanePlugInMgr::summaryInfoFromPrintOption(const std::optional<Dict>& printOption) {
    if (!printOption) return std::nullopt;
    Dict summary;
    for (const auto& [key, value] : *printOption) {
        // A none value would otherwise reach _stringFromObject and be shown as a boolean.
        if (value.isNone()) continue;
        std::optional<std::string> mainAlias, optionAlias;
        getAliasOptionAliasMainKeywordOptionKeyword(mainAlias, optionAlias, key, _stringFromObject(value));
        // The summary is keyed by alias, not keyword, so options with the same main alias share
        // one entry.
        if (mainAlias && optionAlias) summary.set(*mainAlias, *optionAlias);
    }
    return summary;
}

void PanePlugInMgr::getAliasOptionAliasMainKeywordOptionKeyword(std::optional<std::string>& mainAlias,
                                                                std::optional<std::string>& optionAlias,
                                                                const std::optional<std::string>& mainKeyword,
                                                                const std::optional<std::string>& optionKeyword) {
    // Clearing first leaves no stale alias on the early returns. The outputs must therefore be
    // different objects from the keyword arguments, which are read afterwards.
    mainAlias.reset();
    optionAlias.reset();
    if (!mainKeyword) return;
    auto ppd = ppdInformation();
    if (!ppd) return;
    mainAlias = ppd->mainAlias(*mainKeyword);
    if (optionKeyword) {
        optionAlias = _optionAliasForOptionKeywordBundlePaneControllerPrintOptionProfileUiInfoProfileDictionary(
            *mainKeyword, *optionKeyword, nullptr, nullptr, std::nullopt, nullptr, std::nullopt);
    }
}

void PanePlugInMgr::setHiddenConrtols(bool hidden, const std::vector<std::shared_ptr<ui::View>>& controls) {
    for (const auto& control : controls) {
        if (control) control->setHidden(hidden);
    }
}

void PanePlugInMgr::setEnabledDependentConrtols(bool enabled, const std::vector<std::shared_ptr<ui::Control>>& controls) {
    setEnabledConrtols(enabled, controls);
}

void PanePlugInMgr::delayedAction(const std::shared_ptr<ui::Control>& sender) {
    if (!sender || !sender->target() || sender->action().empty()) return;
    // A weak reference keeps a pending action from prolonging the life of a control whose panel
    // has closed.
    std::weak_ptr<ui::Control> weak = sender;
    RunLoop::main().perform(
        [weak] {
            // Target and action are read again at this point, so a change made since the request
            // takes effect, and a target that has gone cancels the action.
            auto control = weak.lock();
            if (!control) return;
            if (auto target = control->target()) target->performAction(control->action(), control);
        },
        {RunLoop::kModalPanelMode});
}

// --- Lists -------------------------------------------------------------------------------

Value PanePlugInMgr::listNamed(const std::string& name) {
    // The locked pointer keeps the panel object alive for the duration of the request.
    auto source = _pdeObject.lock();
    if (!source) return Value();
    return source->sendCommand(name);
}

// For example, base "OutputProfileFile" with kind 1 requests "OutputProfileFile-ICC"; kind 2
// answers none without a request.
Value PanePlugInMgr::profileList(const std::string& base, long kind) {
    if (kind == 0) return listNamed(base + "-MEASUREMENT");
    if (kind == 1) return listNamed(base + "-ICC");
    return Value();
}

// The answers are discarded; the calls matter only for what the panel object does on each request,
// and without one they do nothing.
void PanePlugInMgr::getAllList() {
    for (const auto& name : kPrefetchedDeviceListNames) listNamed(name);
}

}  // namespace halden
