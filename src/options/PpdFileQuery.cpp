// PpdFile queries: options, choices, display texts, UI types and defaults.
#include "options/PpdFile.h"

#include "options/PpdFile_p.h"

// libcups marks its PPD interface deprecated in favour of the destination API; the
// panel works on PPD handles the print dialog gives it, so the PPD interface is the one.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {

using detail::decodePpdField;
using detail::findOption;

namespace {
const std::string kUndecodable = detail::kUndecodableKeyword;
}  // namespace

// Answers through the index first and asks libcups only for a keyword not yet held there. Misses
// are kept as well: find() yields a pointer to the stored pointer, so a kept null means "known to
// be absent" and saves a second libcups search.
ppd_option_t* PpdFile::indexedOption(const std::string& mainKeyword) const {
    if (ppd_option_t* const* kept = cache_->options.find(mainKeyword)) return *kept;
    // Emptying a full index before the add keeps it at no more than kMaxIndexedKeywords entries,
    // however many different keywords callers ask for. The options belong to the PPD handle, so
    // dropping their pointers frees nothing.
    if (cache_->options.size() >= detail::kMaxIndexedKeywords) cache_->options.clear();
    ppd_option_t* found = findOption(ppdFile_, mainKeyword);
    cache_->options.add(mainKeyword, found);
    return found;
}

bool PpdFile::isExists(const std::string& mainKeyword) const { return indexedOption(mainKeyword) != nullptr; }

bool PpdFile::isExistsOptionKeyword(const std::string& mainKeyword, const std::string& optionKeyword) const {
    const ppd_option_t* option = indexedOption(mainKeyword);
    // The choice keyword must pass the same check as a main keyword, so an empty or non-ASCII one
    // is refused before the byte comparison.
    if (!option || !option->choices || !detail::isLookupKeyword(optionKeyword)) return false;
    for (int i = 0; i < option->num_choices; ++i) {
        if (optionKeyword == option->choices[i].choice) return true;
    }
    return false;
}

std::optional<std::vector<std::string>> PpdFile::optionKeywords(const std::string& mainKeyword) const {
    const ppd_option_t* option = indexedOption(mainKeyword);
    if (!option) return std::nullopt;
    // The list is keyed by the option, not by the caller's keyword, and decoded once. isNew is
    // true only on the call that inserts the empty list; an option without choices keeps that
    // empty list as its answer.
    auto [entry, isNew] = cache_->optionKeywords.try_emplace(option);
    std::vector<std::string>& keywords = entry->second;
    if (isNew && option->choices) {
        keywords.reserve(static_cast<std::size_t>(option->num_choices));
        for (int i = 0; i < option->num_choices; ++i) {
            // A failed decode still has to add an element, since optionAliasForOptionKeyword()
            // relies on position i being choice i.
            if (!detail::appendPpdField(keywords, option->choices[i].choice, stringEncoding_))
                keywords.push_back(kUndecodable);
        }
    }
    // Callers get a copy, so changing the answer leaves the cached list intact.
    return keywords;
}

std::optional<std::vector<std::string>> PpdFile::optionAliases(const std::string& mainKeyword) const {
    const ppd_option_t* option = indexedOption(mainKeyword);
    if (!option) return std::nullopt;
    std::vector<std::string> aliases;
    if (!option->choices) return aliases;
    aliases.reserve(static_cast<std::size_t>(option->num_choices));
    for (int i = 0; i < option->num_choices; ++i) {
        const ppd_choice_t& choice = option->choices[i];
        // Display text first, then the keyword, then the placeholder: one of the three is added
        // for each choice, which keeps this list parallel to optionKeywords().
        if (detail::appendPpdField(aliases, choice.text, stringEncoding_)) continue;
        if (!detail::appendPpdField(aliases, choice.choice, stringEncoding_)) aliases.push_back(kUndecodable);
    }
    return aliases;
}

std::optional<std::string> PpdFile::optionAliasForOptionKeyword(const std::string& mainKeyword,
                                                                const std::string& optionKeyword) const {
    if (optionKeyword.empty()) return std::nullopt;
    auto keywords = optionKeywords(mainKeyword);
    auto aliases = optionAliases(mainKeyword);
    if (!keywords || !aliases) return std::nullopt;
    // The index found in one list is used in the other: with keywords {"A4", "Letter"}, asking for
    // "Letter" matches at 1 and answers aliases[1].
    for (std::size_t i = 0; i < keywords->size() && i < aliases->size(); ++i) {
        if ((*keywords)[i] == optionKeyword) return (*aliases)[i];
    }
    return std::nullopt;
}

int PpdFile::uiType(const std::string& mainKeyword) const {
    const ppd_option_t* option = indexedOption(mainKeyword);
    // The libcups values for boolean, pick one and pick many are 0, 1 and 2, the same as UIType,
    // so a cast is enough.
    return option ? static_cast<int>(option->ui) : 0;
}

std::optional<std::string> PpdFile::mainAlias(const std::string& mainKeyword) const {
    const ppd_option_t* option = indexedOption(mainKeyword);
    if (!option) return std::nullopt;
    return decodePpdField(option->text, stringEncoding_);
}

Value PpdFile::defaultOptionChoice(const std::string& mainKeyword) const {
    const ppd_option_t* option = indexedOption(mainKeyword);
    if (!option) return Value();
    // defchoice is a fixed array inside the option, hence sizeof as the limit on how far it is
    // read.
    return detail::choiceValue(*option, option->defchoice, sizeof option->defchoice, stringEncoding_);
}

namespace {

// Adds every option of group to defaults, keyed by its decoded keyword; an option whose
// keyword cannot be decoded has no key and is left out.
void addGroupDefaults(const ppd_group_t& group, TextEncoding encoding, Dict& defaults) {
    if (!group.options) return;
    for (int i = 0; i < group.num_options; ++i) {
        const ppd_option_t& option = group.options[i];
        auto keyword = decodePpdField(option.keyword, encoding);
        if (!keyword) continue;
        // An undecodable default is still entered, as a none Value; only an undecodable keyword
        // leaves the option out.
        defaults.set(*keyword, detail::choiceValue(option, option.defchoice, sizeof option.defchoice, encoding));
    }
}

}  // namespace

Dict PpdFile::defaultValueDictionary() const {
    Dict defaults;
    if (!ppdFile_ || !ppdFile_->groups) return defaults;
    for (int g = 0; g < ppdFile_->num_groups; ++g) {
        const ppd_group_t& group = ppdFile_->groups[g];
        // The group goes in before its subgroups, so a keyword found in both ends with the
        // subgroup's default.
        addGroupDefaults(group, stringEncoding_, defaults);
        if (!group.subgroups) continue;
        for (int s = 0; s < group.num_subgroups; ++s) addGroupDefaults(group.subgroups[s], stringEncoding_, defaults);
    }
    return defaults;
}

std::optional<std::string> PpdFile::product() const {
    if (!ppdFile_ || !ppdFile_->product) return std::nullopt;
    // product is a pointer, not an array, so there is no field size to pass and npos sets no
    // limit.
    return detail::decodePpdString(ppdFile_->product, std::string::npos, stringEncoding_);
}

}  // namespace halden
