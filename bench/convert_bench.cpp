// The canonical -> internal -> canonical round trip of a 500-key print option dictionary,
// against a plain loop that copies the same entries into a std::map and back into another
// std::map (the least any conversion through a standard container has to do), as the
// pair convert_roundtrip.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "options/PrintOptionConverter.h"

namespace {

using halden::Dict;
using halden::PrintOptionConverter;

// A job with every kind of converted entry (joins, lengths, magnifications, line widths,
// toner values, imposition, creases), padded with plain options to 500 keys.
Dict job() {
    Dict d{{"Punch", "Left"},
           {"PunchHoles", "Holes2"},
           {"StapleMode", "TopLeftCorner"},
           {"StapleMechanism", "UseStaple"},
           {"PageOrder", "Reverse"},
           {"OutputMode", "FaceUp"},
           {"PaperType", "Plain"},
           {"MediaTypeTabbed", "False"},
           {"MediaTypeCoatingMaterial", "None"},
           {"MediaTypePreprinted", "False"},
           {"MediaTypeDrilled", "False"},
           {"PaperTypeCustomNumber", "0"},
           {"SpTonerSpecifyColorFront", "True"},
           {"SpTonerColorFront", "White"},
           {"RenderingProfileType", "ICC"},
           {"QVInputSlot", "Tray2"},
           {"ChgPrintPaperSizeType", "Custom"},
           {"ChgPrintPaperSizeLength", "170079"},
           {"ChgPrintPaperSizeWidth", "119055"},
           {"CreaseNum", "3"},
           {"ImpositionMode", "Job"},
           {"ImpositionCustomMode", "Nup"},
           {"LayoutRepeatX", "2"},
           {"LayoutRepeatY", "2"},
           {"SheetDirection", "Portrait"},
           {"Fitting", "True"},
           {"GraphicsTreatmentBase", "Job"},
           {"GraphicsTreatmentMode", "Text"},
           {"Magnification", "1005"},
           {"HairLineWarningPoint", "250"},
           {"MinimumLineWidthValue", "100"}};
    const char* lengths[] = {"CreasePosition1", "CreasePosition2", "CreasePosition3", "TrimmerCutSize",
                             "TrimmerFinishedSize", "FormPositionWidth", "FormPositionLength",
                             "PrintPositionFrontWidth", "PrintPositionFrontLength", "PrintPositionBackWidth",
                             "PrintPositionBackLength"};
    for (const char* key : lengths) d.set(key, "56693");
    for (const char* key : {"PrintPositionFrontWidthMag", "PrintPositionBackLengthMag"}) d.set(key, "5");
    for (const char* key : {"SpTonerColorReplaceCyanFront", "SpTonerColorReplaceBlackBack"}) d.set(key, "50");
    char name[32];
    for (int i = 0; d.size() < 500; ++i) {
        std::snprintf(name, sizeof name, "Option%03d", i);
        d.set(name, "Choice");
    }
    return d;
}

void convertOurs(benchmark::State& state) {
    const Dict canonical = job();
    for (auto _ : state) {
        Dict d = canonical;
        PrintOptionConverter::convertToInternalPpdKeyword(d);
        PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(d, true);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(convertOurs)->Name("convert_roundtrip/ours");

void convertRaw(benchmark::State& state) {
    const Dict canonical = job();
    for (auto _ : state) {
        std::map<std::string, halden::Value> internal;
        for (auto& [key, value] : canonical) internal.emplace(key, value);
        std::map<std::string, halden::Value> back;
        for (auto& [key, value] : internal) back.emplace(key, value);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(convertRaw)->Name("convert_roundtrip/raw");

}  // namespace
