/*
 * Forwards registrations and posts to the process-wide notification centre. The shorter overloads
 * fill in the null sender and an empty dictionary and end in one registering and one posting
 * method, so a change to either reaches all of its callers. No state is kept here; registrations
 * live in the centre until they are removed.
 */
#include "Common/Util/NotifyUnit.h"

namespace halden {

void NotifyUnit::addObserverSelectorName(const void* observer, Handler handler, const std::string& name) {
    addObserverSelectorNameObject(observer, std::move(handler), name, notyfyObject());
}

void NotifyUnit::addObserverSelectorNameObject(const void* observer, Handler handler, const std::string& name,
                                               const void* object) {
    if (!observer || !handler) return;
    notyfyInstance().addObserver(observer, std::move(handler), keyNameWithName(name), object);
}

// Maps the name just as registration does; with a different mapping the removal would miss the
// entry.
void NotifyUnit::removeObserverName(const void* observer, const std::string& name) {
    notyfyInstance().removeObserver(observer, keyNameWithName(name));
}

void NotifyUnit::removeObserver(const void* observer) { notyfyInstance().removeObserver(observer); }

void NotifyUnit::postNotificationName(const std::string& name) {
    postNotificationNameObjectUserInfo(name, notyfyObject(), {});
}

void NotifyUnit::postNotificationNameUserInfo(const std::string& name, const Dict& userInfo) {
    postNotificationNameObjectUserInfo(name, notyfyObject(), userInfo);
}

void NotifyUnit::postNotificationNameObject(const std::string& name, const void* object) {
    postNotificationNameObjectUserInfo(name, object, {});
}

void NotifyUnit::postNotificationNameObjectUserInfo(const std::string& name, const void* object,
                                                    const Dict& userInfo) {
    // keyNameWithName() is the name itself: a post goes under it without a copy.
    notyfyInstance().post(name, object, userInfo);
}

void NotifyUnit::postNotificationNameUserInfoOptions(const std::string& name, const Dict& userInfo,
                                                     unsigned options) {
    (void)options;
    postNotificationNameObjectUserInfo(name, notyfyObject(), userInfo);
}

// Registration and removal call this but posting does not, so it must stay the identity unless the
// posting method is changed to call it too; otherwise observers would wait under names that are
// never posted.
std::string NotifyUnit::keyNameWithName(const std::string& name) { return name; }

NotificationCenter& NotifyUnit::notyfyInstance() { return NotificationCenter::defaultCenter(); }

const void* NotifyUnit::notyfyObject() { return nullptr; }

}  // namespace halden
