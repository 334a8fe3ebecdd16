// TeskMgr: the constraint engine. It keeps every declarative control of the panel and its
// option panes in a registry by PPD main keyword and keeps their values consistent with
// the rule tables of their descriptions: conflicts that undo a change
// ("unrestorable_conflict"), conflicts resolved by changing other settings ("conflict"),
// enabling ("condition", "logical_sum_condition"), hiding ("hide") and forced values
// ("cooperation", "cooperationnoinit"). It asks the user through modal alerts and
// announces every touched main keyword through NotifyUnit, so a cascade of dependent
// changes finishes before the user's action returns.
//
// The class is spread over four files by concern:
//   TeskMgrRegistry.cpp    - registration and observation, plain value access, value
//                            gathering, message lookup and the alert;
//   TeskMgrConflict.cpp    - value patterns, conflict info and the conflict searches;
//   TeskMgrPipeline.cpp    - the change pipeline and its steps, changes from outside;
//   TeskMgrCollective.cpp  - setSettings, setDefaults, backups.
//
// The engine walks the typed rule tables of each control's description (RuleTables),
// read once when the control is built. Rule tables of the wrong shape (a text where a
// dictionary belongs, an empty table, a pattern that is no known form) fire no rule;
// they never fail.
#pragma once

#include <array>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/NetworkDataState.h"
#include "controls/RulePattern.h"
#include "controls/RuleTables.h"
#include "controls/TeskUI.h"
#include "platform/NotificationCenter.h"
#include "platform/StringHash.h"
#include "platform/Value.h"

namespace halden {

// One conflict as the searches find it.
struct ConflictInfo {
    long conflictedTypeSelf = kConflictMatchNone;
    std::string conflictedValueSelf;
    std::vector<std::string> conflictedKeyList;  // other controls in conflict, in the order found
    std::map<std::string, long> conflictedTypeOthersDict;
    std::map<std::string, std::string> conflictedValueOthersDict;
    std::vector<std::string> restoreKeyList;  // "conflict" tables only: controls to change
    std::map<std::string, std::string> restoreDict;
    std::optional<std::string> title;  // "unrestorable_conflict" tables only
    std::optional<std::string> message;

    bool operator==(const ConflictInfo&) const = default;
    // The dictionary form ("conflictedTypeSelf", "conflictedKeyList", ...).
    Dict toDictionary() const;
};

// Main keywords collected during a change: no duplicates, insertion order.
class NotificationNames {
public:
    void add(const std::string& name);
    const std::string* begin() const { return more_.empty() ? inline_.data() : more_.data(); }
    const std::string* end() const { return begin() + size_; }
    std::vector<std::string> names() const { return {begin(), end()}; }
    bool empty() const { return size_ == 0; }

private:
    // The first names are held in place: a change touches a keyword or two as a rule, and
    // every nested change of a cascade keeps its names while the ones it posts run, so
    // they take nothing from the heap.
    std::array<std::string, 4> inline_;
    std::vector<std::string> more_;  // every name, once there are more than inline_ holds
    std::size_t size_ = 0;
};

class TeskMgr {
public:
    // Nested pipeline runs allowed in one cascade before it is stopped (the setting
    // "engine.cascade-depth-limit" overrides it).
    static constexpr long kDefaultCascadeDepthLimit = 1024;
    static constexpr long kMaxCascadeDepthLimit = 1000000;

    // An empty registry and backups, not collective.
    TeskMgr();
    ~TeskMgr();
    TeskMgr(const TeskMgr&) = delete;
    TeskMgr& operator=(const TeskMgr&) = delete;

    // --- Registry (TeskMgrRegistry.cpp) ------------------------------------------------

    // The resource folder whose strings table "UI" localises every message; set once,
    // later calls are ignored.
    void setPdeResourcePath(const std::string& path);
    const std::optional<std::string>& pdeResourcePath() const { return pdeResourcePath_; }
    // Where the engine learns whether the device data is initialised; without one it
    // counts as not initialised (no unrestorable conflict is reported).
    void setNetworkDataState(std::shared_ptr<const NetworkDataState> state) { networkData_ = std::move(state); }

    // Appends control (then its children) to the array of its main keyword and observes
    // the main keyword (validateMainKeyword) and the co-keyword (covalidateMainKeyword).
    // A control already registered, or one without main keyword, is not added.
    void addControl(const TeskUI::Ptr& control);
    // Takes control (then its children) out of the array of its main keyword; the keyword
    // stays observed and keeps its place in the registration order.
    void removeControl(const TeskUI::Ptr& control);
    using ControlsByKeyword = std::unordered_map<std::string, std::vector<TeskUI::Ptr>, StringHash>;
    const ControlsByKeyword& getControlsDictionary() const { return mainKeywordAndControls; }
    // Registered main keywords in registration order.
    const std::vector<std::string>& registeredKeywords() const { return order_; }
    // The first control of key (the representative); null when none.
    TeskUI::Ptr firstControl(const std::string& key) const;

    void setStringValueValue(const std::string& key, const std::optional<std::string>& value);
    std::optional<std::string> getStringValue(const std::string& key) const;
    void updateOldValue(const std::string& key);
    // One entry per key: the unsupported value when there is one, else the shown value
    // when it is non-empty text, else "".
    Dict getAllValueDictionary() const;

    bool isCollectiveChange() const { return isCollectiveChange_; }

    // --- Collective operations (TeskMgrCollective.cpp) ---------------------------------

    void setSettings(const Dict& settings);
    void setDefaults();
    // Saves getAllValueDictionary under a stamp "YYYY-MM-DDTHH:MM:SS" (local time) and
    // answers the stamp; a later backup within the same second while the earlier is kept
    // gets ".2", ".3", ... after the stamp, so none replaces another.
    std::string backupSettings();
    // Writes back the backup of stamp as one collective change and forgets it.
    void restoreSettings(const std::string& stamp);
    bool hasBackup(const std::string& stamp) const { return backups.count(stamp) != 0; }

    // --- Validation (TeskMgrPipeline.cpp) ----------------------------------------------

    void validateMainKeyword(const Notification& note);
    void covalidateMainKeyword(const Notification& note);
    void _validateMainKeywordOptionKeyword(const std::string& key, const std::optional<std::string>& value);
    void _validateMaincoKeywordOptionKeyword(const std::string& key, const std::optional<std::string>& value);
    // Asks before value is set for key from outside; true when the caller may set it.
    bool validateBeforeChangeValueIfName(const std::string& key, const std::string& value,
                                         const std::optional<std::string>& name);
    // Sets value for key and silently applies the restore values of its conflict; the
    // touched main keywords (for the caller to post), nullopt when there was no conflict
    // or no registry.
    std::optional<std::vector<std::string>> setStringValueWithRestoreConfliction(const std::string& key,
                                                                                 const std::string& value);

    bool validateUnrestorableConflictNotificationNames(const std::string& key, NotificationNames& names);
    bool validateAfterChangeNotificationNames(const std::string& key, NotificationNames& names);
    void conditionSettingNotificationNames(const std::string& key, NotificationNames& names);
    void cooperateNotificationNames(const std::string& key, NotificationNames& names);
    void cooperatenoinitNotificationNames(const std::string& key, NotificationNames& names);

    // --- Patterns and conflicts (TeskMgrConflict.cpp) ----------------------------------

    static long conflictedTypeValue(const std::string& pattern, const std::optional<std::string>& value);
    static std::string conflictedValueValue(const std::string& pattern, const std::optional<std::string>& value);
    std::optional<ConflictInfo> conflictInfoValue(const std::string& key, const std::string& value) const;
    // The searches over a node written as a dictionary, found at depth of its table.
    std::optional<ConflictInfo> findConflictInfo(const Dict& node, long kindSelf, const std::string& thresholdSelf,
                                                 int depth = 0) const;
    std::optional<ConflictInfo> findUnrestorableConflictInfo(const Dict& node, long kindSelf,
                                                             const std::string& thresholdSelf, int depth = 0) const;
    // The same searches over typed nodes.
    std::optional<ConflictInfo> findConflictInfo(const ConflictNode& node, long kindSelf,
                                                 const std::string& thresholdSelf) const;
    std::optional<ConflictInfo> findUnrestorableConflictInfo(const UnrestorableNode& node, long kindSelf,
                                                             const std::string& thresholdSelf) const;

    // --- Messages (TeskMgrRegistry.cpp) ------------------------------------------------

    // The text for key in the "UI" table of the resource folder; the key when missing.
    std::string localized(const std::string& key) const;
    // A modal alert with the message and the buttons in order (1000, 1001).
    long _alertDialogMessageButton1Button2(const std::string& message, const std::string& button1,
                                           const std::optional<std::string>& button2);

private:
    void runPipeline(const std::string& key, const std::optional<std::string>& value, bool co);
    // The steps of the pipeline for key, whose first control is c; true when the change
    // was accepted.
    [[gnu::noinline]] bool checkAndApply(const std::string& key, TeskUI* c, NotificationNames& names, bool co);
    bool unrestorableCheck(const std::string& key, TeskUI* c);
    bool afterChangeCheck(const std::string& key, TeskUI* c, NotificationNames& names);
    void applyConditions(const std::string& key, TeskUI* c, NotificationNames& names);
    void cooperateWithTable(TeskUI& c, NotificationNames& names, bool noinit);
    std::optional<ConflictInfo> conflictInfoOf(const TeskUI& c, const std::string& value) const;
    bool enterCascade(const std::string& key);
    // Reads "engine.cascade-depth-limit": at each outermost change, and once for a whole
    // collective change, whose cascades all run under the same setting.
    void readCascadeLimit();
    [[gnu::noinline]] void stopCascade(const std::string& key);
    // Posts "ValueChangFinished_" + key; kept out of the pipeline's frame, which stays
    // on the stack for every level of a cascade.
    [[gnu::noinline]] void postFinished(const std::string& key);
    void leaveCascade();
    void applyRestore(const ConflictInfo& info, NotificationNames& names);
    void postNames(const NotificationNames& names);
    std::string valueText(const TeskUI* control, long kind, const std::string& threshold) const;
    std::string conflictLines(const ConflictInfo& info) const;
    std::string restoreLines(const ConflictInfo& info) const;
    const std::vector<TeskUI::Ptr>* controlsOf(const std::string& key) const;
    const Dict& stringsTable() const;

    ControlsByKeyword mainKeywordAndControls;
    // The arrays of mainKeywordAndControls by main keyword, for the engine's look-ups
    // (keywords stay in the registry once added, and its arrays never move).
    StringKeyTable<std::vector<TeskUI::Ptr>*> controlsIndex_;
    std::vector<std::string> order_;
    std::map<std::string, Dict> backups;
    std::optional<std::string> pdeResourcePath_;
    bool isCollectiveChange_ = false;
    std::shared_ptr<const NetworkDataState> networkData_;
    std::vector<std::string> coObserved_;
    int coObserver_ = 0;  // its address observes the co-keywords

    // The cascade in progress: keys of the nested pipeline runs, and whether it was
    // stopped at the depth limit.
    std::vector<const std::string*> cascade_;
    bool cascadeStopped_ = false;
    long cascadeLimit_ = kDefaultCascadeDepthLimit;

    mutable std::optional<Dict> strings_;
};

}  // namespace halden
