// NotificationCenter: the process-wide synchronous publish/subscribe centre.
//
// A post runs every matching observer before it returns, on the posting thread. Delivery
// is re-entrant: a handler may post, add or remove observers while a post is being
// delivered. A post delivers to the observers registered when it began, minus those
// removed meanwhile; observers added during a post hear the next post.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Value.h"

namespace halden {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, or null
    Dict userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    // Registers handler of observer for name (an empty name hears every post). With a
    // non-null object only posts from that sender reach it.
    void addObserver(const void* observer, Handler handler, const std::string& name,
                     const void* object = nullptr);
    // Removes observer's registrations for name (for every name when name is empty).
    void removeObserver(const void* observer, const std::string& name);
    void removeObserver(const void* observer);

    void post(const Notification& note);
    // The same; nothing is built for a name that nobody hears.
    void post(const std::string& name, const void* object = nullptr);
    void post(const std::string& name, const void* object, const Dict& userInfo);

    std::size_t observerCount() const;

private:
    // What a post reads of a registration comes first, within one cache line.
    struct Entry {
        const void* object;
        std::uint64_t sequence;
        bool removed = false;
        Handler handler;
        const void* observer;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    bool hears(const std::string& name) const;
    // Registrations by name (the empty name holds those that hear every post), each list
    // in registration order.
    std::unordered_map<std::string, List> byName_;
    // While a post is delivered, removed registrations wait here, so that the snapshots of
    // the posts in progress may hold them by plain pointer.
    int delivering_ = 0;
    List retired_;
    std::unordered_map<const void*, std::size_t> perObserver_;
    std::uint64_t nextSequence_ = 0;
    std::size_t count_ = 0;
};

}  // namespace halden
