// PpdFile lifecycle: opening or wrapping a PPD, choosing its text encoding, closing it;
// and PpdFileExt's localised labels.
#include "options/PpdFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "options/PpdFile_p.h"
#include "platform/PrincipalBundle.h"

// libcups marks its PPD interface deprecated in favour of the destination API; the
// panel works on PPD handles the print dialog gives it, so the PPD interface is the one.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {
namespace {

bool equals(const char* field, const char* word) { return field && std::strcmp(field, word) == 0; }

// The encoding table, first match wins. Kept as data so that the order is visible.
struct EncodingRule {
    const char* languageEncoding;  // null: any
    const char* languageVersion;   // null: any
    TextEncoding encoding;
};
constexpr EncodingRule kEncodingRules[] = {
    {"UTF-8", nullptr, TextEncoding::UTF8},
    {"ISOLatin1", nullptr, TextEncoding::MacRoman},
    {"JIS83-RKSJ", nullptr, TextEncoding::MacJapanese},
    {"None", "Chinese", TextEncoding::MacChineseSimp},
};

}  // namespace

TextEncoding PpdFile::encodingForLanguage(const char* languageEncoding, const char* languageVersion) {
    for (const auto& rule : kEncodingRules) {
        if (!equals(languageEncoding, rule.languageEncoding)) continue;
        if (rule.languageVersion && !equals(languageVersion, rule.languageVersion)) continue;
        return rule.encoding;
    }
    return TextEncoding::ASCII;
}

PpdFile::PpdFile(ppd_file_t* ppd, bool openedBySelf)
    : ppdFile_(ppd), isOpendBySelf_(openedBySelf && ppd != nullptr), cache_(std::make_unique<detail::PpdCache>()) {
    if (ppdFile_) stringEncoding_ = encodingForLanguage(ppdFile_->lang_encoding, ppdFile_->lang_version);
}

PpdFile::~PpdFile() {
    if (isOpendBySelf_) ppdClose(ppdFile_);
}

std::shared_ptr<PpdFileExt> PpdFileExt::createWithContentsOfFile(const std::string& path) {
    // Only a regular file (or a link to one) is handed to libcups: a pipe or a device
    // would block or never end.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd) {
        // The reason stays with libcups (ppdLastError); callers treat a missing object
        // as a PPD without options.
        return nullptr;
    }
    return std::make_shared<PpdFileExt>(ppd, true);
}

std::shared_ptr<PpdFileExt> PpdFileExt::createWithPpdFile(ppd_file_t* ppd) {
    return std::make_shared<PpdFileExt>(ppd, false);
}

std::string PpdFileExt::localizedOptionKeywordOptionKeyword(const std::string& mainKeyword,
                                                            const std::string& optionKeyword) {
    std::string key = mainKeyword + ":" + optionKeyword;
    // Without a registered localisation bundle the key shows, as for a missing entry.
    return BSLocalizedString(key).value_or(key);
}

}  // namespace halden
