#include "platform/NotificationCenter.h"

#include <algorithm>

namespace halden {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, Handler handler, const std::string& name,
                                     const void* object) {
    if (!observer || !handler) return;
    byName_[name].push_back(
        std::make_shared<Entry>(Entry{observer, std::move(handler), name, object, nextSequence_++}));
    ++perObserver_[observer];
    ++count_;
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    auto counted = perObserver_.find(observer);
    if (counted == perObserver_.end()) return;
    auto removeFrom = [&](List& list) {
        std::erase_if(list, [&](const std::shared_ptr<Entry>& e) {
            if (e->observer != observer) return false;
            e->removed = true;
            --count_;
            --counted->second;
            return true;
        });
    };
    if (name.empty()) {
        for (auto& [n, list] : byName_) removeFrom(list);
    } else if (auto it = byName_.find(name); it != byName_.end()) {
        removeFrom(it->second);
    }
    if (counted->second == 0) perObserver_.erase(counted);
}

void NotificationCenter::removeObserver(const void* observer) { removeObserver(observer, std::string()); }

void NotificationCenter::post(const Notification& note) {
    // Deliver over a snapshot in registration order, so handlers may change the
    // registrations freely while the post runs.
    List targets;
    auto collect = [&](const std::string& key) {
        auto it = byName_.find(key);
        if (it == byName_.end()) return;
        for (auto& e : it->second) {
            if (!e->object || e->object == note.object) targets.push_back(e);
        }
    };
    collect(note.name);
    if (!note.name.empty()) {
        std::size_t named = targets.size();
        collect(std::string());
        if (targets.size() != named) {
            std::inplace_merge(targets.begin(), targets.begin() + static_cast<std::ptrdiff_t>(named), targets.end(),
                               [](auto& a, auto& b) { return a->sequence < b->sequence; });
        }
    }
    for (auto& e : targets) {
        if (!e->removed) e->handler(note);
    }
}

void NotificationCenter::post(const std::string& name, const void* object, Dict userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const { return count_; }

}  // namespace halden
