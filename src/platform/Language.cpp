/*
 * Works out language codes from a process-wide override or, when that is empty, from the locale
 * variables, which are read afresh on each call. preferredLanguages builds the whole list, while
 * preferredLanguage stops at what would be its first entry. The two repeat the same tests in the
 * same order, so a change to one must be made in the other. Both pass locale names through
 * languageCodeFromLocale and skip an empty code.
 */
#include "platform/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace halden::Language {
namespace {

std::vector<std::string>& overridden() {
    static std::vector<std::string> list;
    return list;
}

void addUnique(std::vector<std::string>& list, const std::string& code) {
    if (!code.empty() && std::find(list.begin(), list.end(), code) == list.end()) list.push_back(code);
}

// The locale variables the preferred languages come from.
struct LocaleVariables {
    // These pointers lead into the environment and are not copies, so they hold only until a
    // variable is changed; each object lives for one call.
    const char* lcAll = std::getenv("LC_ALL");
    const char* lcMessages = std::getenv("LC_MESSAGES");
    const char* lang = std::getenv("LANG");
    const char* language = std::getenv("LANGUAGE");

    // LC_ALL, else LC_MESSAGES, else LANG: the locale that names one language.
    const char* single() const {
        return (lcAll && *lcAll) ? lcAll : (lcMessages && *lcMessages) ? lcMessages : lang;
    }
};

}  // namespace

std::string languageCodeFromLocale(const std::string& locale) {
    // Cuts off the encoding and modifier: "ja_JP.UTF-8" becomes "ja_JP", and "C.UTF-8" becomes
    // "C", which gives "en".
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return "en";
    std::replace(name.begin(), name.end(), '-', '_');
    std::string lang = name.substr(0, name.find('_'));
    std::string region = name.find('_') == std::string::npos ? "" : name.substr(name.find('_') + 1);
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values.
    std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
    // Chinese is told apart by script: "zh_HK" gives "zh-Hant", while "zh_CN" and plain "zh" give
    // "zh-Hans".
    if (lang == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "Hant") return "zh-Hant";
        return "zh-Hans";
    }
    return lang;
}

std::vector<std::string> preferredLanguages() {
    if (!overridden().empty()) return overridden();
    std::vector<std::string> out;
    // LANGUAGE is a colon-separated list and counts only when a locale is set at all.
    const LocaleVariables variables;
    const char* single = variables.single();
    const char* language = variables.language;
    if (language && *language && single && *single && std::string(single) != "C") {
        std::string list = language;
        std::size_t start = 0;
        // With LANGUAGE "ja::en_GB" and LANG "ja_JP.UTF-8", the empty item is skipped and the list
        // becomes ja, en; the locale added after the loop changes nothing, as ja is already there.
        while (start <= list.size()) {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) addUnique(out, languageCodeFromLocale(list.substr(start, end - start)));
            start = end + 1;
        }
    }
    if (single && *single) addUnique(out, languageCodeFromLocale(single));
    if (out.empty()) out.push_back("en");
    return out;
}

std::string preferredLanguage() {
    // The first entry preferredLanguages() would list, without listing the others: every
    // string table look-up asks for it.
    if (!overridden().empty()) return overridden().front();
    const LocaleVariables variables;
    const char* single = variables.single();
    const char* language = variables.language;
    if (language && *language && single && *single && std::string_view(single) != "C") {
        const std::string_view list = language;
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t end = list.find(':', start);
            if (end == std::string_view::npos) end = list.size();
            if (end > start) {
                std::string code = languageCodeFromLocale(std::string(list.substr(start, end - start)));
                if (!code.empty()) return code;
            }
            start = end + 1;
        }
    }
    if (single && *single) {
        std::string code = languageCodeFromLocale(single);
        if (!code.empty()) return code;
    }
    return "en";
}

// The codes are kept as given, neither normalised nor stripped of duplicates.
void setPreferredLanguages(std::vector<std::string> languages) { overridden() = std::move(languages); }

}  // namespace halden::Language
