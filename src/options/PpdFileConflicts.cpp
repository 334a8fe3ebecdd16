// PpdFile conflicts: the marked choices that the PPD's *UIConstraints forbid together.
#include <strings.h>

#include <algorithm>
#include <string_view>

#include "options/PpdFile.h"
#include "options/PpdFile_p.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {
namespace {

// The choices that an option-only side of a constraint ("*UIConstraints: *Duplex
// *InputSlot Envelope") does not count as set, as libcups reads them.
bool isOffChoice(const char* choice) {
    for (const char* off : {"None", "Off", "False"}) {
        if (strcasecmp(choice, off) == 0) return true;
    }
    return false;
}

// The marked choice that one side of a constraint (option, and choice or "" for any set
// choice) is met by; null when the side is not met.
const ppd_choice_t* metSide(ppd_file_t* ppd, const char* option, const char* choice) {
    ppd_option_t* found = ppdFindOption(ppd, option);
    if (!found || !found->conflicted) return nullptr;
    if (*choice) {
        const ppd_choice_t* wanted = ppdFindChoice(found, choice);
        return wanted && wanted->marked ? wanted : nullptr;
    }
    const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, option);
    return marked && !isOffChoice(marked->choice) ? marked : nullptr;
}

std::string keywordText(const char (&field)[PPD_MAX_NAME], TextEncoding encoding) {
    return detail::decodePpdField(field, encoding).value_or(detail::kUndecodableKeyword);
}

bool isMirror(const PpdConflict& a, const PpdConflict& b) {
    return a.option == b.with && a.choice == b.withChoice && a.with == b.option && a.withChoice == b.choice;
}

}  // namespace

std::vector<PpdConflict> PpdFile::markedConflicts() const {
    std::vector<PpdConflict> found;
    // One scan: libcups counts the conflicts and flags every option that takes part in
    // one; the constraint lines are then read only against the flagged options.
    if (!ppdFile_ || ppdConflicts(ppdFile_) == 0) return found;
    for (int i = 0; i < ppdFile_->num_consts; ++i) {
        const ppd_const_t& line = ppdFile_->consts[i];
        const ppd_choice_t* first = metSide(ppdFile_, line.option1, line.choice1);
        const ppd_choice_t* second = first ? metSide(ppdFile_, line.option2, line.choice2) : nullptr;
        if (!second) continue;
        PpdConflict conflict{keywordText(first->option->keyword, stringEncoding_),
                             keywordText(first->choice, stringEncoding_),
                             keywordText(second->option->keyword, stringEncoding_),
                             keywordText(second->choice, stringEncoding_)};
        bool known = std::any_of(found.begin(), found.end(), [&](const PpdConflict& seen) {
            return seen == conflict || isMirror(seen, conflict);
        });
        if (!known) found.push_back(std::move(conflict));
    }
    return found;
}

}  // namespace halden
