// RulePattern: a value pattern of the engine's rule tables read into its form.
//   "__LESS__:" n     matches a value below n
//   "__GREATER__:" n  matches a value above n
//   "__ALL__"         the question for any change of the control itself
//   any other text    matches that exact value
#pragma once

#include <string>
#include <string_view>

namespace halden {

inline constexpr std::string_view kRulePatternLess = "__LESS__:";
inline constexpr std::string_view kRulePatternGreater = "__GREATER__:";
inline constexpr std::string_view kRulePatternAll = "__ALL__";

struct RulePattern {
    enum class Form { Exact, Less, Greater, All };
    Form form = Form::Exact;
    std::string text;       // the pattern as written
    std::string threshold;  // the text after the prefix of Less and Greater

    static RulePattern parse(const std::string& pattern) {
        RulePattern p;
        p.text = pattern;
        auto takes = [&](std::string_view prefix) { return pattern.compare(0, prefix.size(), prefix) == 0; };
        if (takes(kRulePatternLess)) {
            p.form = Form::Less;
            p.threshold = pattern.substr(kRulePatternLess.size());
        } else if (takes(kRulePatternGreater)) {
            p.form = Form::Greater;
            p.threshold = pattern.substr(kRulePatternGreater.size());
        } else if (pattern == kRulePatternAll) {
            p.form = Form::All;
        }
        return p;
    }
    bool isThreshold() const { return form == Form::Less || form == Form::Greater; }
};

}  // namespace halden
