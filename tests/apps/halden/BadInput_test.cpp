// Every subcommand on the bad inputs a user meets: the exit code (1 bad input, 2 usage)
// and the one line "halden: WHAT: WHY" on stderr, with nothing on stdout; diagnostics for
// the system log only with --verbose; the default bundle and the setting that moves it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/CliRun.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

using halden::test::CliRun;

// HALDEN_BUNDLE is a macro holding a string literal, so it joins with the literal after it at
// compile time.
const std::string kResources = HALDEN_BUNDLE "/Contents/Resources";
const std::string kPpd = kResources + "/Halden.ppd";
const std::string kDescription = kResources + "/UISetting.plist";
// No settings file of the machine, no key from the caller's environment.
const std::string kCleanSettings = "HALDEN_SETTINGS=/nonexistent HALDEN_ENCODER_KEY= HALDEN_BUNDLE_PATH=";

// Fixture that fills a scratch folder with one input of each bad kind and runs the command line
// tool on them with cleaned settings.
class BadInput : public testing::Test {
protected:
    void SetUp() override {
        write("empty", "");
        // Bytes that are no text: a NUL, control characters, bytes above 0x7f.
        write("binary", std::string("\x89PNG\r\n\x1a\n\0\x01\x02\xff=\xfe", 14));
        // Readable text that is neither a property list nor JSON and has no KEY=VALUE line, so
        // each reader gets as far as judging the content.
        write("text", "just some words\n");
        // A folder that passes as a bundle because it has Contents/Info.plist, but has no other
        // resources, so only the lookup of the convert table can fail.
        fs::create_directories(dir + "/NoTable.plugin/Contents/Resources");
        write("NoTable.plugin/Contents/Info.plist",
              "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>test.notable</string></dict></plist>");
    }
    void write(const std::string& name, const std::string& bytes) { scratch.write(name, bytes); }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // The test's own environment comes after the cleaned settings, so its assignment of the same
    // variable wins. The arguments pass through a shell, which is why the tests put paths in
    // single quotes.
    CliRun run(const std::string& arguments, const std::string& input = "", const std::string& environment = "") {
        return halden::test::runHalden(arguments, kCleanSettings + " " + environment, input);
    }

    // Has to stay declared before dir, which is initialised from it; members are initialised in
    // the order of declaration.
    halden::test::ScratchDir scratch{"halden-bad"};
    std::string dir = scratch.string();
};

// One failing call and what it must report. The last two members have defaults, so most cases stop
// after the message.
struct Case {
    std::string arguments;
    int exitCode;
    std::string message;  // the start of the one line on stderr, after "halden: "
    std::string input = "";
    std::string environment = "";
};

// Checks the form shared by all failures: the exit code, an empty stdout, and one stderr line that
// starts with the expected text. Calling rfind with position 0 tests only the beginning, so a
// message may be given in part.
void expectFailure(const Case& c, const CliRun& r) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("halden: " + c.message, 0), 0u) << r.err;
    // Needed before the next check: for an empty string find gives npos and size() - 1 wraps round
    // to the same value, so the comparison would pass.
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
}

// Runs nine command forms against four bad files each, 36 calls in all, and then the profile
// reader, which has messages of its own.
TEST_F(BadInput, FilesThatAreMissingEmptyFoldersOrOfTheWrongKind) {
    const std::string notPpd = "not a PPD file (";
    const std::string notDescription = "not a UI description file (a property-list dictionary)";
    // The inputs each command reads: "{}" stands for the file under test.
    struct Input {
        std::string arguments;  // with {} for the file
        std::string wrongKind;  // the message for a readable file of the wrong kind
    } inputs[] = {
        {"ppd {}", notPpd},
        {"device-data get --ppd {} FeederInfoList", notPpd},
        {"device-data put --ppd {} --name FeederInfoList --plist " + kDescription, notPpd},
        {"device-data map --ppd {}", notPpd},
        {"device-data put --ppd " + kPpd + " --name FeederInfoList --plist {}", "not a property list"},
        {"ui tree --description {} DuplexMode", notDescription},
        {"ui set --description {} DuplexMode=None", notDescription},
        {"ui lint --description {}", notDescription},
        {"favorite read {}", "does not read as a favourite"},
    };
    for (const Input& input : inputs) {
        // Puts the quoted file in place of the two characters "{}", so "ppd {}" becomes "ppd
        // '/dir/empty'". Every entry of the table needs the placeholder, since replace throws when
        // find returns npos.
        auto with = [&](const std::string& file) {
            std::string arguments = input.arguments;
            arguments.replace(arguments.find("{}"), 2, "'" + file + "'");
            return arguments;
        };
        // A missing file and a folder give the same message for every command; the empty file and
        // the plain words give the message of the command's own format.
        for (const Case& c : {Case{with(path("missing")), 1, path("missing") + ": no such file"},
                              Case{with(dir), 1, dir + ": a folder, not a file"},
                              Case{with(path("empty")), 1, path("empty") + ": " + input.wrongKind},
                              Case{with(path("text")), 1, path("text") + ": " + input.wrongKind}}) {
            expectFailure(c, run(c.arguments));
        }
    }
    // The PPD case expects only the first 24 characters of the path, because a long path is cut
    // after that many in the message and the length of the bundle's path depends on the build.
    for (const Case& c : {
             Case{"profile read '" + path("missing") + "'", 1, path("missing") + ": no such file"},
             Case{"profile read '" + path("empty") + "'", 1, path("empty") + ": an empty file, not a profile"},
             Case{"profile read '" + path("binary") + "'", 1, path("binary") + ": not a text file"},
             Case{"profile read '" + kPpd + "'", 1, kPpd.substr(0, 24)},
             Case{"profile read '" + path("text") + "'", 1, path("text") + ": no KEY=VALUE line, not a profile"},
         }) {
        expectFailure(c, run(c.arguments));
    }
}

// Separates the two exit codes. An argument wrong in its form, such as a pair without "=", gives
// 2; a well-formed one that does not fit the file or the input gives 1.
TEST_F(BadInput, ValuesThatAreNoChoiceAndMalformedArguments) {
    const std::string duplexChoices = "(choices: None, DuplexNoTumble, DuplexTumble)";
    // Shared by three widths that fail in different ways: nan makes every ordered comparison
    // false, so a test for values out of range would miss it, -5 is below the range, and 1e308 is
    // finite but far above 100000.
    const std::string sizeMessage = "ui tree: --width: not a size in points greater than 0 and at most 100000";
    // The two inputs at the end differ in kind: "{" is broken JSON, while "[1]" is valid JSON but
    // not an object.
    for (const Case& c : {
             Case{"ppd " + kPpd + " --mark Nope=X", 1, "--mark Nope=X: the PPD has no option Nope"},
             Case{"ppd " + kPpd + " --mark DuplexMode=Bogus", 1,
                  "--mark DuplexMode=Bogus: not a choice of DuplexMode " + duplexChoices},
             Case{"ppd " + kPpd + " --mark DuplexMode", 2, "--mark DuplexMode: not a MAIN=OPTION pair"},
             Case{"ui set --description " + kDescription + " DuplexMode=Bogus", 1,
                  "DuplexMode=Bogus: not a choice of the control " + duplexChoices},
             Case{"ui set --description " + kDescription + " NoSuchControl=1", 1,
                  "NoSuchControl=1: no control for NoSuchControl"},
             Case{"ui set --description " + kDescription + " DuplexMode", 2, "DuplexMode: not a KEY=VALUE change"},
             Case{"ui tree --description " + kDescription + " DuplexMode --width nan", 2, sizeMessage},
             Case{"ui tree --description " + kDescription + " DuplexMode --width -5", 2, sizeMessage},
             Case{"ui tree --description " + kDescription + " DuplexMode --width 1e308", 2, sizeMessage},
             Case{"ui tree --description " + kDescription + " NoSuchKey", 1, "NoSuchKey: no control description"},
             Case{"text check", 2, "text check: "},
             Case{"service noSuchOperation --host 127.0.0.1", 2, "service: operation: noSuchOperation not in {"},
             Case{"favorite write '" + path("f.pfj") + "'", 1, "standard input: not JSON", "{"},
             Case{"convert to-ppd", 1, "standard input: not a JSON object", "[1]"},
         }) {
        expectFailure(c, run(c.arguments, c.input));
    }
}

// Tells an unknown command from a missing one, at the top level and below it. Most messages stop
// at "(commands: " and so survive a new command, but the one for "ui frob" spells out the full
// list and has to change with it.
TEST_F(BadInput, UnknownCommandsAreNamed) {
    for (const Case& c : {
             Case{"frob", 2, "frob: unknown command (commands: "},
             Case{"ui frob", 2, "ui frob: unknown command (commands: tree, set, lint)"},
             Case{"", 2, "usage: a command is required (commands: "},
             Case{"device-data", 2, "device-data: a command is required (commands: "},
             Case{"ppd", 2, "ppd: file is required"},
             Case{"ppd " + kPpd + " --frob", 2, "ppd: "},
         }) {
        expectFailure(c, run(c.arguments));
    }
}

// Distinguishes three states of a bundle path: nothing there, a folder without
// Contents/Info.plist, and a real bundle without the convert table.
TEST_F(BadInput, BundlesThatAreMissingOrNoBundleOrLackTheConvertTable) {
    const std::string secret = R"({"SecPrintPassword": "1234"})";
    // Each verb is given "{}", a valid object, so that the bundle is the only thing left to
    // complain about.
    for (std::string verb : {"to-internal", "to-canonical", "to-inputmgr", "to-ppd"}) {
        for (const Case& c : {Case{"convert " + verb + " --bundle '" + dir + "'", 1,
                                   dir + ": not a bundle (no Contents/Info.plist)", "{}"},
                              Case{"convert " + verb + " --bundle '" + path("missing") + "'", 1,
                                   path("missing") + ": no such bundle", "{}"}}) {
            expectFailure(c, run(c.arguments, c.input));
        }
    }
    // The last two cases fail in the encoder. The cleaned settings leave the key empty, so the
    // encoder refuses to encode; pointing the library setting at a missing file leaves no encoder
    // loaded, which gives a different message.
    for (const Case& c : {
             Case{"ui tree --description " + kDescription + " DuplexMode --bundle '" + dir + "'", 1,
                  dir + ": not a bundle"},
             Case{"ui set --description " + kDescription + " --bundle '" + path("missing") + "'", 1,
                  path("missing") + ": no such bundle"},
             Case{"device-data map --ppd " + kPpd + " --bundle '" + dir + "'", 1, dir + ": not a bundle"},
             Case{"convert to-inputmgr --bundle '" + path("NoTable.plugin") + "'", 1,
                  path("NoTable.plugin") + ": the bundle has no convert table", R"({"QVInputSlot": "Tray3"})"},
             // A password that cannot be encoded is lost, not converted into "".
             Case{"convert to-canonical", 1,
                  "SecPrintPassword: cannot be encoded: the password encoder refused it (setting \"encoder-key\")",
                  secret},
             Case{"convert to-internal", 1, "SecPrintPassword: cannot be decoded: no password encoder loaded "
                  "(setting \"encoder-library\")", secret, "HALDEN_ENCODER_LIBRARY=" + path("missing")},
         }) {
        expectFailure(c, run(c.arguments, c.input, c.environment));
    }
}

TEST_F(BadInput, LongPathsAreCutAndControlCharactersHidden) {
    // The middle folder name is 300 characters long, above the usual limit of 255 for one name, so
    // the system may report something other than a missing file; the message has to be the same.
    std::string longPath = dir + "/" + std::string(300, 'x') + "/end.ppd";
    CliRun r = run("ppd '" + longPath + "'");
    EXPECT_EQ(r.exitCode, 1);
    // The path is cut to its first 24 characters, three dots and its last 45, here 37 times "x"
    // and "/end.ppd", 72 characters together. The whole output is compared, so nothing may follow
    // the line.
    EXPECT_EQ(r.err, "halden: " + longPath.substr(0, 24) + "..." + longPath.substr(longPath.size() - 45) +
                         ": no such file\n");
    // The shell's printf turns \n into a real newline inside the file name. It is shown as "?",
    // which keeps the message on one line. The scratch path serves as printf's format here, so it
    // must not contain "%" or a backslash.
    CliRun newline = run("ppd \"$(printf '" + dir + "/a\\nb.ppd')\"");
    EXPECT_EQ(newline.err, "halden: " + dir + "/a?b.ppd: no such file\n");
}

// Runs the same failing conversion twice, without and with --verbose, to show that the extra lines
// depend on the option alone.
TEST_F(BadInput, SystemLogDiagnosticsOnlyWithVerbose) {
    const std::string secret = R"({"SecPrintPassword": "1234"})";
    const std::string line =
        "halden: SecPrintPassword: cannot be encoded: the password encoder refused it (setting \"encoder-key\")\n";
    CliRun quiet = run("convert to-canonical", secret);
    // Equality and not a search: without the option stderr holds this line and nothing more.
    EXPECT_EQ(quiet.err, line);
    CliRun verbose = run("convert to-canonical --verbose", secret);
    EXPECT_EQ(verbose.exitCode, 1);
    // With the option other lines surround the message, so each expected piece is searched for
    // separately.
    EXPECT_NE(verbose.err.find("###### encode error\n"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("xxx encryption_encode() error="), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find(line), std::string::npos) << verbose.err;
    // Searches the whole of stderr, so the value must not appear in the diagnostics either.
    EXPECT_EQ(verbose.err.find("1234"), std::string::npos) << "a password reached the log";
}

// The first two calls run with HALDEN_BUNDLE_PATH set but empty, and the built bundle is still
// named, so an empty setting counts as none.
TEST_F(BadInput, TheSettingNamesTheBundleBeforeTheBuiltOne) {
    CliRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    // The newline at the end of the expected text makes sure that the path printed ends there and
    // is not just the start of a longer one.
    EXPECT_NE(help.out.find("Panel bundle: " HALDEN_BUNDLE "\n"), std::string::npos) << help.out;
    EXPECT_NE(run("convert to-inputmgr --help").out.find("(default: " HALDEN_BUNDLE ")"), std::string::npos);

    std::string moved = "HALDEN_BUNDLE_PATH='" + path("NoTable.plugin") + "'";
    EXPECT_NE(run("--help", "", moved).out.find("Panel bundle: " + path("NoTable.plugin") + "\n"), std::string::npos);
    // Shows that the setting is used for the work as well as in the help: the conversion now fails
    // for want of the table, even on an object without entries.
    expectFailure({"convert to-inputmgr", 1, path("NoTable.plugin") + ": the bundle has no convert table"},
                  run("convert to-inputmgr", "{}", moved));
}

TEST_F(BadInput, DeviceDataGetHelpListsTheListNames) {
    CliRun help = run("device-data get --help");
    EXPECT_EQ(help.exitCode, 0);
    // Each name only has to occur somewhere in the help; neither the order nor further names are
    // checked.
    for (const char* name : {"FeederInfoList", "StackerInfoList", "DeviceList", "PrePostDevice", "CalibFile"}) {
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
    }
}

}  // namespace
