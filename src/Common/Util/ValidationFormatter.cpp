/*
 * Decides whether a field's text may stand when editing ends. controlTextShouldEndEditing asks the
 * virtual isValid, so a subclass supplies just its rule and inherits the sheet and the refusal to
 * leave the field. The page-range rule parses items with readNumber and needs one within the
 * bounds; the address rule looks for one non-empty piece between separators. Both rules are static
 * and keep no state.
 */
#include "Common/Util/ValidationFormatter.h"

#include <cctype>
#include <limits>

#include "platform/TextEncoding.h"
#include "ui/Alert.h"
#include "ui/Window.h"

namespace halden {
namespace {

// Takes unsigned char so that bytes above 127 stay positive; the explicit list keeps the test
// independent of the locale.
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal digits at pos, saturating at the largest 64-bit number; answers
// whether any digit was there.
bool readNumber(std::string_view s, std::size_t& pos, std::uint64_t& value) {
    std::size_t start = pos;
    value = 0;
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    while (pos < s.size() && isDigit(s[pos])) {
        auto digit = static_cast<std::uint64_t>(s[pos] - '0');
        // The limit is tested before multiplying, since unsigned arithmetic would wrap silently.
        // At 1844674407370955161 a further digit 5 still fits exactly, while a 6 gives kMax. Once
        // there, the value stays there for the remaining digits.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        ++pos;
    }
    return pos > start;
}

bool isAddressSeparator(unsigned char c) { return c == ';' || c == ',' || isSpace(c); }

}  // namespace

ValidationFormatter::ValidationFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
                                         const std::optional<std::string>& allowed, std::optional<std::string> message)
    : MaxBytesFormatterWithCharacterSet(minBytes, maxBytes, allowed.value_or("")), messageString_(std::move(message)) {
    // The base constructor is given a string even when no set was passed; dropping the set
    // afterwards keeps an absent set apart from a given one.
    if (!allowed) clearCharacterSet();
}

bool ValidationFormatter::isValid(const std::string&) const { return true; }

bool ValidationFormatter::controlTextShouldEndEditing(ui::TextField& control, ui::TextView& fieldEditor) {
    auto window = control.window();
    const std::string& text = fieldEditor.string();
    // Empty text is let through before isValid is asked, so a rule that would refuse it cannot
    // trap the user in the field.
    if (!window || !window->isVisible() || text.empty() || isValid(text)) return true;
    auto alert = ui::Alert::create();
    alert->setMessageText(messageString_.value_or("--"));
    alert->beginSheetModalForWindow(window, nullptr);
    return false;
}

bool PageRangeFormatter::isValidPageRangeWithMinMax(std::string_view text, std::uint64_t minimum,
                                                    std::uint64_t maximum) {
    // The text as the local encoding has it, without white space but with its line feeds,
    // which separate items; a text of nothing but white space is valid.
    std::string bytes = Encoding::encodeLossy(text, Encoding::localEncoding());
    std::string s;
    bool blank = true;
    for (char c : bytes) {
        if (c != '\n' && isSpace(static_cast<unsigned char>(c))) continue;
        s += c;
        // Line feeds alone leave the text blank, although they are kept in s as separators.
        blank = blank && c == '\n';
    }
    if (blank) return true;
    bool anyInBounds = false;
    std::size_t start = 0;
    // With <= a text ending in a separator gets one last, empty item; after the final item start
    // is s.size() + 1, which ends the loop.
    while (start <= s.size()) {
        std::size_t end = s.find_first_of(",\n", start);
        if (end == std::string::npos) end = s.size();
        std::string_view item(s.data() + start, end - start);
        start = end + 1;
        // Empty items are skipped, so "1,,3" is read as two items. A lone "," still fails, because
        // no item ever sets anyInBounds.
        if (item.empty()) continue;
        if (item == "-") return false;
        std::size_t pos = 0;
        std::uint64_t first = minimum;
        // readNumber has already set first to 0 when it finds no digits, so the minimum must be
        // put back: "-5" becomes 1 to 5 for a minimum of 1.
        if (!readNumber(item, pos, first)) first = minimum;
        std::uint64_t second = first;
        if (pos < item.size() && item[pos] == '-') {
            ++pos;
            std::uint64_t read = 0;
            if (readNumber(item, pos, read)) second = read;
        }
        // Characters left over make the item an error: "1-2-3" stops at the second "-" with pos 3
        // of 5.
        if (pos != item.size() || first == 0 || second < first) return false;
        // The second case admits a range that starts below the minimum but ends inside: with
        // bounds 5 to 10, "3-7" counts.
        bool inBounds = (first >= minimum && first <= maximum) ||
                        (first < minimum && second >= minimum && second <= maximum);
        anyInBounds = anyInBounds || inBounds;
    }
    return anyInBounds;
}

MailAddressFormatter::MailAddressFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
                                           const std::optional<std::string>& allowed, std::optional<std::string> message)
    : ValidationFormatter(minBytes, maxBytes, allowed, std::move(message)) {
    enableEscape();
}

bool MailAddressFormatter::isValidAddressList(std::string_view text) {
    // A piece cut off by the limit still counts as a piece.
    std::string_view s = text.substr(0, std::min(text.size(), kExaminedBytes));
    std::size_t pos = 0;
    auto skipSeparators = [&] {
        while (pos < s.size() && isAddressSeparator(static_cast<unsigned char>(s[pos]))) ++pos;
    };
    bool found = false;
    // Leading separators go first, so each piece the loop cuts out holds at least one byte and pos
    // moves on.
    skipSeparators();
    while (pos < s.size()) {
        std::size_t begin = pos;
        while (pos < s.size() && !isAddressSeparator(static_cast<unsigned char>(s[pos]))) ++pos;
        if (checkOneAddressEnd(s.substr(begin, pos - begin))) found = true;
        skipSeparators();
    }
    return found;
}

}  // namespace halden
