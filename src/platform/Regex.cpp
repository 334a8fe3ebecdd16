#include "platform/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

namespace halden::Regex {
namespace {

// One compiled pattern per text; a pattern ICU refuses is kept as null.
const icu::RegexPattern* compiled(const std::string& pattern) {
    static std::map<std::string, std::unique_ptr<icu::RegexPattern>> cache;
    auto it = cache.find(pattern);
    if (it != cache.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> p(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, parseError, status));
    if (U_FAILURE(status)) p.reset();
    // The cache stays small: the system's patterns are a handful of fixed texts.
    if (cache.size() > 256) cache.clear();
    return cache.emplace(pattern, std::move(p)).first->second.get();
}

}  // namespace

bool matchesWhole(const std::string& pattern, std::string_view text) {
    const icu::RegexPattern* p = compiled(pattern);
    if (!p) return false;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::unique_ptr<icu::RegexMatcher> m(p->matcher(subject, status));
    if (U_FAILURE(status) || !m) return false;
    bool whole = m->matches(status);
    return U_SUCCESS(status) && whole;
}

bool isValidPattern(const std::string& pattern) { return compiled(pattern) != nullptr; }

}  // namespace halden::Regex
