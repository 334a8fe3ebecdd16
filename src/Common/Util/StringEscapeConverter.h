// StringEscapeConverter: an ordered table of (original, escaped) rules applied in one
// left-to-right walk. The print-settings bridge escapes custom settings values with it
// and the escaping text formatters keep one behind each field.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace halden {

class StringEscapeConverter {
public:
    struct Rule {
        std::string original;  // the unescaped text, never empty
        std::string escaped;   // what stands for it in the escaped form, never empty
        bool operator==(const Rule&) const = default;
    };

    // A converter without rules: escape() and unEscape() copy their input.
    static StringEscapeConverter emptyConverter() { return {}; }

    // Appends the rule original -> escaped. A rule with an empty side would match
    // everywhere without consuming text, so it is ignored.
    void replaceTo(std::string_view original, std::string_view escaped);

    // Walks text from its start; at each position the first rule (in table order) whose
    // original stands there is written as its escaped form and the walk moves past it;
    // where no rule matches, the byte is copied. Rule texts are whole UTF-8 sequences, so
    // a match always starts on a character boundary.
    std::string escape(std::string_view text) const;
    // The same, written into out (its old text replaced, its room kept). text must not be
    // a view of out.
    void escape(std::string_view text, std::string& out) const;
    // The same walk with the escaped forms matched and the originals written.
    std::string unEscape(std::string_view text) const;

    const std::vector<Rule>& replacePattern() const { return replacePattern_; }

    // Bytes some rule's original (or escaped form) starts with: the walks copy other
    // bytes in runs.
    using StartBytes = std::array<bool, 256>;

private:
    std::vector<Rule> replacePattern_;
    StartBytes originalStarts_{};
    StartBytes escapedStarts_{};
};

}  // namespace halden
