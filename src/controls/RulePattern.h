// RulePattern: a value pattern of the engine's rule tables read into its form.
//   "__LESS__:" n     matches a value below n
//   "__GREATER__:" n  matches a value above n
//   "__ALL__"         the question for any change of the control itself
//   any other text    matches that exact value
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halden {

inline constexpr std::string_view kRulePatternLess = "__LESS__:";
inline constexpr std::string_view kRulePatternGreater = "__GREATER__:";
inline constexpr std::string_view kRulePatternAll = "__ALL__";

// Match kinds of a value pattern.
enum ConflictMatch : long {
    kConflictMatchNone = 0,
    kConflictMatchLess = 1,     // "__LESS__:" n
    kConflictMatchGreater = 2,  // "__GREATER__:" n
    kConflictMatchEqual = 3,    // any other text, "__ALL__" included
};

struct RulePattern {
    enum class Form { Exact, Less, Greater, All };
    Form form = Form::Exact;
    std::string text;       // the pattern as written
    std::string threshold;  // the text after the prefix of Less and Greater
    double number = 0;      // the threshold read as a decimal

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
        if (p.isThreshold()) p.number = decimalValue(p.threshold);
        return p;
    }
    bool isThreshold() const { return form == Form::Less || form == Form::Greater; }

    // The match kind of value (kConflictMatchNone for no value). A threshold never
    // matches "__ALL__"; the other forms match their exact text.
    long match(const std::optional<std::string>& value) const;

    // A decimal text read as the platform reads it: leading blanks, an optional sign,
    // digits with an optional fraction and exponent; anything else reads as 0.
    static double decimalValue(const std::string& text);
};

}  // namespace halden
