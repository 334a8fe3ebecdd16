// `halden panel`: the main job on the sample bundle: its output read back unchanged,
// changes that raise a question answered yes and no, a PPD conflict left by changes,
// revert, and bad input with its exit codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/CliRun.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using halden::test::CliRun;
using json = nlohmann::ordered_json;
using Marks = std::vector<std::pair<std::string, std::string>>;

// A job file in a private folder, removed with the object.
class JobFile {
public:
    explicit JobFile(const std::string& contents) : path_(folder_.write("job.json", contents)) {}
    // Quoted for the shell that runs the command; the file exists only as long as this object,
    // which must therefore outlive the run.
    std::string argument() const { return "--settings '" + path_ + "'"; }

private:
    // Has to stay declared before path_: members are initialised in declaration order, and the
    // constructor writes the file through folder_ to obtain path_.
    halden::test::ScratchDir folder_{"halden-panel"};
    std::string path_;
};

CliRun runPanel(const std::string& arguments) {
    return halden::test::runHalden("panel " + arguments, "env -u LANGUAGE LC_ALL=C.UTF-8");
}

// Uses EXPECT because ASSERT cannot return from a function with a result. A failed run gives an
// empty object instead of a parse exception, so callers test for empty before they look at fields.
json parsed(const CliRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? json::parse(run.out) : json::object();
}

TEST(CmdPanel, ItsOutputReadBackIsReproducedExactly) {
    // Two changes away from the defaults, so the round trip below has something to lose.
    json first = parsed(runPanel("--set DuplexMode=DuplexNoTumble --set OutputTray=D3finishertray"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first["ppd"]["DuplexMode"], "DuplexNoTumble");
    // The leading space makes the match begin at a separate -o argument of the command line.
    EXPECT_NE(first["lp"].get<std::string>().find(" -o DuplexMode=DuplexNoTumble"), std::string::npos) << first["lp"];

    // The complete output serves as the job file, and the second run gets no --set, so the job
    // alone has to bring the changes back.
    JobFile job(first.dump());
    json again = parsed(runPanel(job.argument()));
    // Compared as text, not as JSON values: the ordered type keeps the keys as printed, so a
    // changed order of keys fails as well.
    EXPECT_EQ(again.dump(2), first.dump(2));
}

TEST(CmdPanel, PasswordsNeverReachTheOutput) {
    const std::string key = "orvnet.print.PrintSettingsTicket.SecPrintPassword";
    // A stored password with no encoder key in the environment: the key stays visible in the
    // settings as null, but the stored value must not come out.
    JobFile job(R"({"settings": {")" + key + R"(": "c2VjcmV0LXN0b3JlZA"}})");
    CliRun run = runPanel(job.argument());
    json out = parsed(run);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(out["settings"][key].is_null()) << out["settings"][key];
    // Searches the whole of stdout for just the first eight characters of the stored value, so a
    // shortened copy in another field would be found too.
    EXPECT_EQ(run.out.find("c2VjcmV0"), std::string::npos);
    // The lp command must not mention even the name of the password setting.
    EXPECT_EQ(out["lp"].get<std::string>().find("SecPrintPassword"), std::string::npos);

    // With the encoder's key the panel decodes the password; the summary shows that one
    // is set and never what it is.
    const std::string ticket = "orvnet.print.PrintSettingsTicket.";
    JobFile secure(R"({"settings": {")" + ticket + R"(SecPrint": "True", ")" + key +
                   R"(": "4Y26gY23s3xTIGFCRIN9bVsZPW9rGAS/SpPMhuKqJMoVI92G"}})");
    // The encoder key is passed in the environment of this one run, as 64 times the letter a; the
    // stored password above belongs to that key.
    CliRun summary = halden::test::runHalden("panel --summary " + secure.argument(),
                                             "env -u LANGUAGE LC_ALL=C.UTF-8 HALDEN_ENCODER_KEY=" + std::string(64, 'a'));
    ASSERT_FALSE(parsed(summary).empty());
    EXPECT_EQ(summary.out.find("Zq7Sec4t"), std::string::npos);
    // The closing quote in the search text ends the JSON string right after the mask, so nothing
    // can follow the eight asterisks.
    EXPECT_NE(summary.out.find("SecPrintPassword: ********\""), std::string::npos);
}

TEST(CmdPanel, ChangesAnsweredAndTheirConflicts) {
    struct Case {
        const char* name;
        std::string arguments;
        Marks marks;                // choices expected in "ppd"
        std::vector<long> answers;  // of the alerts, in order
        json conflicts;
    };
    // The order matters: the second change raises the question. Answering yes keeps Saddle and
    // sets Punch to None; answering no puts StapleMode back to None and leaves Punch at Left. The
    // control keyword Punch_PunchHoles takes a joined value, LeftHoles2, of which the PPD option
    // Punch shows Left.
    const std::string punchThenSaddle = "--set Punch_PunchHoles=LeftHoles2 --set StapleMode_StapleMechanism=Saddle";
    // In the expected answers 1000 stands for yes and 1001 for no. The Saddle with BifoldInside
    // case raises no alert, so both choices stay and the pair is reported in "conflicts" instead.
    const Case cases[] = {
        {"a question answered yes changes the other setting", punchThenSaddle + " --answer yes",
         {{"StapleMode", "Saddle"}, {"Punch", "None"}}, {1000}, json::array()},
        {"a question answered no undoes the change", punchThenSaddle + " --answer no",
         {{"StapleMode", "None"}, {"Punch", "Left"}}, {1001}, json::array()},
        {"choices the PPD forbids together are a conflict",
         "--set StapleMode_StapleMechanism=Saddle --set Fold=BifoldInside",
         {{"StapleMode", "Saddle"}, {"Fold", "BifoldInside"}},
         {},
         json::array({{{"option", "StapleMode"}, {"choice", "Saddle"}, {"with", "Fold"}, {"withChoice", "BifoldInside"}}})},
        {"revert leaves duplex off", "--set DuplexMode=DuplexNoTumble --revert", {{"DuplexMode", "None"}}, {},
         json::array()},
        {"a change inside Detailed Settings confirmed with OK", "--detailed --set DuplexMode=DuplexTumble",
         {{"DuplexMode", "DuplexTumble"}}, {}, json::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json out = parsed(runPanel(c.arguments));
        // parsed() has already reported the failure; going on would only add misleading mismatches
        // from an empty object.
        if (out.empty()) continue;
        for (const auto& [option, choice] : c.marks) EXPECT_EQ(out["ppd"][option], choice) << option;
        std::vector<long> answers;
        for (const auto& alert : out["alerts"]) answers.push_back(alert["answer"].get<long>());
        // The full list is compared, so a case with no expected answers also proves that no
        // question was raised.
        EXPECT_EQ(answers, c.answers) << out["alerts"].dump();
        EXPECT_EQ(out["conflicts"], c.conflicts);
    }
}

TEST(CmdPanel, BadInputIsOneLineAndItsExitCode) {
    struct Case {
        const char* name;
        std::string arguments;
        std::string job;  // written to a job file given with --settings when not empty
        int exitCode;
        std::string message;  // part of the one line on stderr
    };
    // Exit code 2 is for a malformed command line, such as a change without "=" or an unknown
    // answer. Code 1 is for arguments that are well formed but name something absent, not offered
    // or unreadable, whether on the command line or inside the job file.
    const Case cases[] = {
        {"a change without value", "--set QVMediaType", "", 2, "--set QVMediaType: a change is KEY=VALUE"},
        {"an unknown answer", "--answer maybe", "", 2, "--answer"},
        {"a PPD that is not there", "--ppd /nonexistent/none.ppd", "", 1, "/nonexistent/none.ppd"},
        {"a folder that is no bundle", "--bundle /tmp", "", 1, "/tmp"},
        {"a keyword no control has", "--set NoSuchKeyword=1", "", 1,
         "--set NoSuchKeyword=1: no control has this keyword"},
        {"a value the control does not offer", "--set DuplexMode=Sideways", "", 1,
         "--set DuplexMode=Sideways: not a value the control offers"},
        {"settings Detailed Settings refuses as incomplete", "--detailed --set SecPrint=True", "", 1,
         "--detailed: Detailed Settings did not accept the settings"},
        {"a job that is no JSON", "", "{\"ppd\": ", 1, "not a JSON object"},
        {"a job whose settings are a list", "", R"({"settings": []})", 1, "\"settings\" is no object"},
        {"a job with a nested settings value", "", R"({"settings": {"a": {"b": 1}}})", 1,
         "the value of \"a\" is no text"},
        {"a job choice the PPD lacks", "", R"({"ppd": {"QVMediaType": "Cardboard"}})", 1,
         "\"Cardboard\" is no choice of QVMediaType"},
        {"a job option the PPD lacks", "", R"({"ppd": {"NoSuchOption": "On"}})", 1,
         "the PPD has no option \"NoSuchOption\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written for every case, but the next line passes it on only when the case
        // has job text, so the other cases run without --settings.
        JobFile job(c.job);
        CliRun run = runPanel(c.arguments + (c.job.empty() ? "" : " " + job.argument()));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Nothing may be printed on stdout before the error is found, or a caller reading the JSON
        // would get a partial result.
        EXPECT_TRUE(run.out.empty()) << run.out;
        // rfind with position 0 can match only at the start, so this is a prefix test. It also
        // catches an empty stderr, which the newline check below would let through, since npos
        // equals size() - 1 when the size is 0.
        EXPECT_EQ(run.err.rfind("halden: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The first newline is also the last character, which means exactly one terminated line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

}  // namespace
