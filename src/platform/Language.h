// The user's preferred languages, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG (in that
// order, as gettext reads them), as language codes such as "ja", "en", "zh-Hans".
#pragma once

#include <string>
#include <vector>

namespace halden::Language {

// The preferred languages, most preferred first; never empty ("en" when nothing is set).
std::vector<std::string> preferredLanguages();
// The first preferred language.
std::string preferredLanguage();
// Overrides the environment for this process (tests, hosts); an empty list restores it.
void setPreferredLanguages(std::vector<std::string> languages);

// Turns a locale name ("ja_JP.UTF-8", "zh_TW", "en-GB") into a language code ("ja",
// "zh-Hant", "en"); "C" and "POSIX" give "en".
std::string languageCodeFromLocale(const std::string& locale);

}  // namespace halden::Language
