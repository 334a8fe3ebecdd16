// The checks that run on every keystroke of a text field, over the texts a user types
// one character at a time, each against the same work done straight with ICU and plain
// C++:
//   keystroke_numeric     the numeric typing filter of a two-decimal field (raw: one
//                         reused ICU matcher of the same pattern);
//   keystroke_length      a byte-limited formatter's measure and character check (raw:
//                         one reused ICU converter measuring the local bytes, a loop over
//                         the code points);
//   keystroke_validation  a validation formatter with an allowed-character set (raw: the
//                         same with a set lookup per code point).
#include <benchmark/benchmark.h>
#include <unicode/regex.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Common/Util/LengthFormatter.h"
#include "Common/Util/ValidationFormatter.h"
#include "controls/TeskTextField.h"
#include "platform/Language.h"
#include "platform/TextEncoding.h"

namespace {

using namespace halden;

// Every prefix of text: what the field holds after each keystroke.
std::vector<std::string> typing(const std::string& text) {
    std::vector<std::string> prefixes;
    for (std::size_t i = 1; i <= text.size(); ++i) prefixes.push_back(text.substr(0, i));
    return prefixes;
}

const std::vector<std::string> kNumbers = typing("12345.67");
const std::vector<std::string> kComment = typing("Weekly proof run, press 3");
const std::vector<std::string> kAddress = typing("press.room-3@example.com");
constexpr const char* kNumericPattern = "^-?[0-9]*[.]?[0-9]*$";
constexpr const char* kAddressCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@._-";
constexpr std::uint32_t kMaxBytes = 64;

void numericOurs(benchmark::State& state) {
    auto field = TeskTextField::create();
    field->setUnit(1);
    field->setMin(0);
    field->setMax(99999.99);
    for (auto _ : state)
        for (const auto& text : kNumbers)
            if (!field->isNumFormat(text)) state.SkipWithError("refused");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kNumbers.size()));
}

void numericRaw(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(kNumericPattern), 0, parseError, status));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
    for (auto _ : state)
        for (const auto& text : kNumbers) {
            icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text);
            matcher->reset(subject);
            if (!matcher->matches(status)) state.SkipWithError("refused");
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kNumbers.size()));
}

// The local bytes of text through one reused converter, and whether a code point is
// refused (a control character, or one outside allowed when given).
struct RawCheck {
    UConverter* converter = nullptr;
    std::unordered_set<char32_t> allowed;
    RawCheck() {
        Language::setPreferredLanguages({"en"});
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open(Encoding::icuName(Encoding::localEncoding()), &status);
    }
    ~RawCheck() { ucnv_close(converter); }
    bool accepts(const std::string& text) {
        icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(converter);
        int32_t bytes = ucnv_fromUChars(converter, nullptr, 0, u.getBuffer(), u.length(), &status);
        if (bytes > static_cast<int32_t>(kMaxBytes)) return false;
        const auto* s = reinterpret_cast<const uint8_t*>(text.data());
        const auto n = static_cast<int32_t>(text.size());
        for (int32_t i = 0; i < n;) {
            UChar32 c;
            U8_NEXT(s, i, n, c);
            if (c < 0x20 || c == 0x7f || (!allowed.empty() && !allowed.count(static_cast<char32_t>(c)))) return false;
        }
        return true;
    }
};

void checkOurs(benchmark::State& state, const LimitedTextFormatter& formatter, const std::vector<std::string>& texts) {
    Language::setPreferredLanguages({"en"});
    for (auto _ : state)
        for (const auto& text : texts)
            if (formatter.measure(text) > kMaxBytes || formatter.containNotAllowedCharactor(text))
                state.SkipWithError("refused");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

void checkRaw(benchmark::State& state, RawCheck& check, const std::vector<std::string>& texts) {
    for (auto _ : state)
        for (const auto& text : texts)
            if (!check.accepts(text)) state.SkipWithError("refused");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

void lengthOurs(benchmark::State& state) { checkOurs(state, MaxBytesFormatter(0, kMaxBytes), kComment); }
void lengthRaw(benchmark::State& state) {
    RawCheck check;
    checkRaw(state, check, kComment);
}

void validationOurs(benchmark::State& state) {
    checkOurs(state, ValidationFormatter(0, kMaxBytes, std::string(kAddressCharacters), std::nullopt), kAddress);
}
void validationRaw(benchmark::State& state) {
    RawCheck check;
    for (const char* c = kAddressCharacters; *c; ++c) check.allowed.insert(static_cast<char32_t>(*c));
    checkRaw(state, check, kAddress);
}

}  // namespace

BENCHMARK(numericOurs)->Name("keystroke_numeric/ours");
BENCHMARK(numericRaw)->Name("keystroke_numeric/raw");
BENCHMARK(lengthOurs)->Name("keystroke_length/ours");
BENCHMARK(lengthRaw)->Name("keystroke_length/raw");
BENCHMARK(validationOurs)->Name("keystroke_validation/ours");
BENCHMARK(validationRaw)->Name("keystroke_validation/raw");
