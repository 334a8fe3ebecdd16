// TeskMgr: the change pipeline and its steps, and changes from outside.
//
// A change of key runs: the unrestorable check (undo after "OK"), the after-change check
// (resolve after "Yes", undo after "No"), conditions, hiding, cooperation, acceptance of
// the value; then every touched keyword is posted, which re-enters this pipeline for it,
// and last "ValueChangFinished_" + key. The recursion ends at controls whose value did
// not change. A description whose rules force each other round a loop with changing
// values would never end: nested runs are counted and the cascade is stopped at the
// depth limit, logged once with the keywords involved.
#include <algorithm>

#include "Common/Util/NotifyUnit.h"
#include "controls/RulePattern.h"
#include "controls/TeskMgr.h"
#include "platform/Format.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"
#include "platform/UserInfo.h"
#include "ui/Alert.h"

namespace halden {
namespace {

const std::string kAll(kRulePatternAll);
const std::string kCannotSetAtTheSameTime = "The following properties cannot be set at the same time.\r[%@]:[%@]\r";
const std::string kLine = "[%@]:[%@]\r";
const std::string kOwnLine = "\r[%@]:[%@]\r";

std::string format(const std::string& f, std::initializer_list<std::string> args) {
    std::vector<Value> values;
    for (const auto& a : args) values.emplace_back(a);
    return stringWithFormat(f, values);
}

}  // namespace

// --- Entry points ------------------------------------------------------------------------

void TeskMgr::validateMainKeyword(const Notification& note) {
    _validateMainKeywordOptionKeyword(note.name, teskRuleText(note.userInfo["Paramater"]));
}

void TeskMgr::covalidateMainKeyword(const Notification& note) {
    std::string key = note.name.find("CoPaperTypeD") != std::string::npos ? "PaperTypeD" : note.name;
    _validateMaincoKeywordOptionKeyword(key, teskRuleText(note.userInfo["Paramater"]));
}

void TeskMgr::_validateMainKeywordOptionKeyword(const std::string& key, const std::optional<std::string>& value) {
    runPipeline(key, value, false);
}

void TeskMgr::_validateMaincoKeywordOptionKeyword(const std::string& key, const std::optional<std::string>& value) {
    runPipeline(key, value, true);
}

// --- The cascade bound -------------------------------------------------------------------

bool TeskMgr::enterCascade(const std::string& key) {
    if (cascadeStopped_) return false;
    if (cascade_.empty() && !isCollectiveChange_) readCascadeLimit();
    if (static_cast<long>(cascade_.size()) >= cascadeLimit_) {
        stopCascade(key);
        return false;
    }
    cascade_.push_back(&key);  // the key outlives its run
    return true;
}

void TeskMgr::readCascadeLimit() {
    cascadeLimit_ = static_cast<long>(
        Settings::getNumber("engine.cascade-depth-limit", kDefaultCascadeDepthLimit, 1, kMaxCascadeDepthLimit));
}

void TeskMgr::stopCascade(const std::string& key) {
    cascadeStopped_ = true;
    std::vector<std::string> involved;
    for (const auto* k : cascade_) {
        if (std::find(involved.begin(), involved.end(), *k) == involved.end()) involved.push_back(*k);
    }
    std::string list;
    for (const auto& k : involved) list += (list.empty() ? "" : ", ") + k;
    SystemLog::logf("###Error: rule cascade stopped after %ld nested changes at %s; keywords involved: %s",
                    cascadeLimit_, key.c_str(), list.c_str());
}

void TeskMgr::leaveCascade() {
    cascade_.pop_back();
    if (cascade_.empty()) cascadeStopped_ = false;
}

// --- The pipeline ------------------------------------------------------------------------

void TeskMgr::runPipeline(const std::string& key, const std::optional<std::string>& value, bool co) {
    if (mainKeywordAndControls.empty()) return;
    if (!enterCascade(key)) return;
    struct Leave {
        TeskMgr* m;
        ~Leave() { m->leaveCascade(); }
    } leave{this};

    // Store and show the new value. The representative is looked up once and held for
    // the whole run, even should its panel take it out of the registry meanwhile.
    const auto* controls = controlsOf(key);
    TeskUI::Ptr c = controls ? controls->front() : nullptr;
    NotificationNames names;
    bool ok = true;
    if (c) {
        if (value) c->setStringValue(value);
        ok = checkAndApply(key, c.get(), names, co);
    }

    // Post the touched keywords, then the end of this change.
    postNames(names);
    if (ok) postFinished(key);
}

void TeskMgr::postFinished(const std::string& key) {
    static const Dict collective{{"isCollectiveChange", Value("True")}};
    static const Dict single{{"isCollectiveChange", Value("False")}};
    NotifyUnit::postNotificationNameUserInfo("ValueChangFinished_" + key, isCollectiveChange_ ? collective : single);
}

bool TeskMgr::checkAndApply(const std::string& key, TeskUI* c, NotificationNames& names, bool co) {
    // The conflict checks, then conditions, hiding and cooperation.
    if (!unrestorableCheck(key, c)) {
        applyConditions(key, c, names);
        return false;
    }
    bool ok = afterChangeCheck(key, c, names);
    applyConditions(key, c, names);
    if (!ok) return false;
    if (auto v = c->getStringValue()) {
        if (const auto* hide = c->ruleTables().hide.find(*v)) {
            for (const auto& [k, flag] : *hide) {
                if (const auto* controls = controlsOf(k)) {
                    for (const auto& o : *controls) o->setHidden(flag);
                }
                names.add(k);
            }
        }
    }
    cooperateWithTable(*c, names, co);
    updateOldValue(key);
    return true;
}

void TeskMgr::postNames(const NotificationNames& names) {
    for (const auto& name : names) NotifyUnit::postNotificationName(name);
}

// --- Message parts -----------------------------------------------------------------------

// The text of a control's value in a message: the threshold of a "__LESS__:" or
// "__GREATER__:" match, else the localised text of what the control shows.
std::string TeskMgr::valueText(const TeskUI* control, long kind, const std::string& threshold) const {
    if (kind == kConflictMatchLess) return format(localized("Less Than %@"), {threshold});
    if (kind == kConflictMatchGreater) return format(localized("More Than %@"), {threshold});
    if (!control) return "";
    auto text = control->getSelectedOptionText();
    return text ? localized(*text) : std::string();
}

std::string TeskMgr::conflictLines(const ConflictInfo& info) const {
    std::string out;
    for (const auto& k : info.conflictedKeyList) {
        auto o = firstControl(k);
        std::string name = o ? localized(o->mainKeywordText()) : k;
        auto kind = info.conflictedTypeOthersDict.find(k);
        auto threshold = info.conflictedValueOthersDict.find(k);
        out += format(localized(kLine),
                      {name, valueText(o.get(), kind == info.conflictedTypeOthersDict.end() ? 0 : kind->second,
                                       threshold == info.conflictedValueOthersDict.end() ? "" : threshold->second)});
    }
    return out;
}

std::string TeskMgr::restoreLines(const ConflictInfo& info) const {
    std::string out;
    for (const auto& k : info.restoreKeyList) {
        auto o = firstControl(k);
        std::string name = o ? localized(o->mainKeywordText()) : k;
        std::string text;
        if (o) {
            if (auto t = o->getOptionText(info.restoreDict.at(k))) text = localized(*t);
        }
        out += format(localized(kLine), {name, text});
    }
    return out;
}

// --- Conflicts that undo the change -----------------------------------------------------

bool TeskMgr::validateUnrestorableConflictNotificationNames(const std::string& key, NotificationNames&) {
    auto c = firstControl(key);
    return !c || unrestorableCheck(key, c.get());
}

bool TeskMgr::unrestorableCheck(const std::string& key, TeskUI* c) {
    auto v = c->getStringValue();
    if (!v) return true;
    std::optional<std::string> old = c->getOldValue();
    if (old && *old == *v) return false;
    if (!old) old = c->getDefault();

    // The first pattern whose node finds a conflict; the table's texts win.
    const RuleTables& tables = c->ruleTables();
    std::optional<ConflictInfo> info;
    for (const auto& row : tables.unrestorableConflict) {
        long kind = row.pattern.match(v);
        if (kind == kConflictMatchNone) continue;
        info = findUnrestorableConflictInfo(*row.node, kind, row.pattern.threshold);
        if (info) break;
    }
    if (!info) return true;
    if (tables.unrestorableTitle) info->title = tables.unrestorableTitle;
    if (tables.unrestorableMessage) info->message = tables.unrestorableMessage;

    // The message that tells of the conflict.
    std::string own = localized(c->mainKeywordText());
    std::string ownValue = valueText(c, info->conflictedTypeSelf, info->conflictedValueSelf);
    std::string message;
    if (info->title) {
        message = localized(*info->title) + format(localized(kOwnLine), {own, ownValue});
    } else {
        message = format(localized(kCannotSetAtTheSameTime), {own, ownValue});
    }
    message += conflictLines(*info);
    if (info->message) {
        message += "\r" + localized(*info->message);
    } else {
        std::string oldText;
        if (old) {
            if (auto t = c->getOptionText(*old)) oldText = localized(*t);
        }
        message += "\r" + localized("選択を無効にして、以下の設定に戻します。") + format(localized(kOwnLine), {own, oldText});
    }

    // Tell of the conflict, then undo the change.
    _alertDialogMessageButton1Button2(message, localized("OK"), std::nullopt);
    setStringValueValue(key, old);
    return false;
}

// --- Conflicts resolved by changing other settings --------------------------------------

bool TeskMgr::validateAfterChangeNotificationNames(const std::string& key, NotificationNames& names) {
    auto c = firstControl(key);
    return !c || afterChangeCheck(key, c.get(), names);
}

bool TeskMgr::afterChangeCheck(const std::string& key, TeskUI* c, NotificationNames& names) {
    auto v = c->getStringValue();
    if (!v) return true;
    std::optional<std::string> old = c->getOldValue();
    if (old && *old == *v) return false;

    // The user-ID control follows a "Login" choice; what it held comes back when the
    //    change is refused below.
    TeskUI::Ptr user;
    std::optional<std::string> typedUserId;
    if (*v == "Login") {
        user = firstControl("AuthJobUserId");
        if (user) {
            typedUserId = user->getStringValue();
            user->setStringValue(UserInfo::loginName().value_or(""));
        }
    }
    if (!old) old = c->getDefault();

    // The question for any change, else the conflict of this value.
    std::optional<ConflictInfo> info;
    std::string message;
    if (!isCollectiveChange_) {
        info = conflictInfoOf(*c, kAll);
        if (info) message = format(localized("Do you want to change the settings to the following in order to change [%@]?\r"),
                                   {localized(c->mainKeywordText())});
    }
    if (!info) {
        info = conflictInfoOf(*c, *v);
        if (!info) return true;
        message = format(localized(kCannotSetAtTheSameTime),
                         {localized(c->mainKeywordText()), valueText(c, info->conflictedTypeSelf, info->conflictedValueSelf)});
        message += conflictLines(*info);
        message += localized("\rDo you want to change to the following settings to enable the selection?\r");
    }
    message += restoreLines(*info);

    // Ask, then apply the answer.
    long answer = _alertDialogMessageButton1Button2(message, localized("Yes"), localized("No"));
    if (answer == ui::kAlertFirstButtonReturn) {
        applyRestore(*info, names);
        return true;
    }
    if (answer == ui::kAlertSecondButtonReturn) {
        setStringValueValue(key, old);
        if (user) user->setStringValue(typedUserId.value_or(""));
        return false;
    }
    return true;
}

void TeskMgr::applyRestore(const ConflictInfo& info, NotificationNames& names) {
    for (const auto& k : info.restoreKeyList) {
        setStringValueValue(k, info.restoreDict.at(k));
        auto o = firstControl(k);
        names.add(o ? o->mainKeyword() : k);
        cooperateNotificationNames(k, names);
    }
}

// --- Conditions -------------------------------------------------------------------------

void TeskMgr::conditionSettingNotificationNames(const std::string& key, NotificationNames& names) {
    if (auto c = firstControl(key)) applyConditions(key, c.get(), names);
}

void TeskMgr::applyConditions(const std::string& key, TeskUI* c, NotificationNames& names) {
    auto v = c->getStringValue();
    if (!v) return;

    const RuleTables& tables = c->ruleTables();
    // Logical sum: enabled while any control naming the target enables it.
    if (const auto* sum = tables.logicalSumCondition.find(*v)) {
        for (const auto& [k, on] : *sum) {
            if (const auto* controls = controlsOf(k)) {
                for (const auto& o : *controls) o->setEnabledPositivelyFrom(on, key);
            }
            names.add(k);
        }
    }

    // Conditions: each disables through its own keyword, so a target disabled by
    //    several comes back only when all allow it.
    const auto* rules = tables.condition.find(*v);
    if (!rules) return;
    bool spread = c->getSpreadValue();
    bool enabled = c->isEnabled();
    for (const auto& rule : *rules) {
        const auto* controls = controlsOf(rule.key);
        if (!controls) continue;
        for (const auto& o : *controls) {
            if (rule.form == ConditionRule::Form::Items) {
                if (enabled) {
                    o->setEnabledFrom(true, key);
                    o->setEnabledByDictionary(*rule.items.dict());
                } else {
                    o->setEnabledFrom(false, key);
                }
            } else if (rule.form == ConditionRule::Form::Flag) {
                if (!rule.flag) o->setEnabledFrom(false, key);
                else o->setEnabledFrom(spread ? true : enabled, key);
            }
        }
    }
    // The targets are announced only by an enabled control.
    if (enabled) {
        for (const auto& rule : *rules) names.add(rule.key);
    }
}

// --- Forced values ----------------------------------------------------------------------

void TeskMgr::cooperateNotificationNames(const std::string& key, NotificationNames& names) {
    if (auto c = firstControl(key)) cooperateWithTable(*c, names, false);
}

void TeskMgr::cooperatenoinitNotificationNames(const std::string& key, NotificationNames& names) {
    if (auto c = firstControl(key)) cooperateWithTable(*c, names, true);
}

void TeskMgr::cooperateWithTable(TeskUI& c, NotificationNames& names, bool noinit) {
    auto v = c.getStringValue();
    if (!v) return;
    const RuleTables& tables = c.ruleTables();
    const auto* forced = (noinit ? tables.cooperationNoInit : tables.cooperation).find(*v);
    if (!forced) return;
    for (const auto& [k, text] : *forced) {
        setStringValueValue(k, text);
        names.add(k);
    }
}

// --- Changes from outside ----------------------------------------------------------------

bool TeskMgr::validateBeforeChangeValueIfName(const std::string& key, const std::string& value,
                                              const std::optional<std::string>& name) {
    auto info = conflictInfoValue(key, value);
    if (!info) return true;
    std::string shown;
    if (name) {
        shown = localized(*name);
    } else if (auto c = firstControl(key)) {
        shown = localized(c->mainKeywordText());
    }
    std::string message = format(localized("When the following settings are made, %@ cannot be set.\r"), {shown});
    message += conflictLines(*info);
    message += localized("\rDo you want to change the settings to the following?\r");
    message += restoreLines(*info);
    long answer = _alertDialogMessageButton1Button2(message, localized("Yes"), localized("No"));
    if (answer != ui::kAlertFirstButtonReturn) return false;
    NotificationNames names;
    applyRestore(*info, names);
    postNames(names);
    return true;
}

std::optional<std::vector<std::string>> TeskMgr::setStringValueWithRestoreConfliction(const std::string& key,
                                                                                      const std::string& value) {
    if (mainKeywordAndControls.empty()) return std::nullopt;
    auto info = conflictInfoValue(key, value);
    std::optional<std::vector<std::string>> touched;
    if (info) {
        NotificationNames names;
        applyRestore(*info, names);
        touched = names.names();
    }
    setStringValueValue(key, value);
    return touched;
}

}  // namespace halden
