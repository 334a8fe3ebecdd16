// SystemLog: the one diagnostic channel. Lines go to stderr (and to syslog when enabled);
// tests may capture them. Never pass a password, plain or encoded, to it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace halden::SystemLog {

// Writes one diagnostic line (a line feed is added when missing).
void log(std::string_view line);
// printf-style form of log().
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Also send every line to syslog(3) under the given identity.
void enableSyslog(const std::string& ident);

// Replaces the destination of every line (tests); an empty function restores stderr.
// Answers the previous sink.
using Sink = std::function<void(std::string_view line)>;
Sink setSink(Sink sink);

// Collects the lines written while it lives (tests).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::string& text() const { return text_; }

private:
    std::string text_;
    Sink previous_;
};

}  // namespace halden::SystemLog
