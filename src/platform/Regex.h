// Regex: whole-string regular-expression matching through ICU, the semantics of the
// platform's "SELF MATCHES pattern" predicate: the pattern must match the entire text,
// not a part of it, and is read with ICU's syntax (not ECMAScript's).
#pragma once

#include <string>
#include <string_view>

namespace halden::Regex {

// True when pattern matches the whole of text (both UTF-8). A pattern that ICU does
// not accept matches nothing. Compiled patterns and a matcher for each are kept (one set
// per thread), so repeated checks of the same pattern (every keystroke of a field)
// neither compile it nor make a matcher again.
bool matchesWhole(std::string_view pattern, std::string_view text);

// True when ICU accepts pattern.
bool isValidPattern(std::string_view pattern);

}  // namespace halden::Regex
