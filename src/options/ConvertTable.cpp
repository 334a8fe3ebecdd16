#include "options/ConvertTable.h"

#include <strings.h>

#include <array>
#include <cstdlib>

#include "platform/Decimal.h"
#include "platform/NumberFormat.h"

namespace halden {

namespace detail {

bool boolValueIfString(const Value& value) {
    if (auto* s = value.string()) return strcasecmp(s->c_str(), "True") == 0 && s->size() == 4;
    return value.boolValue();
}

}  // namespace detail

namespace {

constexpr std::string_view kNumberedPattern = "%d";
constexpr std::string_view kYenSign = "\xC2\xA5";  // U+00A5 in UTF-8

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string trueFalse(bool b) { return b ? "True" : "False"; }

// A value read as a decimal number: strings by their leading number, numbers exactly,
// booleans as 1 or 0. nullopt for anything else and for text that is no number.
std::optional<Decimal> decimalOf(const Value& value) {
    if (auto* s = value.string()) return Decimal::parse(*s);
    if (auto i = value.integer()) return Decimal::fromInteger(*i);
    if (auto d = value.real()) return Decimal::fromDouble(*d);
    if (auto b = value.boolean()) return Decimal::fromInteger(*b ? 1 : 0);
    return std::nullopt;
}

// The text from the first decimal digit on, read by its leading digits; nullopt when the
// text has no digit.
std::optional<std::int64_t> suffixNumber(const std::string& text) {
    std::size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos) return std::nullopt;
    return std::strtoll(text.c_str() + first, nullptr, 10);  // clamps on overflow
}

std::optional<std::int64_t> add(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

std::optional<std::int64_t> subtract(std::int64_t a, std::int64_t b) {
    std::int64_t difference;
    if (__builtin_sub_overflow(a, b, &difference)) return std::nullopt;
    return difference;
}

// The option keyword that a numbered pattern with the given offset forms for a tag value:
// the pattern's first "%d" takes the tag value minus the offset, and nothing else of it is
// interpreted. nullopt when the number is negative or the keyword would not read back to
// the same tag value (a prefix holding digits), so that the pattern names no such choice.
std::optional<std::string> numberedKeyword(const std::string& pattern, std::int64_t tagValue, std::int64_t offset) {
    auto number = subtract(tagValue, offset);
    if (!number || *number < 0) return std::nullopt;
    std::string text = pattern;
    text.replace(text.find(kNumberedPattern), kNumberedPattern.size(), std::to_string(*number));
    auto readBack = suffixNumber(text);
    if (!readBack || add(*readBack, offset) != tagValue) return std::nullopt;
    return text;
}

std::string replaceYenSigns(std::string text) {
    for (std::size_t at = text.find(kYenSign); at != std::string::npos; at = text.find(kYenSign, at + 1)) {
        text.replace(at, kYenSign.size(), "\\");
    }
    return text;
}

// A number printed with the entry's pattern; plain decimal text when there is no
// pattern or the pattern is not valid.
std::string printWithPattern(const Decimal& number, const Value& pattern) {
    if (auto* p = pattern.string()) {
        if (auto text = NumberFormat::format(number, *p)) return *text;
    }
    return number.text();
}

// The item list of an entry; "items" of another shape is an empty list.
const Array& itemsOf(const Value& items) {
    static const Array empty;
    auto* a = items.array();
    return a ? *a : empty;
}

}  // namespace

ConvertTable::ConvertTable(Value table) : table_(std::move(table)) {
    auto* dict = table_.dict();
    if (!dict) return;
    for (auto& [mainKeyword, entry] : *dict) {
        auto* tagKey = entry["tagKey"].string();
        if (tagKey) mainKeywordByTag_.try_emplace(*tagKey, mainKeyword);  // first one wins
    }
}

const Dict* ConvertTable::entry(const std::string& mainKeyword) const {
    auto* dict = table_.dict();
    if (!dict) return nullptr;
    return dict->get(mainKeyword).dict();
}

std::optional<std::string> ConvertTable::findMainKeyword(const std::string& tagKey) const {
    auto found = mainKeywordByTag_.find(tagKey);
    if (found == mainKeywordByTag_.end()) return std::nullopt;
    return found->second;
}

Value ConvertTable::inputMgrTagValue(const std::string& mainKeyword, const Value& optionKeyword) const {
    const Dict* e = entry(mainKeyword);
    if (!e || optionKeyword.isNone()) return {};

    // Items: the first matching item decides; a numbered pattern ends the search as soon
    // as its prefix fits, with or without a number in the value.
    if (const Value* items = e->find("items")) {
        std::string value = optionKeyword.isString() ? *optionKeyword.string()
                                                     : trueFalse(detail::boolValueIfString(optionKeyword));
        for (const Value& item : itemsOf(*items)) {
            auto* keyword = item["optionKeyword"].string();
            if (!keyword) continue;
            const Value& tagValue = item["tagValue"];
            if (endsWith(*keyword, kNumberedPattern)) {
                std::string prefix = keyword->substr(0, keyword->find(kNumberedPattern));
                if (!prefix.empty() && value.compare(0, prefix.size(), prefix) != 0) continue;
                auto number = suffixNumber(value);
                if (!number || tagValue.isNone()) return {};
                auto sum = add(*number, tagValue.intValue());
                if (!sum) return {};
                return Value(*sum);
            }
            if (value == *keyword) return tagValue;
        }
        return {};
    }

    if (!optionKeyword.isString()) return Value(detail::boolValueIfString(optionKeyword) ? 1 : 0);
    if (e->get("tagValueType").stringOr() == "Boolean") {
        return Value(detail::boolValueIfString(optionKeyword) ? 1 : 0);
    }
    if (const Value* magnification = e->find("magnification")) {
        auto value = decimalOf(optionKeyword);
        auto factor = decimalOf(*magnification);
        if (!value || !factor) return {};
        auto product = value->multipliedBy(*factor);
        if (!product) return {};
        return Value(product->text());
    }
    return optionKeyword;
}

Value ConvertTable::optionKeyword(const std::string& mainKeyword, const Value& tagValue) const {
    const Dict* e = entry(mainKeyword);
    if (!e || tagValue.isNone()) return {};

    Value result;
    if (const Value* items = e->find("items")) {
        for (const Value& item : itemsOf(*items)) {
            auto* keyword = item["optionKeyword"].string();
            const Value& itemTag = item["tagValue"];
            if (!keyword || itemTag.isNone()) continue;
            if (endsWith(*keyword, kNumberedPattern)) {
                auto text = numberedKeyword(*keyword, tagValue.intValue(), itemTag.intValue());
                if (!text) continue;
                result = Value(*text);
                break;
            }
            if (tagValue.intValue() == itemTag.intValue()) {
                result = Value(*keyword);
                break;
            }
        }
    } else if (e->get("tagValueType").stringOr() == "Boolean") {
        result = Value(tagValue.intValue() == 1);
    } else if (const Value* magnification = e->find("magnification")) {
        auto value = decimalOf(Value(tagValue.stringValue()));
        auto factor = decimalOf(*magnification);
        if (!value || !factor) return {};
        auto quotient = value->dividedBy(*factor);
        if (!quotient) return {};
        result = Value(printWithPattern(*quotient, e->get("format")));
    } else if (const Value* format = e->find("format")) {
        auto value = decimalOf(Value(tagValue.stringValue()));
        if (!value) return {};
        result = Value(printWithPattern(*value, *format));
    } else {
        result = tagValue;
    }
    if (auto* s = result.string()) return Value(replaceYenSigns(*s));
    return result;
}

Dict ConvertTable::toInputMgrFormat(const Dict& dict) const {
    Dict out;
    for (auto& [mainKeyword, value] : dict) {
        const Dict* e = entry(mainKeyword);
        if (!e) continue;
        auto* tagKey = e->get("tagKey").string();
        if (!tagKey) continue;
        Value tagValue = inputMgrTagValue(mainKeyword, value);
        if (!tagValue.isNone()) out.set(*tagKey, std::move(tagValue));
    }
    return out;
}

Dict ConvertTable::toPpdKeywordFormat(const Dict& dict) const {
    Dict out;
    for (auto& [tagKey, tagValue] : dict) {
        auto mainKeyword = findMainKeyword(tagKey);
        if (!mainKeyword) continue;
        Value keyword = optionKeyword(*mainKeyword, tagValue);
        if (!keyword.isNone()) out.set(*mainKeyword, std::move(keyword));
    }

    // RGB colour correction: the mode number names the correction; the automatic sRGB
    // entries never survive a favourite.
    static constexpr std::array<const char*, 8> kRgbColorCorrect = {
        "None", "sRGB", "RGB", "AdobeRGB", "sRGBAutoAdjust", "sRGBAutoPerson", "sRGBAutoScene", "sRGBAutoOnSitePhoto"};
    if (const Value* mode = dict.find("CL_RGBMD"); mode && !mode->isNone()) {
        std::int64_t n = mode->intValue();
        if (n >= 0 && n < static_cast<std::int64_t>(kRgbColorCorrect.size())) {
            out.set("QVRGBColorCorrect", kRgbColorCorrect[static_cast<std::size_t>(n)]);
        }
        out.remove("QVSRGBAuto");
        out.remove("QVSRGBAutoType");
    }

    // Saved file: none, or TIFF / PDF at the stored resolution (600 dpi by default).
    if (const Value* saveType = dict.find("SP_SAVEFT"); saveType && !saveType->isNone()) {
        std::string type = saveType->stringValue();
        if (type == "0") {
            out.set("QVSaveFile", "None");
        } else if (type == "1" || type == "2") {
            std::int64_t dpi = 600;
            if (const Value* resolution = dict.find("SP_TFDPI"); resolution && resolution->intValue() >= 1) {
                dpi = resolution->intValue();
            }
            out.set("QVSaveFile", std::string(type == "1" ? "TIFF" : "PDF") + std::to_string(dpi) + "dpi");
        }
    }
    return out;
}

}  // namespace halden
