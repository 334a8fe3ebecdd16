/*
 * Keeps registrations in per-name lists and calls the matching handlers synchronously. A post
 * collects plain pointers from the list of its name and from the list under the empty name, puts
 * them in order of sequence number and then runs the handlers. Removal takes an entry out of its
 * list at once, but marks it removed and parks it in retired_ while a post is running, so those
 * pointers stay valid.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <array>

namespace halden {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, Handler handler, const std::string& name,
                                     const void* object) {
    if (!observer || !handler) return;
    byName_[name].push_back(
        std::make_shared<Entry>(Entry{object, nextSequence_++, false, std::move(handler), observer}));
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
            // A post in progress may hold this entry by plain pointer, or be inside its handler;
            // without this reference the erase would destroy it.
            if (delivering_) retired_.push_back(e);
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
    // Erased only after the lists are walked, since removeFrom counts down through this iterator.
    if (counted->second == 0) perObserver_.erase(counted);
}

void NotificationCenter::removeObserver(const void* observer) { removeObserver(observer, std::string()); }

namespace {

// The observers one post delivers to, held inline for the usual few.
template <typename T>
class Targets {
public:
    void push_back(T e) {
        if (size_ < inline_.size()) {
            inline_[size_++] = e;
            return;
        }
        // The fifth element first copies the four inline ones to the vector, so begin() to end()
        // stays one contiguous run; later ones just append.
        if (more_.empty()) more_.assign(inline_.begin(), inline_.end());
        more_.push_back(e);
        ++size_;
    }
    T* begin() { return more_.empty() ? inline_.data() : more_.data(); }
    T* end() { return begin() + size_; }
    std::size_t size() const { return size_; }

private:
    std::array<T, 4> inline_{};
    std::vector<T> more_;
    std::size_t size_ = 0;
};

// Merges two runs of entries into registration order; kept out of the frame of a post,
// which stays on the stack while its handlers run.
template <typename Entry>
[[gnu::noinline]] void mergeInSequence(Entry** first, Entry** middle, Entry** last) {
    // Each run is already in sequence order: named 0, 3 and catch-all 1 merge to 0, 1, 3.
    std::inplace_merge(first, middle, last, [](const Entry* a, const Entry* b) { return a->sequence < b->sequence; });
}

}  // namespace

bool NotificationCenter::hears(const std::string& name) const {
    auto heard = [&](const std::string& key) {
        auto it = byName_.find(key);
        return it != byName_.end() && !it->second.empty();
    };
    return heard(name) || (!name.empty() && heard(std::string()));
}

void NotificationCenter::post(const Notification& note) {
    // Deliver over a snapshot in registration order, so handlers may change the
    // registrations freely while the post runs; what they remove stays alive until the
    // outermost post ends.
    Targets<Entry*> targets;
    auto collect = [&](const std::string& key) {
        auto it = byName_.find(key);
        if (it == byName_.end()) return;
        for (auto& e : it->second) {
            if (!e->object || e->object == note.object) targets.push_back(e.get());
        }
    };
    collect(note.name);
    // With an empty name the first collect already took the catch-all list; a second would deliver
    // twice.
    if (!note.name.empty()) {
        std::size_t named = targets.size();
        collect(std::string());
        if (targets.size() != named) mergeInSequence(targets.begin(), targets.begin() + named, targets.end());
    }
    if (targets.size() == 0) return;
    struct Delivering {
        NotificationCenter* center;
        explicit Delivering(NotificationCenter* c) : center(c) { ++center->delivering_; }
        ~Delivering() {
            // Only the outermost post empties retired_: a nested one takes the depth from 2 to 1,
            // and the outer snapshot still needs its entries.
            if (--center->delivering_ == 0) center->retired_.clear();
        }
    } delivering(this);
    for (Entry* e : targets) {
        // Read just before each call, so an observer removed by an earlier handler of this post is
        // not called.
        if (!e->removed) e->handler(note);
    }
}

void NotificationCenter::post(const std::string& name, const void* object) {
    if (hears(name)) post(Notification{name, object, {}});
}

void NotificationCenter::post(const std::string& name, const void* object, const Dict& userInfo) {
    if (hears(name)) post(Notification{name, object, userInfo});
}

std::size_t NotificationCenter::observerCount() const { return count_; }

}  // namespace halden
