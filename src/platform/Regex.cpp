#include "platform/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <unordered_map>

namespace halden::Regex {
namespace {

// A compiled pattern with a matcher of its own that every check resets to its text
// (a matcher costs an allocation and setup on each creation); a pattern ICU refuses is
// kept with neither.
struct Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;
    icu::UnicodeString subject;
};

struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One entry per pattern text and thread: matchers keep state and are not shared.
Compiled& compiled(std::string_view pattern) {
    thread_local std::unordered_map<std::string, Compiled, Hash, std::equal_to<>> cache;
    auto it = cache.find(pattern);
    if (it != cache.end()) return it->second;
    Compiled c;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    c.pattern.reset(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))), 0,
        parseError, status));
    if (U_FAILURE(status)) c.pattern.reset();
    if (c.pattern) {
        status = U_ZERO_ERROR;
        c.matcher.reset(c.pattern->matcher(status));
        if (U_FAILURE(status)) c.matcher.reset();
    }
    // The cache stays small: the system's patterns are a handful of fixed texts.
    if (cache.size() > 256) cache.clear();
    return cache.emplace(std::string(pattern), std::move(c)).first->second;
}

}  // namespace

bool matchesWhole(std::string_view pattern, std::string_view text) {
    Compiled& c = compiled(pattern);
    if (!c.matcher) return false;
    c.subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    c.matcher->reset(c.subject);
    UErrorCode status = U_ZERO_ERROR;
    bool whole = c.matcher->matches(status);
    return U_SUCCESS(status) && whole;
}

bool isValidPattern(std::string_view pattern) { return compiled(pattern).pattern != nullptr; }

}  // namespace halden::Regex
