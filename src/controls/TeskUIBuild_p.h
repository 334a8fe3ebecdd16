// Internals of building a TeskUI shared by the construction of the tree and of each kind.
#pragma once

#include <optional>
#include <string>

#include "controls/TeskUI.h"
#include "platform/Value.h"

namespace halden {

// The derived metrics of one build.
struct TeskUI::Metrics {
    double W = 0, H = 0;
    double indent = 42;
    double hw = 0;
    double rowOff = 0;
    double btnW = 0;
    bool titled = false;
    std::string title;
};

namespace tesk {

inline long integerOf(const std::optional<std::string>& s, long fallback) {
    if (!s) return fallback;
    return static_cast<long>(Value(*s).intValue());
}

}  // namespace tesk
}  // namespace halden
