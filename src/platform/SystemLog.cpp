/*
 * Sends each diagnostic line to syslog when that is on, and then to the installed sink or, without
 * one, to stderr. logf formats its text and passes it to log, and Capture swaps the sink, so log
 * is the single way out.
 */
#include "platform/SystemLog.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace halden::SystemLog {
namespace {

Sink& sink() {
    static Sink s;
    return s;
}
bool& syslogOn() {
    static bool on = false;
    return on;
}

}  // namespace

void log(std::string_view line) {
    std::string text(line);
    if (text.empty() || text.back() != '\n') text += '\n';
    // The precision drops the line feed, which the line above guarantees, so the length is at
    // least zero.
    if (syslogOn()) syslog(LOG_NOTICE, "%.*s", static_cast<int>(text.size() - 1), text.c_str());
    if (sink()) {
        sink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void logf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    // The first pass only measures, on a copy because a va_list cannot be read twice; a negative
    // result ends as an empty line.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buf(n > 0 ? static_cast<std::size_t>(n) + 1 : 1);
    std::vsnprintf(buf.data(), buf.size(), format, ap);
    va_end(ap);
    log(std::string_view(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0));
}

void enableSyslog(const std::string& ident) {
    static std::string kept;
    // openlog may keep the pointer it is given, so the identity lives in a static string.
    kept = ident;
    openlog(kept.c_str(), LOG_PID, LOG_USER);
    syslogOn() = true;
}

Sink setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

Capture::Capture() {
    previous_ = setSink([this](std::string_view line) { text_ += line; });
}

Capture::~Capture() { setSink(std::move(previous_)); }

}  // namespace halden::SystemLog
