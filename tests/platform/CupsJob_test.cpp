// Which job options can reach the printer as they were stored, and queue names.
#include <gtest/gtest.h>

#include <string>

#include "platform/CupsJob.h"

namespace {

using namespace halden;

// An option is judged together with those before it. For QVInputSlot, A and qvinputslot, the
// question is about index 2, and the clash is with index 0, past an unrelated option in between.
TEST(CupsJob, OptionsThatCannotTravelAreNamedWithTheReason) {
    struct Case {
        const char* name;
        JobOptions options;  // the last one is checked
        const char* why;     // a part of the reason; "" when it can travel
    };
    // Exactly at the limit, so this text may travel, while the same text plus one byte is refused.
    const std::string longest(kMaxJobOptionValueBytes, 'x');
    const Case cases[] = {
        {"texts CUPS would retype travel as text",
         {{"orvnet.print.PrintSettingsTicket.SecPrint", "True"}, {"Y", "False"}, {"Z", "1-5"}, {"W", "a}{b"}},
         ""},
        {"a value read as a collection", {{"X", "{a=b}"}}, "as a collection"},
        {"a value of the longest size", {{"X", longest}}, ""},
        {"an empty value", {{"X", ""}}, ""},
        {"a value one byte too long", {{"X", longest + "y"}}, "32768 bytes"},
        {"a name the scheduler drops", {{"Job-Sheets-Custom", "x"}}, "\"job-\""},
        {"a name differing in case only", {{"QVInputSlot", "Tray1"}, {"A", "1"}, {"qvinputslot", "Tray1"}},
         "\"QVInputSlot\" only in case"},
        {"a name twice with two values", {{"QVInputSlot", "Tray1"}, {"QVInputSlot", "Tray2"}},
         "twice, as \"Tray1\" and as \"Tray2\""},
        {"a space in the name", {{"a b", "1"}}, "its name holds"},
        {"an equals sign in the name", {{"a=b", "1"}}, "its name holds"},
        {"no name", {{"", "1"}}, "without a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs at least one option, because size() - 1 would wrap to a huge index for
        // an empty list.
        auto why = whyOptionCannotTravel(c.options, c.options.size() - 1);
        if (!*c.why) {
            // The reason is streamed only when the check fails, which is just when there is one to
            // dereference.
            EXPECT_EQ(why, std::nullopt) << *why;
            continue;
        }
        ASSERT_TRUE(why.has_value());
        EXPECT_NE(why->find(c.why), std::string::npos) << *why;
    }
}

// Two options are unfit here: job-priority by the start of its name, and B by its 40000 bytes,
// over the limit of 32768. The earlier one in the list is reported, and submitJob has to name the
// same one in its error.
TEST(CupsJob, TheFirstRefusedOptionIsReportedAndNothingIsSent) {
    JobOptions options = {{"A", "1"}, {"job-priority", "99"}, {"B", std::string(40000, 'b')}};
    auto refused = firstRefusedOption(options);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->name, "job-priority");
    EXPECT_EQ(firstRefusedOption({{"A", "1"}, {"B", "2"}}), std::nullopt);

    // Refused before any connection: no scheduler is needed to answer this.
    JobSubmission job = submitJob("Q", "/dev/null", "t", "", options, std::nullopt, true);
    EXPECT_EQ(job.jobId, 0);
    EXPECT_NE(job.error.find("job-priority"), std::string::npos) << job.error;
}

// In a URI a slash, a question mark or a hash ends or splits the path, so a queue name holding one
// would address something else. An @ is allowed. The refused names also go straight to submitJob,
// where a job id of 0 means that no job was made.
TEST(CupsJob, QueueNamesThatWouldChangeTheRequestAreRefused) {
    for (const char* name : {"Q", "Halden_2", "halden-sample@x"}) EXPECT_TRUE(isCupsQueueName(name)) << name;
    for (const char* name : {"", "a/b", "../admin", "a b", "a?b", "a#b", "a\\b", "a\"b"}) {
        EXPECT_FALSE(isCupsQueueName(name)) << name;
        EXPECT_EQ(submitJob(name, "/dev/null", "t", "", {}, std::nullopt, true).jobId, 0) << name;
    }
}

}  // namespace
