// PrintOptionConverter: the conversions of the print option dictionary between its
// three forms.
//
//   canonical form       - as the PPD and the job's print settings hold the options: one
//                          entry per main keyword, lengths in cep (1/14400 inch), line
//                          widths and percentages as integers, passwords encoded;
//   internal form        - as the option panes show them: joined main keywords, lengths
//                          in millimetres, decimals, plain passwords;
//   input-manager form   - tag key to tag value, as favourite files keep options.
//
// The canonical <-> input-manager conversions follow the rules of the convert table
// (ConvertTable.h), which is read from the plug-in bundle on every call. The canonical
// <-> internal conversions work in place, as fixed step lists.
//
// The code is split by concern:
//   PrintOptionConverter.cpp  - shared instance, table lookup, join and split, the
//                               exported functions;
//   PrintOptionForms.cpp      - the canonical and internal form conversions;
//   PrintOptionImposition.cpp - units, the paper size table, imposition, fitting,
//                               graphics treatment, magnification and crease order.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/Value.h"

namespace halden {

class PrintOptionConverter {
public:
    // The one converter of the process (it has no state).
    static PrintOptionConverter& sharedInstance();

    // Where the convert table comes from. The panel layer installs the lookup through the
    // application information and the plug-in bundle; tools and tests may install their
    // own. The source answers the table, or none when it is missing. Answers the source
    // it replaces.
    using TableSource = std::function<Value()>;
    static TableSource setConvertTableSource(TableSource source);

    // ---- Table conversions --------------------------------------------------------

    // The convert table, read anew; none when it is missing.
    Value convertTable() const;
    // The canonical dictionary in input-manager form; empty when the table is missing.
    Dict toInputMgrFormat(const Dict& dict) const;
    // The input-manager dictionary in canonical form; empty when the table is missing.
    Dict toPpdKeywordFormat(const Dict& dict) const;
    // The tag value of one option keyword by the main keyword's entry; none when no rule
    // gives one.
    Value inputMgrTagValueOptionKeywod(const std::string& mainKeyword, const Value& optionKeyword) const;

    // ---- Joined main keywords ("A_B" holds the values of A and B joined with "_") ----

    // Combines the component options into the joined one; nothing changes when a
    // component is missing or empty.
    static void joinKeywordJoinedMainKeyword(Dict& dict, const std::string& joinedMainKeyword);
    // Splits the joined option back; nothing changes when it is missing, empty or has
    // another number of parts than the keyword.
    static void splitKeywordJoinedMainKeyword(Dict& dict, const std::string& joinedMainKeyword);

    // ---- Canonical and internal forms (in place) ------------------------------------

    // The options that hold passwords: encoded in the canonical form, plain in the
    // internal form.
    static constexpr std::array<const char*, 3> kPasswordKeys = {"SecPrintPassword", "RscPassword", "AuthJobPassword"};

    static void convertToInternalPpdKeyword(Dict& dict);
    // convertCustomFlg false leaves the passwords unencoded and skips the unit conversion
    // of the custom paper size, the form positions, the print positions and their
    // magnifications.
    static void convertToCanonicalPpdKeywordConvertCustomFlg(Dict& dict, bool convertCustomFlg);

    // ---- Units (values are read leniently: text that is no number counts as 0) -------

    // cep -> millimetres with two decimals ("210.00").
    static std::string convertCepToMm(const Value& cep);
    // millimetres -> cep as integer text ("119055").
    static std::string convertMmToCep(const Value& mm);
    // Canonical print position magnification (tenths of a percent off 100) -> percent with
    // one decimal ("100.5").
    static std::string convertTeskToMag(const Value& tesk);
    // Percent -> canonical magnification as integer text ("5").
    static std::string convertMagToTesk(const Value& mag);

    // ---- Paper sizes ------------------------------------------------------------------

    // {"width", "height" (cep, text), "typeNum" (text)} of a paper size name; nullopt for
    // a name outside the table.
    static std::optional<Dict> getCepSizeFromPaperSizeType(const std::string& paperSizeName);
    // "Landscape" for the landscape placements of sizes, "Portrait" for every other name.
    static std::string getImpositionFinishedSheetDirection(const std::string& paperSizeName);

    // ---- Imposition and the other in-place steps --------------------------------------

    static void convertToInternalImpositionKeyword(Dict& dict);
    static void convertToCanonicalImpositionKeyword(Dict& dict);
    static void convertImpositionSheetSize(Dict& dict);
    static void restoreDefaultSettigImpositionImpositionMode(Dict& dict, const std::string& impositionMode);
    static void setupScaleToFitValue(Dict& dict);
    static void saveScaleToFitValue(Dict& dict);
    static void convertToInternalGraphicsTreatmentEx(Dict& dict);
    static void convertToCanonicalGraphicsTreatmentEx(Dict& dict);
    static void convertToInternalMagnification(Dict& dict);
    static void convertToCanonicalMagnification(Dict& dict);
    // Reverses the order of the crease entries and mirrors their positions at the paper
    // length; its own inverse.
    static void swapCreaseKeyword(Dict& dict);
    // Exchanges the values of two keys when both exist.
    static void swapKeywordValueKey1Key2(Dict& dict, const std::string& key1, const std::string& key2);

private:
    PrintOptionConverter() = default;
};

// ---- Exported functions for the option panes ---------------------------------------

// New dictionaries in the other form (as the shared converter answers); nullopt when the
// argument is null.
std::optional<Dict> ToPpdKeywordFormat(const Dict* dict);
std::optional<Dict> ToInputMgrFormat(const Dict* dict);
// In-place form conversions (canonical with the convert-custom flag set); nothing when
// the argument is null.
void ConvertToInternalPpdKeyword(Dict* dict);
void ConvertToCanonicalPpdKeyword(Dict* dict);

}  // namespace halden
