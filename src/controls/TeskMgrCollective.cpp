// TeskMgr: the collective operations (many values applied at once) and backups.
#include <cstdio>
#include <ctime>

#include "controls/TeskMgr.h"

namespace halden {
namespace {

// Switches the collective-change flag on for its lifetime.
class Collective {
public:
    explicit Collective(bool& flag) : flag_(flag) { flag_ = true; }
    ~Collective() { flag_ = false; }
    Collective(const Collective&) = delete;
    Collective& operator=(const Collective&) = delete;

private:
    bool& flag_;
};

}  // namespace

void TeskMgr::setSettings(const Dict& settings) {
    Collective collective(isCollectiveChange_);
    readCascadeLimit();
    // Every value first, so each check sees the whole new set.
    for (const auto& [key, value] : settings) {
        if (auto text = teskRuleText(value)) setStringValueValue(key, *text);
    }
    // Then each key's rules, with dialogs but without the question for any change.
    for (const auto& [key, value] : settings) {
        if (value.isNone()) continue;
        _validateMainKeywordOptionKeyword(key, std::nullopt);
    }
}

void TeskMgr::setDefaults() {
    Collective collective(isCollectiveChange_);
    readCascadeLimit();
    // A copy: the notifications that setDefault posts may register more controls.
    auto registry = mainKeywordAndControls;
    for (const auto& key : std::vector<std::string>(order_)) {
        for (const auto& c : registry[key]) c->setDefault();
    }
}

std::string TeskMgr::backupSettings() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[128];
    std::snprintf(stamp, sizeof stamp, "%04ld-%02ld-%02ldT%02ld:%02ld:%02ld", long(local.tm_year + 1900),
                  long(local.tm_mon + 1), long(local.tm_mday), long(local.tm_hour), long(local.tm_min),
                  long(local.tm_sec));
    // A later backup within the same second gets its own stamp, so none replaces another.
    std::string unique = stamp;
    for (int n = 2; backups.count(unique); ++n) unique = std::string(stamp) + "." + std::to_string(n);
    backups[unique] = getAllValueDictionary();
    return unique;
}

void TeskMgr::restoreSettings(const std::string& stamp) {
    Collective collective(isCollectiveChange_);
    readCascadeLimit();
    auto it = backups.find(stamp);
    if (it == backups.end()) return;
    Dict backup = std::move(it->second);
    backups.erase(it);
    for (const auto& [key, value] : backup) {
        if (auto text = teskRuleText(value)) setStringValueValue(key, *text);
    }
}

}  // namespace halden
