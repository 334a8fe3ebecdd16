// RunLoop: the main thread's loop of turns.
//
// Each turn runs the deferred actions queued for the loop's current mode (actions queued
// during a turn wait for the next one) and then polls the sources (the HTTP transport
// registers one while an exchange runs). Modal runs run the loop in the modal-panel mode,
// so actions deferred to that mode run while a dialog is up.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace halden {

class RunLoop {
public:
    static inline const std::string kDefaultMode = "default";
    static inline const std::string kModalPanelMode = "modal-panel";

    using Action = std::function<void()>;
    // A source is polled once a turn; it may block up to the given time waiting for work.
    using Source = std::function<void(std::chrono::milliseconds maxWait)>;

    static RunLoop& main();

    // Queues action to run on a later turn in any of the modes.
    void perform(Action action, std::vector<std::string> modes = {kDefaultMode});
    // Runs one turn in mode; answers whether a deferred action ran. maxWait bounds how
    // long the sources may block when no action is pending.
    bool runOnce(const std::string& mode, std::chrono::milliseconds maxWait = std::chrono::milliseconds(0));
    // Runs turns in mode until done() answers true or the deadline passes; answers done().
    bool runUntil(const std::string& mode, const std::function<bool()>& done,
                  std::chrono::steady_clock::time_point deadline);
    // Runs every pending action of mode, including ones they queue, up to a bound of turns.
    void drain(const std::string& mode, int maxTurns = 100);

    int addSource(Source source);
    void removeSource(int id);

    // The mode of the turn being run ("" between turns).
    const std::string& currentMode() const { return currentMode_; }
    std::size_t pendingCount(const std::string& mode) const;

private:
    struct Deferred {
        Action action;
        std::vector<std::string> modes;
    };
    std::deque<Deferred> queue_;
    std::map<int, Source> sources_;
    int nextSource_ = 1;
    std::string currentMode_;
};

}  // namespace halden
