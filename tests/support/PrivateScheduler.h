// A real, private CUPS scheduler for the print tests (scripts/cups-scheduler): a queue on
// the built bundle's sample PPD with the recording backend halden-recorder, in a folder of
// its own (no TCP port), stopped and removed with the object.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "support/CliRun.h"

namespace halden::test {

inline const std::string kSchedulerQueue = "HaldenSample";
inline const std::string kSamplePpd = std::string(HALDEN_BUNDLE) + "/Contents/Resources/Halden.ppd";

using Lines = std::map<std::string, std::string>;

// What the recording backend wrote for one job.
struct Record {
    std::string options;  // argv[5]
    Lines parsed;         // argv[5] read back by cupsParseOptions
    Lines marks;          // the queue PPD's choices once the filters marked the options
};

class PrivateScheduler {
public:
    PrivateScheduler();
    ~PrivateScheduler();
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    // Why cupsd cannot run on this machine at all ("" when it runs).
    const std::string& skipReason() const { return skip_; }
    // Why the scheduler did not start for any other reason ("" when it started).
    const std::string& failure() const { return failure_; }
    // Its address, for CUPS_SERVER.
    const std::string& server() const { return server_; }

    // `halden ARGUMENTS` on this scheduler.
    CliRun halden(const std::string& arguments, const std::string& environment = "") const;
    // The record of the job, once the backend finished it (at most 10 s).
    std::optional<Record> job(int id) const;
    // The scheduler's error log.
    std::string log() const;

private:
    std::string dir_;
    std::string server_;
    std::string skip_;
    std::string failure_;
};

}  // namespace halden::test

// Starts a scheduler named scheduler in a test; skips the test, with the reason, where cupsd
// cannot run.
#define START_SCHEDULER(scheduler)                                                \
    halden::test::PrivateScheduler scheduler;                                     \
    if (!scheduler.skipReason().empty()) GTEST_SKIP() << scheduler.skipReason(); \
    ASSERT_EQ(scheduler.failure(), "")
