// What several fuzz targets share: a quiet system log, and inputs made of pieces.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/SystemLog.h"

namespace halden::fuzz {

// Keeps the system log off the fuzzer's output; the first call in a process does it.
inline void silenceSystemLog() {
    static const bool silenced = [] {
        SystemLog::setSink([](std::string_view) {});
        return true;
    }();
    (void)silenced;
}

// The separator of the pieces of one input: a line "@@@".
inline constexpr std::string_view kPieceSeparator = "\n@@@\n";

// input cut at its separators into at most `most` pieces (the last one keeps the rest).
inline std::vector<std::string_view> pieces(std::string_view input, std::size_t most) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < most) {
        std::size_t at = input.find(kPieceSeparator);
        if (at == std::string_view::npos) break;
        out.push_back(input.substr(0, at));
        input.remove_prefix(at + kPieceSeparator.size());
    }
    out.push_back(input);
    return out;
}

}  // namespace halden::fuzz
