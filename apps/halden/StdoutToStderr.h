// StdoutToStderr: while it lives, what is written to standard output goes to standard
// error, so that standard output carries a command's JSON answer alone (the password
// encoder's glue reports on standard output).
#pragma once

#include <unistd.h>

#include <cstdio>

namespace halden::cli {

class StdoutToStderr {
public:
    StdoutToStderr() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~StdoutToStderr() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int saved_;
};

}  // namespace halden::cli
