/*
 * Translates text between its plain and escaped forms with one shared walk; the two directions
 * differ only in which side of each rule is matched and which start-byte table is consulted.
 * Written output is never scanned again, so a replacement cannot trigger another rule.
 */
#include "Common/Util/StringEscapeConverter.h"

#include <array>

namespace halden {
namespace {

// One walk over text: from and to select the rule sides that are matched and written.
void convert(std::string_view text, const std::vector<StringEscapeConverter::Rule>& rules,
             const StringEscapeConverter::StartBytes& starts, std::string StringEscapeConverter::Rule::*from,
             std::string StringEscapeConverter::Rule::*to, std::string& out) {
    // Bytes no rule starts with are copied in runs.
    out.clear();
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t run = pos;
        while (run < text.size() && !starts[static_cast<unsigned char>(text[run])]) ++run;
        out.append(text, pos, run - pos);
        pos = run;
        if (pos == text.size()) break;
        const StringEscapeConverter::Rule* hit = nullptr;
        // Table order decides: a rule for "a" placed before one for "ab" hides the longer one.
        // With "%" to "%25" and "/" to "%2F", "a/b" becomes "a%2Fb".
        for (const auto& rule : rules) {
            if (text.compare(pos, (rule.*from).size(), rule.*from) == 0) {
                hit = &rule;
                break;
            }
        }
        // A start byte is only a hint; without a full match one byte is copied, so the walk still
        // advances.
        if (!hit) {
            out.push_back(text[pos++]);
            continue;
        }
        out += hit->*to;
        pos += (hit->*from).size();
    }
}

}  // namespace

void StringEscapeConverter::replaceTo(std::string_view original, std::string_view escaped) {
    if (original.empty() || escaped.empty()) return;
    replacePattern_.push_back({std::string(original), std::string(escaped)});
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    originalStarts_[static_cast<unsigned char>(original[0])] = true;
    escapedStarts_[static_cast<unsigned char>(escaped[0])] = true;
}

std::string StringEscapeConverter::escape(std::string_view text) const {
    std::string out;
    escape(text, out);
    return out;
}

void StringEscapeConverter::escape(std::string_view text, std::string& out) const {
    convert(text, replacePattern_, originalStarts_, &Rule::original, &Rule::escaped, out);
}

std::string StringEscapeConverter::unEscape(std::string_view text) const {
    std::string out;
    convert(text, replacePattern_, escapedStarts_, &Rule::escaped, &Rule::original, out);
    return out;
}

}  // namespace halden
