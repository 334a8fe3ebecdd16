/*
 * Keeps one queue of deferred actions and one map of sources, and works through them a turn at a
 * time on the thread that calls runOnce(). runUntil() and drain() are loops around runOnce(), so
 * its rules on order and nesting hold for them too. Nothing here locks, so callers must keep to
 * one thread.
 */
#include "platform/RunLoop.h"

#include <algorithm>
#include <thread>

namespace halden {

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

void RunLoop::perform(Action action, std::vector<std::string> modes) {
    if (!action) return;
    if (modes.empty()) modes.push_back(kDefaultMode);
    queue_.push_back(Deferred{std::move(action), std::move(modes)});
}

bool RunLoop::runOnce(const std::string& mode, std::chrono::milliseconds maxWait) {
    // An action may itself run a turn in another mode; restoring the saved mode keeps the outer
    // turn's mode right afterwards.
    std::string outer = currentMode_;
    currentMode_ = mode;
    // Take this turn's actions first: whatever they queue waits for the next turn.
    std::vector<Action> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (std::find(it->modes.begin(), it->modes.end(), mode) != it->modes.end()) {
            due.push_back(std::move(it->action));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& action : due) action();
    auto wait = due.empty() ? maxWait : std::chrono::milliseconds(0);
    auto sources = sources_;  // a source may remove itself
    for (auto& [id, source] : sources) {
        // The copy still holds a source that an earlier one removed this turn, so look its id up
        // first.
        if (sources_.count(id)) source(wait);
    }
    // With no source to block in, sleeping here keeps runUntil() from spinning.
    if (sources.empty() && due.empty() && wait.count() > 0) std::this_thread::sleep_for(wait);
    currentMode_ = outer;
    return !due.empty();
}

bool RunLoop::runUntil(const std::string& mode, const std::function<bool()>& done,
                       std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    while (!done()) {
        auto now = steady_clock::now();
        if (now >= deadline) return done();
        auto left = duration_cast<milliseconds>(deadline - now);
        // The cap makes done() get checked again soon: with 120 ms left, idle waits are about 50,
        // 50 and 20 ms.
        runOnce(mode, std::min(left, milliseconds(50)));
    }
    return true;
}

void RunLoop::drain(const std::string& mode, int maxTurns) {
    for (int i = 0; i < maxTurns && pendingCount(mode) > 0; ++i) runOnce(mode);
}

int RunLoop::addSource(Source source) {
    int id = nextSource_++;
    sources_[id] = std::move(source);
    return id;
}

void RunLoop::removeSource(int id) { sources_.erase(id); }

std::size_t RunLoop::pendingCount(const std::string& mode) const {
    return static_cast<std::size_t>(std::count_if(queue_.begin(), queue_.end(), [&](const Deferred& d) {
        return std::find(d.modes.begin(), d.modes.end(), mode) != d.modes.end();
    }));
}

}  // namespace halden
