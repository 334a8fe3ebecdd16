// PpdFile and PpdFileExt: the printer's options as one PPD file describes them.
//
//   PpdFile     - wraps one libcups PPD handle (opened here or by somebody else) and
//                 answers the option questions of the panel and the option panes: which
//                 options and choices exist, how they are shown, their UI type, their
//                 defaults and the currently marked choices. It also decides in which
//                 text encoding the PPD's strings are read.
//   PpdFileExt  - the class that is instantiated everywhere; it answers every query as
//                 PpdFile does and adds the localised "main:option" label lookup.
//
// Conventions of every query:
//   - main and option keywords are plain strings; an empty string is a missing argument;
//   - a keyword is looked up only when it is plain ASCII of at most 40 characters (the
//     PPD keyword limit); any other keyword finds nothing;
//   - a missing argument, a missing option or a missing PPD gives the neutral answer
//     (nullopt, a none Value, 0, false, an empty Dict); nothing throws;
//   - a choice of a boolean option (UI type 0) is answered as a boolean Value, true
//     exactly when the choice keyword is "True"; all other choices are strings.
//
// Not thread-safe: like everything in the panel it runs on the main thread. The marking
// state lives in the libcups handle and is shared by everybody who holds that handle.
#pragma once

#include <cups/ppd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TextEncoding.h"
#include "platform/Value.h"

namespace halden {

namespace detail {
struct PpdCache;
}

class PpdFileExt;

// One pair of marked choices that a *UIConstraints line of the PPD forbids together: the
// option and its marked choice, and the option and choice it conflicts with.
struct PpdConflict {
    std::string option;
    std::string choice;
    std::string with;
    std::string withChoice;
    bool operator==(const PpdConflict&) const = default;
};

class PpdFile {
public:
    // UI types as the system numbers them (the PPD *OpenUI types).
    enum UIType : int { kUITypeBoolean = 0, kUITypePickOne = 1, kUITypePickMany = 2 };

    virtual ~PpdFile();
    PpdFile(const PpdFile&) = delete;
    PpdFile& operator=(const PpdFile&) = delete;

    // True when the PPD has an option with this main keyword.
    bool isExists(const std::string& mainKeyword) const;
    // True when the option exists, has choices, and one choice keyword equals
    // optionKeyword byte for byte.
    bool isExistsOptionKeyword(const std::string& mainKeyword, const std::string& optionKeyword) const;

    // The choice keywords in PPD order; "xxx" stands for a keyword that cannot be decoded.
    // nullopt when the option does not exist; empty when it has no choices.
    std::optional<std::vector<std::string>> optionKeywords(const std::string& mainKeyword) const;
    // The choices' display texts, parallel to optionKeywords(); a text that cannot be
    // decoded contributes the choice keyword (as optionKeywords() answers it) instead.
    std::optional<std::vector<std::string>> optionAliases(const std::string& mainKeyword) const;
    // The display text of the first choice whose keyword equals optionKeyword exactly
    // (case-sensitive); nullopt when there is none or an argument is missing.
    std::optional<std::string> optionAliasForOptionKeyword(const std::string& mainKeyword,
                                                           const std::string& optionKeyword) const;

    // 0 boolean, 1 pick one, 2 pick many; 0 also when the option does not exist (ask
    // isExists() to tell the two apart).
    int uiType(const std::string& mainKeyword) const;
    // The option's display text; nullopt when it does not exist or cannot be decoded.
    std::optional<std::string> mainAlias(const std::string& mainKeyword) const;
    // The option's default choice (boolean Value for boolean options, else a string);
    // none when the option does not exist.
    Value defaultOptionChoice(const std::string& mainKeyword) const;
    // A new dictionary of every option of every group and subgroup to its default choice
    // as defaultOptionChoice() answers it: groups in PPD order, within a group its own
    // options first, then those of its subgroups; a keyword met twice keeps the later
    // value (at the place where it was first met).
    Dict defaultValueDictionary() const;
    // The PPD's *Product string; nullopt without a PPD or when it cannot be decoded.
    std::optional<std::string> product() const;

    // Marks the choice in the PPD's marking state and answers the number of conflicts
    // libcups reports afterwards; 0 when an argument or the PPD is missing.
    int markOptionForOptionKeyword(const std::string& mainKeyword, const std::string& optionKeyword);
    // The marked choice of the option (boolean Value for boolean options, else the choice
    // keyword); none when nothing is marked or the option does not exist.
    Value findMarkedChoice(const std::string& mainKeyword) const;
    // Every conflict of the current marking with the PPD's *UIConstraints, from one
    // libcups conflict scan of the whole PPD: in the order of the constraint lines, a
    // pair and its mirror line (B/A after A/B) reported once. Empty without a PPD or
    // when libcups finds no conflict.
    std::vector<PpdConflict> markedConflicts() const;

    // The encoding the PPD's strings are decoded in: ASCII without a PPD, otherwise chosen
    // from the PPD's language encoding and version when the PPD is attached.
    TextEncoding stringEncoding() const { return stringEncoding_; }
    // The wrapped libcups handle; null when there is none.
    ppd_file_t* ppd() const { return ppdFile_; }
    // True when this object opened the PPD and therefore closes it.
    bool isOpendBySelf() const { return isOpendBySelf_; }

    // The encoding rule for the language fields of a parsed PPD (first match wins):
    // "UTF-8" -> UTF8; "ISOLatin1" -> MacRoman; "JIS83-RKSJ" -> MacJapanese; version
    // "Chinese" with encoding "None" -> MacChineseSimp; anything else -> ASCII.
    static TextEncoding encodingForLanguage(const char* languageEncoding, const char* languageVersion);

protected:
    // Takes the handle (which may be null); closes it on destruction when openedBySelf.
    PpdFile(ppd_file_t* ppd, bool openedBySelf);

private:
    // The option of that main keyword through the cache's index; null when there is none.
    ppd_option_t* indexedOption(const std::string& mainKeyword) const;

    ppd_file_t* ppdFile_ = nullptr;
    TextEncoding stringEncoding_ = TextEncoding::ASCII;
    bool isOpendBySelf_ = false;
    std::unique_ptr<detail::PpdCache> cache_;  // decoded choice keywords, options by keyword
};

class PpdFileExt : public PpdFile {
public:
    // Opens the PPD file at path (UTF-8) and owns it; null when no file exists there or
    // libcups cannot open or parse it.
    static std::shared_ptr<PpdFileExt> createWithContentsOfFile(const std::string& path);
    // Wraps a PPD that somebody else opened and keeps owning; the handle is never closed
    // here. A null handle gives an object whose every query answers the neutral answer.
    static std::shared_ptr<PpdFileExt> createWithPpdFile(ppd_file_t* ppd);

    // The plug-in's localised string for the key "main:option" (the main keyword, a
    // colon, the option keyword); the key itself when there is no translation.
    static std::string localizedOptionKeywordOptionKeyword(const std::string& mainKeyword,
                                                          const std::string& optionKeyword);

    PpdFileExt(ppd_file_t* ppd, bool openedBySelf) : PpdFile(ppd, openedBySelf) {}
};

}  // namespace halden
