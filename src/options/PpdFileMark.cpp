// PpdFile marking: marking a choice in the libcups marking state and reading it back.
#include "options/PpdFile.h"

#include "options/PpdFile_p.h"

// libcups marks its PPD interface deprecated in favour of the destination API; the
// panel works on PPD handles the print dialog gives it, so the PPD interface is the one.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {

int PpdFile::markOptionForOptionKeyword(const std::string& mainKeyword, const std::string& optionKeyword) {
    if (!ppdFile_ || !detail::isLookupKeyword(mainKeyword) || !detail::isLookupKeyword(optionKeyword)) return 0;
    return ppdMarkOption(ppdFile_, mainKeyword.c_str(), optionKeyword.c_str());
}

Value PpdFile::findMarkedChoice(const std::string& mainKeyword) const {
    if (!ppdFile_ || !detail::isLookupKeyword(mainKeyword)) return Value();
    const ppd_choice_t* choice = ppdFindMarkedChoice(ppdFile_, mainKeyword.c_str());
    if (!choice || !choice->option) return Value();
    return detail::choiceValue(*choice->option, choice->choice, sizeof choice->choice, stringEncoding_);
}

}  // namespace halden
