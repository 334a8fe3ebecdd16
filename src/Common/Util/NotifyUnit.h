// NotifyUnit: the one channel through which controls, the constraint engine, the option
// panes and the window helpers announce changes. Every name passes through
// keyNameWithName(), posts carry no sender (notyfyObject() is null) and observers register
// without a sender filter, so an observer of a name hears every post of that name in the
// process. Option changes are posted under their PPD main keyword.
//
// Delivery is the notification centre's: synchronous and re-entrant. A handler may post
// (the nested post is delivered before the outer one continues), add observers (they
// hear the next post) or remove observers (a removed observer is not called again, not
// even later in the post that is being delivered).
#pragma once

#include <string>

#include "platform/NotificationCenter.h"
#include "platform/Value.h"

namespace halden {

class NotifyUnit {
public:
    using Handler = NotificationCenter::Handler;

    // Registers handler of observer for name, with no sender filter (an empty name hears
    // every post). A null observer or handler registers nothing.
    static void addObserverSelectorName(const void* observer, Handler handler, const std::string& name);
    // The same, hearing only posts from object (null: any sender).
    static void addObserverSelectorNameObject(const void* observer, Handler handler, const std::string& name,
                                              const void* object);
    // Removes observer's registrations for name (an empty name: for every name, as the
    // centre reads it).
    static void removeObserverName(const void* observer, const std::string& name);
    // Removes every registration of observer.
    static void removeObserver(const void* observer);

    static void postNotificationName(const std::string& name);
    static void postNotificationNameUserInfo(const std::string& name, const Dict& userInfo);
    static void postNotificationNameObject(const std::string& name, const void* object);
    static void postNotificationNameObjectUserInfo(const std::string& name, const void* object, const Dict& userInfo);
    // The centre's delivery options have no effect in this system; they are accepted and
    // ignored, and the post is delivered like any other.
    static void postNotificationNameUserInfoOptions(const std::string& name, const Dict& userInfo, unsigned options);

    // The notification name for name: the name's own text.
    static std::string keyNameWithName(const std::string& name);
    // The process-wide centre.
    static NotificationCenter& notyfyInstance();
    // The sender of every post: none.
    static const void* notyfyObject();
};

}  // namespace halden
