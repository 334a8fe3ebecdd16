// `halden print` and `halden panel --printer` against a real, private CUPS scheduler
// (scripts/cups-scheduler) with a queue on the built bundle's sample PPD and the recording
// backend halden-recorder: every PPD choice and every settings key of a job with many
// changes arrives at the backend unchanged, in the filters' option string and as the
// choices marked on the queue's PPD; settings that cannot travel are refused before
// anything is sent. Each test starts its own scheduler (support/PrivateScheduler.h).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "support/CliRun.h"
#include "support/PrivateScheduler.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using halden::test::CliRun;
using halden::test::runProgram;
using json = nlohmann::ordered_json;

const std::string& kQueue = halden::test::kSchedulerQueue;
using halden::test::kSamplePpd;
using halden::test::Record;

// A file in a private folder, removed with the object.
class TempFile {
public:
    // The name joins the process id with a counter, so test programs running side by side and
    // several files within one test do not collide.
    explicit TempFile(const std::string& contents) {
        static int counter = 0;
        path_ = (fs::temp_directory_path() /
                 ("halden-print-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                    .string();
        // The stream is a temporary and closes at the end of this statement, so the contents are
        // on disk before any command reads the file.
        std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TempFile() { fs::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string kTicket = "orvnet.print.PrintSettingsTicket.";

TEST(CmdPrint, EveryChoiceAndSettingArrivesUnchangedAndWhatCannotTravelIsRefused) {
    START_SCHEDULER(scheduler);
    TempFile document("%!PS\nshowpage\n");
    // Shared start of every print command in this test. It ends with a space because each use
    // appends its own --settings directly.
    const std::string print = "print '" + document.path() + "' --printer " + kQueue +
                              " --format application/vnd.cups-raw --title report ";

    // Refused before anything reaches the scheduler: the accepted job below is its first.
    struct Refusal {
        const char* name;
        std::string settings;
        std::string message;
    };
    // Each case breaks one rule of the transport: a value that begins with a brace, and two names
    // that are equal apart from case. For the pair the message names the second key, MEMO, and
    // points back to Memo.
    const Refusal refusals[] = {
        {"a value read as a collection", R"({")" + kTicket + R"(Memo": "{draft}"})",
         "the setting " + kTicket + "Memo: the printer reads a value beginning with \"{\""},
        {"names differing only in case", R"({")" + kTicket + R"(Memo": "a", ")" + kTicket + R"(MEMO": "b"})",
         "the setting " + kTicket + "MEMO: its name differs from \"" + kTicket + "Memo\" only in case"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        TempFile job(R"({"settings": )" + r.settings + "}");
        CliRun run = scheduler.halden(print + "--settings '" + job.path() + "'");
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        // The message has to tell the user that no part of the job went out; the job number
        // checked further down confirms it from the scheduler's side.
        EXPECT_NE(run.err.find("nothing was sent"), std::string::npos) << run.err;
    }

    // Settings in the panel's stored form whose text CUPS would otherwise rewrite, and a
    // choice the job brings, beside many changes made on the panel.
    const json settings = {{kTicket + "JobName", "Quarterly report%x2C draft %x27B%x27"},
                           {kTicket + "Memo", "two  spaces, \"quotes\", a \\ and 日本語"},
                           {kTicket + "Flag", "True"},
                           {kTicket + "Other", "False"},
                           {kTicket + "Range", "1-5"},
                           {kTicket + "Number", "007"},
                           {kTicket + "Empty", ""},
                           {kTicket + "Long", std::string(32767, 'x')}};
    // The choice and the settings travel in one job file, so the run below merges three sources:
    // the PPD's defaults, this job and the --set changes.
    TempFile job(json({{"ppd", {{"QVMediaType", "Transparency"}}}, {"settings", settings}}).dump());
    // Punch_PunchHoles=LeftHoles2 is one control that sets two PPD options; the map further down
    // expects Punch=Left and PunchHoles=Holes2.
    CliRun run = scheduler.halden(print + "--settings '" + job.path() +
                                  "' --set DuplexMode=DuplexNoTumble --set OutputTray=D3finishertray"
                                  " --set Punch_PunchHoles=LeftHoles2 --set ColorMode=Mono --set OffsetMode=Job");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json out = json::parse(run.out);
    // A new scheduler counts its jobs from 1. Had one of the two refused jobs been submitted after
    // all, this one would have number 2 or higher.
    ASSERT_EQ(out["job"], 1) << run.out;
    EXPECT_EQ(out["printer"], kQueue);
    // The reported options must equal the stored text exactly: 007 may not become 7, the double
    // space in Memo must remain, and the empty value must stay an empty string.
    for (const auto& [key, value] : settings.items()) EXPECT_EQ(out["options"][key], value) << key;
    for (const auto& [option, choice] : std::map<std::string, std::string>{
             {"DuplexMode", "DuplexNoTumble"}, {"OutputTray", "D3finishertray"}, {"Punch", "Left"}, {"PunchHoles", "Holes2"},
             {"QVMediaType", "Transparency"}, {"ColorMode", "Mono"}, {"OffsetMode", "Job"}}) {
        EXPECT_EQ(out["options"][option], choice) << option;
    }

    // Without a record there is nothing to compare, so the test stops here and shows the
    // scheduler's log, where the cause is to be found.
    std::optional<Record> record = scheduler.job(1);
    ASSERT_TRUE(record) << "the backend never finished the job\n" << scheduler.log();
    // First direction: whatever the command says it sent must be in the option string the backend
    // received.
    for (const auto& [name, value] : out["options"].items()) {
        if (value.is_null()) continue;  // a password: sent, never printed
        EXPECT_EQ(record->parsed[name], value.get<std::string>()) << name << " in " << record->options.substr(0, 2000);
        // Ticket settings are no PPD options and have no mark, so they are compared in the option
        // string only. Asking count() first also keeps the lookup from adding an entry to marks,
        // which is walked below.
        if (record->marks.count(name)) {
            EXPECT_EQ(record->marks[name], value.get<std::string>()) << "the mark of " << name;
        }
    }
    // Opposite direction: an option marked on the queue's PPD must be among the options sent, so a
    // choice the command left out does not go unnoticed. Options with no marked choice are passed
    // over.
    for (const auto& [option, choice] : record->marks) {
        if (!choice.empty()) {
            EXPECT_TRUE(out["options"].contains(option)) << option << " did not travel";
        }
    }
}

TEST(CmdPrint, ThePanelOnAQueueIsThePanelOnItsPpdAndPrintsAFavourite) {
    START_SCHEDULER(scheduler);
    const std::string changes = " --set DuplexMode=DuplexTumble --set StapleMode_StapleMechanism=Saddle";
    CliRun onQueue = scheduler.halden("panel --printer " + kQueue + changes);
    CliRun onFile = scheduler.halden("panel --ppd '" + kSamplePpd + "'" + changes);
    ASSERT_EQ(onQueue.exitCode, 0) << onQueue.err;
    // The queue was set up with the same sample PPD, so the two outputs must match byte for byte,
    // including the alerts and conflicts the changes cause.
    EXPECT_EQ(onQueue.out, onFile.out);

    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        std::string message;
    };
    TempFile document("text\n");
    // Exit code 2 again means a wrong combination of arguments and 1 an input that cannot be used.
    // The name ../admin is rejected as a name, with a message different from that for a
    // well-formed queue name the scheduler does not know.
    const Case cases[] = {
        {"a queue the scheduler lacks", "panel --printer NoSuchQueue", 1, "--printer NoSuchQueue: the print server has no such queue"},
        {"a queue name that would change the request", "panel --printer ../admin", 1, "--printer ../admin: no queue name"},
        {"--printer and --ppd together", "panel --printer " + kQueue + " --ppd '" + kSamplePpd + "'", 2, "excludes"},
        {"print without a queue", "print '" + document.path() + "'", 2, "--printer"},
        {"print of a file that is not there", "print /nonexistent/doc.ps --printer " + kQueue, 1, "/nonexistent/doc.ps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun run = scheduler.halden(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }

    // A favourite of two-sided tumble and black and white, chosen in the pop-up, printed.
    halden::test::ScratchDir preferences("halden-print-favorite");
    // Points the configuration folder into the scratch folder, so the favourites of the user
    // running the tests are neither read nor changed.
    const std::string config = "XDG_CONFIG_HOME='" + (preferences.path() / "config").string() + "'";
    // The file's name without its extension, Proof, is what --favorite takes below.
    const fs::path favorite = preferences.path() / "config/ORVANE/Halden/Controller/favorite/Proof.pfj";
    fs::create_directories(favorite.parent_path());
    // Written through the program itself, so the test does not depend on the file format.
    // PR_DUPLEX 2 must come out as DuplexTumble and CL_COLMD 2 as Mono in the marks checked at the
    // end.
    ASSERT_EQ(halden::test::runHalden("favorite write '" + favorite.string() + "'", config,
                                      R"({"PR_DUPLEX": "2", "CL_COLMD": "2"})")
                  .exitCode,
              0);
    // Needs the same config prefix as the write above, or the favourite would be looked for in
    // another folder.
    CliRun printed = scheduler.halden("print '" + document.path() + "' --printer " + kQueue +
                                          " --format application/vnd.cups-raw --favorite Proof", config);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    // The job number is read from the command's output, so it need not change when a case above
    // starts to print.
    std::optional<Record> record = scheduler.job(json::parse(printed.out)["job"].get<int>());
    ASSERT_TRUE(record) << scheduler.log();
    EXPECT_EQ(record->marks["DuplexMode"], "DuplexTumble");
    EXPECT_EQ(record->marks["ColorMode"], "Mono");

    // Run without the scheduler object, whose server setting would get in the way. CUPS takes a
    // CUPS_SERVER value that begins with a slash as the path of a local socket, and this one does
    // not exist.
    CliRun gone = halden::test::runHalden("panel --printer " + kQueue, "CUPS_SERVER=/nonexistent/cupsd.sock");
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_NE(gone.err.find("the print server /nonexistent/cupsd.sock cannot be reached"), std::string::npos) << gone.err;
}

}  // namespace
