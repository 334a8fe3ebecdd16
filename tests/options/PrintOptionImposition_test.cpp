/*
 * Pins down the single steps of the print option conversion: units, paper sizes, imposition in
 * both directions, a few small entries and the reversal of creases. The table tests copy a
 * dictionary, let one step edit it in place and compare its complete text, so untouched entries
 * and their order are checked along with the new ones. Imposition builds on the other parts: the
 * finished page size comes from the paper size and the page layout, and the booklet creep passes
 * through the millimetre conversion. The tests share no state and can run in any order.
 */
#include "options/PrintOptionConverter.h"

#include <gtest/gtest.h>

namespace halden {
namespace {

using POC = PrintOptionConverter;

// The unnamed namespace keeps this function local to its source file, so another test file may
// define its own dump in the same program.
std::string dump(const Dict& d) { return Value(d).describe(); }

// The two length conversions and convertTeskToMag round, but convertMagToTesk drops the fraction:
// 99.94 lies 0.6 steps below 100 and still gives 0, not -1. Length results round by magnitude, so
// -9 units are -0.015875 mm and print as -0.02. A negative value that rounds to zero loses its
// sign. Text that is no finite number counts as 0. The huge inputs give results far beyond a
// 64-bit integer, so the digits cannot come from an integer cast.
TEST(PrintOptionUnitsTest, ConversionsRoundTheirPrintedDecimalHalfAwayFromZero) {
    struct Case {
        const char* name;
        // The conversions share one signature, so a plain function pointer lets one table drive
        // them all. Inputs are given as text or as numbers, and both kinds must be accepted.
        std::string (*convert)(const Value&);
        Value input;
        const char* expected;
    } cases[] = {
        {"mm 210", POC::convertMmToCep, "210", "119055"},
        {"mm 10", POC::convertMmToCep, "10", "5669"},
        {"mm 1.00", POC::convertMmToCep, "1.00", "567"},
        {"mm as number", POC::convertMmToCep, 210.0, "119055"},
        {"mm negative", POC::convertMmToCep, "-10", "-5669"},
        {"mm text", POC::convertMmToCep, "abc", "0"},
        {"mm not finite", POC::convertMmToCep, "inf", "0"},
        {"cep 119055", POC::convertCepToMm, "119055", "210.00"},
        {"cep 5669", POC::convertCepToMm, 5669, "10.00"},
        {"cep 283", POC::convertCepToMm, "283", "0.50"},  // 0.499194 prints, then rounds up
        {"cep -1", POC::convertCepToMm, "-1", "0.00"},
        {"cep -9", POC::convertCepToMm, "-9", "-0.02"},         // -0.015875 prints
        {"cep carry", POC::convertCepToMm, "566929", "1000.00"},  // 999.998811 prints
        {"mm carry", POC::convertMmToCep, "0.00176389", "1"},     // 0.999999 (no carry) rounds up
        {"mm huge", POC::convertMmToCep, 1e31, "5669291338582677564897981653581824"},
        {"mm large", POC::convertMmToCep, 1e27, "566929133858267807042703982592"},
        {"mm tiny negative", POC::convertMmToCep, "-0.0008", "0"},
        {"tesk 5", POC::convertTeskToMag, "5", "100.5"},
        {"tesk -20", POC::convertTeskToMag, "-20", "98.0"},
        {"tesk 0", POC::convertTeskToMag, "0", "100.0"},
        {"mag 100.5", POC::convertMagToTesk, "100.5", "5"},
        {"mag 98.0", POC::convertMagToTesk, "98.0", "-20"},
        {"mag 100.04", POC::convertMagToTesk, "100.04", "0"},
        {"mag 100.05", POC::convertMagToTesk, "100.05", "0"},  // 0.5 keeps its integer part
        {"mag 99.94", POC::convertMagToTesk, "99.94", "0"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.convert(c.input), c.expected);
    }
}

TEST(PrintOptionPaperSizeTest, SizesAndSheetDirections) {
    // The result is dereferenced unchecked, which needs a name the table knows; an unknown or
    // empty name gives no value. The sizes are entries of their own, not converted millimetres:
    // A4SEF is 119056 wide, whereas convertMmToCep turns 210 mm into 119055.
    EXPECT_EQ(dump(*POC::getCepSizeFromPaperSizeType("A4SEF")),
              "{width = \"119056\", height = \"168378\", typeNum = \"3\"}");
    EXPECT_EQ(dump(*POC::getCepSizeFromPaperSizeType("Envchou2SEF")),
              "{width = \"67465\", height = \"157040\", typeNum = \"134\"}");
    EXPECT_FALSE(POC::getCepSizeFromPaperSizeType("Letter"));
    EXPECT_FALSE(POC::getCepSizeFromPaperSizeType(""));
    // The direction cannot be worked out from the name's pattern. 85x110Booklet is Landscape
    // although its first number is smaller, and Envyouchou3LEF below is Portrait although
    // Envkaku3LEF is Landscape. Custom and the empty name give Portrait.
    for (const char* name : {"A4LEF", "85x110Booklet", "Envkaku3LEF", "260x190"}) {
        EXPECT_EQ(POC::getImpositionFinishedSheetDirection(name), "Landscape") << name;
    }
    for (const char* name : {"A4SEF", "Envyouchou3LEF", "Custom", ""}) {
        EXPECT_EQ(POC::getImpositionFinishedSheetDirection(name), "Portrait") << name;
    }
}

// The N-up page count selects a layout, and the sheet is divided by it to get the finished page.
// A4SEF is 119056 by 168378 units, so 4up with 2 by 2 pages gives 59528 by 84189. 8up places 4 by
// 2 portrait pages on a landscape sheet; its width of 200001 / 4 = 50000.25 is stored as 50000.
TEST(PrintOptionImpositionTest, ToCanonical) {
    struct Case {
        const char* name;
        // Custom sides are given in canonical units here, because this step copies them to
        // SheetSizeHeight and SheetSizeWidth without converting them. A missing side becomes an
        // empty entry and suppresses the finished size, while the layout is still written. With
        // NoChange the sheet description is left out altogether, FixedForm included.
        Dict internal;
        // Without DocumentOrientation the finished direction is taken from the paper name, and
        // Custom counts as Portrait. In the booklet row the creep of 1.00 mm ends up in BackMargin
        // as 567, while CreepTotalOffset is 0, so follow BackMargin when tracing the creep. The
        // landscape pages of that row also select Rotate90.
        const char* expected;
    } cases[] = {
        {"portrait N-up on A4",
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "4up"},
          {"ImpositionNup_Fitting", "True"}, {"DocumentOrientation", "Portrait"}, {"ChgPrintPaperSizeType", "A4SEF"}},
         "{DocumentOrientation = \"Portrait\", ChgPrintPaperSizeType = \"A4SEF\", ImpositionMode = \"Job\", "
         "ImpositionCustomMode = \"Nup\", Fitting = \"True\", LayoutRepeatX = \"2\", LayoutRepeatY = \"2\", "
         "SheetDirection = \"Portrait\", FinishedSizeHeight = \"84189\", FinishedSizeWidth = \"59528\", "
         "FinishSheetDirection = \"Portrait\", FinishFixedForm = \"Custom\", FinishedSizeName = \"\", "
         "LayoutBaseFile = \"NUp-1side.json\", ImpositionAutoDuplex = \"False\", FixedForm = \"A4SEF\", "
         "SheetSizeName = \"\", SheetSizeHeight = \"\", SheetSizeWidth = \"\", FascicleMode = \"None\", "
         "NumberOfFascicle = \"16\", RotationAngle = \"Rotate0\"}"},
        {"8-up on a custom sheet, direction from the paper name",
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "8up"},
          {"ChgPrintPaperSizeType", "Custom"}, {"ChgPrintPaperSizeLength", "100000"}, {"ChgPrintPaperSizeWidth", "200001"}},
         "{ChgPrintPaperSizeType = \"Custom\", ChgPrintPaperSizeLength = \"100000\", ChgPrintPaperSizeWidth = \"200001\", "
         "ImpositionMode = \"Job\", ImpositionCustomMode = \"Nup\", Fitting = \"False\", LayoutRepeatX = \"4\", "
         "LayoutRepeatY = \"2\", SheetDirection = \"Landscape\", FinishedSizeHeight = \"50000\", "
         "FinishedSizeWidth = \"50000\", FinishSheetDirection = \"Portrait\", FinishFixedForm = \"Custom\", "
         "FinishedSizeName = \"\", LayoutBaseFile = \"NUp-1side.json\", ImpositionAutoDuplex = \"False\", "
         "FixedForm = \"Custom\", SheetSizeName = \"\", SheetSizeHeight = \"100000\", SheetSizeWidth = \"200001\", "
         "FascicleMode = \"None\", NumberOfFascicle = \"16\", RotationAngle = \"Rotate0\"}"},
        {"booklet with creep, binding right, sheet unchanged: no finished size",
         {{"ImpositionMode_ImpositionCustomMode", "Booklet"}, {"ImpositionBooklet_LayoutBaseFile", "Right"},
          {"ImpositionBooklet_CreepTotalOffset", "1.00"}, {"ImpositionBooklet_Fitting", "True"},
          {"DocumentOrientation", "Landscape"}, {"ChgPrintPaperSizeType", "NoChange"}},
         "{DocumentOrientation = \"Landscape\", ChgPrintPaperSizeType = \"NoChange\", ImpositionMode = \"Job\", "
         "ImpositionCustomMode = \"Booklet\", Fitting = \"True\", "
         "LayoutBaseFile = \"SaddleStiching2x1(RightBinding).json\", CreepSetting = \"False\", BackMargin = \"567\", "
         "CreepTotalOffset = \"0\", CreepInitialOffsetX = \"0\", RotationAngle = \"Rotate90\", "
         "FinishSheetDirection = \"Portrait\", SheetDirection = \"Landscape\", "
         "ImpositionAutoDuplex = \"True\", NupLayout = \"Z\", LayoutRepeatX = \"1\", LayoutRepeatY = \"1\"}"},
        {"N-up on a custom sheet without its sides: the layout, no finished size",
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "4up"},
          {"DocumentOrientation", "Portrait"}, {"ChgPrintPaperSizeType", "Custom"}, {"ChgPrintPaperSizeWidth", "200000"}},
         "{DocumentOrientation = \"Portrait\", ChgPrintPaperSizeType = \"Custom\", ChgPrintPaperSizeWidth = \"200000\", "
         "ImpositionMode = \"Job\", ImpositionCustomMode = \"Nup\", Fitting = \"False\", LayoutRepeatX = \"2\", "
         "LayoutRepeatY = \"2\", SheetDirection = \"Portrait\", FinishSheetDirection = \"Portrait\", "
         "LayoutBaseFile = \"NUp-1side.json\", ImpositionAutoDuplex = \"False\", FixedForm = \"Custom\", "
         "SheetSizeName = \"\", SheetSizeHeight = \"\", SheetSizeWidth = \"200000\", FascicleMode = \"None\", "
         "NumberOfFascicle = \"16\", RotationAngle = \"Rotate0\"}"},
        {"page count outside the table writes no layout",
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "6up"}},
         "{ImpositionMode = \"Job\", ImpositionCustomMode = \"Nup\", Fitting = \"False\", "
         "FinishSheetDirection = \"Portrait\", "
         "LayoutBaseFile = \"NUp-1side.json\", ImpositionAutoDuplex = \"False\", FascicleMode = \"None\", "
         "NumberOfFascicle = \"16\", RotationAngle = \"Rotate0\"}"},
        {"off", {{"ImpositionMode_ImpositionCustomMode", "Off"}, {"ImpositionNup_Fitting", "True"}},
         "{ImpositionMode = \"Off\", ImpositionCustomMode = \"Advanced\", Fitting = \"False\", LayoutRepeatX = \"1\", "
         "LayoutRepeatY = \"1\", LayoutBaseFile = \"Normal-1side.json\", SheetDirection = \"Landscape\", "
         "CreepTotalOffset = \"0\", BackMargin = \"0\"}"},
        {"unknown mode sets no mode", {{"ImpositionMode_ImpositionCustomMode", "Poster"}},
         "{Fitting = \"False\", LayoutRepeatX = \"1\", LayoutRepeatY = \"1\", LayoutBaseFile = \"Normal-1side.json\", "
         "SheetDirection = \"Landscape\", CreepTotalOffset = \"0\", BackMargin = \"0\"}"},
    };
    // Off and an unknown mode write the same one-page layout, but only Off also stores the two
    // mode entries. A count without a layout, such as 6up, omits both repeat entries and
    // SheetDirection yet keeps the N-up mode. Pane entries are consumed: a Fitting of the N-up
    // pane has no effect when the mode is Off.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dict d = c.internal;
        POC::convertToCanonicalImpositionKeyword(d);
        EXPECT_EQ(dump(d), c.expected);
    }
}

// Repeat counts and sheet direction are read together as one layout: 4 by 2 on a landscape sheet
// is 8up, while 3 by 3 is no known layout and falls back to 2up. The canonical layout entries are
// then removed, and unrelated ones such as Other stay. A pane that the mode does not use still
// gets its defaults, 2up for N-up or Left and 0.00 for the booklet.
TEST(PrintOptionImpositionTest, ToInternal) {
    struct Case {
        const char* name;
        Dict canonical;
        // The joined mode needs both source entries. With ImpositionMode alone, Job stays under
        // its own key and only the pane defaults are added; an empty dictionary does not even get
        // those. Job with Advanced becomes Off, which the opposite conversion writes as
        // ImpositionMode Off, so that pair does not survive a round trip.
        const char* expected;
    } cases[] = {
        {"8-up layout",
         {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Nup"}, {"LayoutRepeatX", "4"}, {"LayoutRepeatY", "2"},
          {"SheetDirection", "Landscape"}, {"FixedForm", "A4SEF"}, {"Other", "kept"}},
         "{Other = \"kept\", ImpositionMode_ImpositionCustomMode = \"Nup\", ImpositionNup_NumOfPages = \"8up\", "
         "ImpositionBooklet_LayoutBaseFile = \"Left\", ImpositionBooklet_CreepTotalOffset = \"0.00\"}"},
        {"three by three is no N-up layout",
         {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Nup"}, {"LayoutRepeatX", "3"}, {"LayoutRepeatY", "3"},
          {"SheetDirection", "Portrait"}},
         "{ImpositionMode_ImpositionCustomMode = \"Nup\", ImpositionNup_NumOfPages = \"2up\", "
         "ImpositionBooklet_LayoutBaseFile = \"Left\", ImpositionBooklet_CreepTotalOffset = \"0.00\"}"},
        {"booklet",
         {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Booklet"},
          {"LayoutBaseFile", "SaddleStiching2x1(RightBinding).json"}, {"BackMargin", "567"}, {"CreepSetting", "False"}},
         "{ImpositionMode_ImpositionCustomMode = \"Booklet\", ImpositionBooklet_LayoutBaseFile = \"Right\", "
         "ImpositionBooklet_CreepTotalOffset = \"1.00\", ImpositionNup_NumOfPages = \"2up\"}"},
        {"job without known custom mode", {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Advanced"}},
         "{ImpositionMode_ImpositionCustomMode = \"Off\", ImpositionNup_NumOfPages = \"2up\", "
         "ImpositionBooklet_LayoutBaseFile = \"Left\", ImpositionBooklet_CreepTotalOffset = \"0.00\"}"},
        {"template", {{"ImpositionMode", "Template"}, {"ImpositionCustomMode", "Advanced"}},
         "{ImpositionMode_ImpositionCustomMode = \"Template\", ImpositionNup_NumOfPages = \"2up\", "
         "ImpositionBooklet_LayoutBaseFile = \"Left\", ImpositionBooklet_CreepTotalOffset = \"0.00\"}"},
        {"one source missing stores no mode", {{"ImpositionMode", "Job"}},
         "{ImpositionMode = \"Job\", ImpositionNup_NumOfPages = \"2up\", ImpositionBooklet_LayoutBaseFile = \"Left\", "
         "ImpositionBooklet_CreepTotalOffset = \"0.00\"}"},
        {"empty dictionary stays empty", {}, "{}"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dict d = c.canonical;
        POC::convertToInternalImpositionKeyword(d);
        EXPECT_EQ(dump(d), c.expected);
    }
}

// Fitting is copied to the pane of the current mode and back; with Off nothing is copied to a
// pane, and on the way back a missing pane entry or mode gives False. The graphics base System
// wins over the mode, and Job distinguishes only Text from the rest. On the way back an unknown
// value yields System with Image. The graphics sources stay in the dictionary in both directions.
TEST(PrintOptionImpositionTest, SheetSizeFittingGraphicsAndMagnification) {
    struct Case {
        const char* name;
        // Steps are called through a plain pointer to a function that takes only the dictionary.
        // The last row needs a second argument, so it wraps the call in a lambda, which converts
        // to this pointer only as long as it captures nothing.
        void (*step)(Dict&);
        Dict input;
        // Magnification is scaled by 10 and rounds half away from zero, unlike convertMagToTesk:
        // -0.25 becomes -2.5 and is stored as -3. An empty magnification stays empty.
        const char* expected;
    } cases[] = {
        {"sheet size unchanged", POC::convertImpositionSheetSize, {{"ChgPrintPaperSizeType", "NoChange"}, {"FixedForm", "A3"}},
         "{ChgPrintPaperSizeType = \"NoChange\", FixedForm = \"A3\"}"},
        {"no sheet size", POC::convertImpositionSheetSize, {{"FixedForm", "A3"}}, "{FixedForm = \"A3\"}"},
        {"fitting to the pane", POC::setupScaleToFitValue, {{"ImpositionMode_ImpositionCustomMode", "Booklet"}, {"Fitting", "True"}},
         "{ImpositionMode_ImpositionCustomMode = \"Booklet\", Fitting = \"True\", ImpositionBooklet_Fitting = \"True\"}"},
        {"fitting of another mode", POC::setupScaleToFitValue, {{"ImpositionMode_ImpositionCustomMode", "Off"}, {"Fitting", "True"}},
         "{ImpositionMode_ImpositionCustomMode = \"Off\", Fitting = \"True\"}"},
        {"fitting from the pane", POC::saveScaleToFitValue, {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_Fitting", "True"}},
         "{ImpositionMode_ImpositionCustomMode = \"Nup\", ImpositionNup_Fitting = \"True\", Fitting = \"True\"}"},
        {"fitting without pane entries", POC::saveScaleToFitValue, {{"ImpositionMode_ImpositionCustomMode", "Booklet"}},
         "{ImpositionMode_ImpositionCustomMode = \"Booklet\", Fitting = \"False\"}"},
        {"fitting without a mode", POC::saveScaleToFitValue, {}, "{Fitting = \"False\"}"},
        {"graphics system", POC::convertToInternalGraphicsTreatmentEx, {{"GraphicsTreatmentBase", "System"}, {"GraphicsTreatmentMode", "Text"}},
         "{GraphicsTreatmentBase = \"System\", GraphicsTreatmentMode = \"Text\", GraphicsTreatmentEx = \"System\"}"},
        {"graphics job text", POC::convertToInternalGraphicsTreatmentEx, {{"GraphicsTreatmentBase", "Job"}, {"GraphicsTreatmentMode", "Text"}},
         "{GraphicsTreatmentBase = \"Job\", GraphicsTreatmentMode = \"Text\", GraphicsTreatmentEx = \"JobText\"}"},
        {"graphics job other", POC::convertToInternalGraphicsTreatmentEx, {{"GraphicsTreatmentBase", "Job"}, {"GraphicsTreatmentMode", "X"}},
         "{GraphicsTreatmentBase = \"Job\", GraphicsTreatmentMode = \"X\", GraphicsTreatmentEx = \"JobImage\"}"},
        {"graphics base only", POC::convertToInternalGraphicsTreatmentEx, {{"GraphicsTreatmentBase", "Job"}},
         "{GraphicsTreatmentBase = \"Job\"}"},
        {"graphics back text", POC::convertToCanonicalGraphicsTreatmentEx, {{"GraphicsTreatmentEx", "JobText"}},
         "{GraphicsTreatmentEx = \"JobText\", GraphicsTreatmentBase = \"Job\", GraphicsTreatmentMode = \"Text\"}"},
        {"graphics back other", POC::convertToCanonicalGraphicsTreatmentEx, {{"GraphicsTreatmentEx", "Whatever"}},
         "{GraphicsTreatmentEx = \"Whatever\", GraphicsTreatmentBase = \"System\", GraphicsTreatmentMode = \"Image\"}"},
        {"magnification in", POC::convertToInternalMagnification, {{"Magnification", "1005"}}, "{Magnification = \"100.5\"}"},
        {"magnification out", POC::convertToCanonicalMagnification, {{"Magnification", "100.5"}}, "{Magnification = \"1005\"}"},
        {"magnification out rounds away", POC::convertToCanonicalMagnification, {{"Magnification", "-0.25"}}, "{Magnification = \"-3\"}"},
        {"empty magnification", POC::convertToCanonicalMagnification, {{"Magnification", ""}}, "{Magnification = \"\"}"},
        {"mode defaults of templates", [](Dict& d) { POC::restoreDefaultSettigImpositionImpositionMode(d, "Template"); }, {}, "{}"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dict d = c.input;
        c.step(d);
        EXPECT_EQ(dump(d), c.expected);
    }
}

// Turning the sheet round reverses the crease order and measures each position from the other end.
// With a length of 1000, crease 1 takes the former crease 3 at 1000 - 300 = 700, crease 2 stays in
// place but moves to 800, and crease 3 becomes 1000 - 100 = 900. Directions change places without
// being altered.
TEST(PrintOptionCreaseTest, ReversesOrderAndMirrorsPositions) {
    Dict three{{"CreaseNum", "3"},           {"ChgPrintPaperSizeLength", "1000"}, {"CreasePosition1", "100"},
               {"CreasePosition2", "200"},   {"CreasePosition3", "300"},          {"CreaseDirection1", "Mountain"},
               {"CreaseDirection3", "Valley"}, {"CreasePressureLevel1", "High"}};
    Dict d = three;
    POC::swapCreaseKeyword(d);
    // Crease 1 takes the former crease 3; a pressure level without partner stays.
    EXPECT_EQ(dump(d),
              "{CreaseNum = \"3\", ChgPrintPaperSizeLength = \"1000\", CreasePosition1 = \"700\", "
              "CreasePosition2 = \"800\", CreasePosition3 = \"900\", CreaseDirection1 = \"Valley\", "
              "CreaseDirection3 = \"Mountain\", CreasePressureLevel1 = \"High\"}");
    // The step is its own inverse, since 1000 - (1000 - 100) is 100 again, so a second call must
    // restore the input. Calling it twice by accident would therefore cancel the change.
    POC::swapCreaseKeyword(d);
    EXPECT_EQ(d, three);

    // Exchange and mirroring work separately. One crease has no partner and is only mirrored; five
    // creases without a paper length are only exchanged, 1 with 5 and 2 with 4. A count of six
    // exchanges nothing, and an empty count also prevents the mirroring although a length is
    // present. A position is not clamped to the sheet: 100 - 150 is stored as -50.
    struct Case {
        const char* name;
        Dict input;
        const char* expected;
    } cases[] = {
        {"one crease only mirrors", {{"CreaseNum", "1"}, {"ChgPrintPaperSizeLength", "1000"}, {"CreasePosition1", "100"}},
         "{CreaseNum = \"1\", ChgPrintPaperSizeLength = \"1000\", CreasePosition1 = \"900\"}"},
        {"five creases", {{"CreaseNum", "5"}, {"CreasePosition1", "1"}, {"CreasePosition2", "2"}, {"CreasePosition4", "4"}, {"CreasePosition5", "5"}},
         "{CreaseNum = \"5\", CreasePosition1 = \"5\", CreasePosition2 = \"4\", CreasePosition4 = \"2\", CreasePosition5 = \"1\"}"},
        {"six creases exchange nothing", {{"CreaseNum", "6"}, {"CreasePosition1", "1"}, {"CreasePosition5", "5"}},
         "{CreaseNum = \"6\", CreasePosition1 = \"1\", CreasePosition5 = \"5\"}"},
        {"no count does nothing", {{"CreaseNum", ""}, {"ChgPrintPaperSizeLength", "1000"}, {"CreasePosition1", "100"}},
         "{CreaseNum = \"\", ChgPrintPaperSizeLength = \"1000\", CreasePosition1 = \"100\"}"},
        {"position beyond the length stays signed", {{"CreaseNum", "1"}, {"ChgPrintPaperSizeLength", "100"}, {"CreasePosition1", "150"}},
         "{CreaseNum = \"1\", ChgPrintPaperSizeLength = \"100\", CreasePosition1 = \"-50\"}"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The step writes into its argument, and a copy keeps the table row as it was.
        Dict e = c.input;
        POC::swapCreaseKeyword(e);
        EXPECT_EQ(dump(e), c.expected);
    }
}

}  // namespace
}  // namespace halden
