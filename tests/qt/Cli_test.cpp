// halden-gui on the command line: what it cannot start with ends in exit 1 (2 for a
// malformed argument) and one line "halden-gui: WHAT: WHY" on stderr, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "support/CliRun.h"

namespace {

struct Case {
    const char* name;
    std::string environment;
    std::string arguments;
    int exitCode;
    std::string message;  // the start of the line on stderr
};

TEST(GuiCli, RefusalsAreOneLineAndAnExitCode) {
    const std::string bundle = std::string("--bundle '") + HALDEN_BUNDLE + "'";
    const Case cases[] = {
        {"no display", "QT_QPA_PLATFORM= DISPLAY= WAYLAND_DISPLAY=", bundle, 1, "halden-gui: display: "},
        {"a platform Qt does not have", "QT_QPA_PLATFORM=nosuchplatform", bundle, 1, "halden-gui: qt: "},
        {"an unknown dialog", "", bundle + " --show nosuchdialog", 2, "halden-gui: usage: "},
        {"a queue without the document to print", "", bundle + " --printer HaldenSample", 2,
         "halden-gui: usage: --printer needs FILE"},
        {"a document that is not there", "", bundle + " /nonexistent/report.ps --printer HaldenSample", 1,
         "halden-gui: /nonexistent/report.ps: no such file"},
        {"a print server that cannot be reached", "CUPS_SERVER=/nonexistent/cupsd.sock",
         bundle + " --printer HaldenSample --screenshot /nonexistent/out.png", 1, "halden-gui: --printer HaldenSample: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = halden::test::runProgram(HALDEN_GUI, c.arguments, c.environment);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

}  // namespace
