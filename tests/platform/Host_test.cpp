/*
 * Checks a print host kept in memory, together with the PM calls that read and write its settings,
 * tickets and printer. Those calls answer with a status and hand values back through reference
 * arguments, so the tests look at both. The later tests work the host's copies and collate
 * controls, then open small PPD files and read the marked choices through libcups. Each test
 * builds its own objects, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/MemoryHost.h"
#include "support/ScratchDir.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using namespace halden;

// The calls run while the table is being built, before the loop compares their statuses. The
// checks after the loop then make sure that the failed calls put nothing into v, the settings or
// the ticket.
TEST(PMCalls, MissingHandlesAndKeysAreParameterErrors) {
    std::string s;
    std::int32_t i = 0;
    bool b = false;
    Value v;
    PMPrinter* printer = nullptr;
    MemoryPrintSettings settings;
    PMTicket ticket;
    struct Case {
        const char* name;
        OSStatus status;
    } cases[] = {
        {"session", PMSessionGetCurrentPrinter(nullptr, printer)},
        {"printer uri", PMPrinterCopyDeviceURI(nullptr, s)},
        {"printer command", PMPrinterSendCommand(nullptr, "ReportLevels", "Font")},
        {"settings get", PMPrintSettingsGetValue(nullptr, "k", v)},
        {"settings get no key", PMPrintSettingsGetValue(&settings, "", v)},
        {"settings set", PMPrintSettingsSetValue(nullptr, "k", Value("x"), kPMUnlocked)},
        {"settings set no key", PMPrintSettingsSetValue(&settings, "", Value("x"), kPMUnlocked)},
        {"collate set", PMSetCollate(nullptr, true)},
        {"collate get", PMGetCollate(nullptr, b)},
        {"ticket get string", PMTicketGetCFString(nullptr, kPMTopLevel, "k", s)},
        {"ticket set string", PMTicketSetCFString(nullptr, "client", "k", "x", kPMUnlocked)},
        {"ticket set no key", PMTicketSetCFString(&ticket, "client", "", "x", kPMUnlocked)},
        {"ticket get int", PMTicketGetSInt32(nullptr, kPMTopLevel, "k", i)},
        {"ticket set int", PMTicketSetSInt32(nullptr, "client", "k", 1, kPMUnlocked)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, paramErr);
    }
    EXPECT_TRUE(v.isNone());
    EXPECT_TRUE(settings.values().empty());
    EXPECT_EQ(ticket.size(), 0u);
}

TEST(PMCalls, PrintSettingsStoreRemoveAndLock) {
    MemoryPrintSettings settings;
    Value v;
    EXPECT_EQ(PMPrintSettingsGetValue(&settings, "a", v), kPMKeyNotFound);
    EXPECT_EQ(PMPrintSettingsSetValue(&settings, "a", Value("1"), kPMUnlocked), noErr);
    EXPECT_EQ(PMPrintSettingsSetValue(&settings, "n", Value(3), kPMUnlocked), noErr);
    // The lock stays with the stored key. The writes that follow pass kPMUnlocked themselves and
    // are refused all the same.
    EXPECT_EQ(PMPrintSettingsSetValue(&settings, "fixed", Value("f"), kPMLocked), noErr);
    // A locked key refuses writes and removal alike.
    EXPECT_EQ(PMPrintSettingsSetValue(&settings, "fixed", Value("g"), kPMUnlocked), kPMValueLocked);
    EXPECT_EQ(PMPrintSettingsSetValue(&settings, "fixed", Value(), kPMUnlocked), kPMValueLocked);
    // Writing nothing removes the key.
    EXPECT_EQ(PMPrintSettingsSetValue(&settings, "a", Value(), kPMUnlocked), noErr);
    EXPECT_EQ(PMPrintSettingsGetValue(&settings, "a", v), kPMKeyNotFound);
    EXPECT_EQ(settings.values(), (Dict{{"n", 3}, {"fixed", "f"}}));
    ASSERT_EQ(PMPrintSettingsGetValue(&settings, "n", v), noErr);
    EXPECT_EQ(v, Value(3));

    // Starts as false so that the true below has to come from the call. The settings hold only n
    // and fixed at this point, so a missing collate entry counts as collated.
    bool collate = false;
    ASSERT_EQ(PMGetCollate(&settings, collate), noErr);
    EXPECT_TRUE(collate);
    PMSetCollate(&settings, false);
    PMGetCollate(&settings, collate);
    EXPECT_FALSE(collate);
}

// An item's type decides which getter finds it: asking for a number as a string counts as a
// missing key, not as a conversion.
TEST(PMCalls, TicketKeepsClientLockAndType) {
    PMTicket ticket;
    EXPECT_EQ(PMTicketSetCFString(&ticket, "me", "s", "text", kPMUnlocked), noErr);
    EXPECT_EQ(PMTicketSetSInt32(&ticket, "me", "n", -7, kPMLocked), noErr);
    EXPECT_EQ(PMTicketSetSInt32(&ticket, "me", "n", 8, kPMUnlocked), kPMValueLocked);
    std::string s;
    std::int32_t n = 0;
    EXPECT_EQ(PMTicketGetCFString(&ticket, kPMTopLevel, "s", s), noErr);
    EXPECT_EQ(s, "text");
    // Still -7, because the refused write of 8 must not touch the stored value.
    EXPECT_EQ(PMTicketGetSInt32(&ticket, kPMTopLevel, "n", n), noErr);
    EXPECT_EQ(n, -7);
    // Wrong type, other level, missing key: nothing found, out-value untouched.
    s = "unchanged";
    EXPECT_EQ(PMTicketGetCFString(&ticket, kPMTopLevel, "n", s), kPMKeyNotFound);
    EXPECT_EQ(PMTicketGetSInt32(&ticket, kPMTopLevel, "s", n), kPMKeyNotFound);
    EXPECT_EQ(PMTicketGetCFString(&ticket, 1, "s", s), kPMKeyNotFound);
    EXPECT_EQ(PMTicketGetCFString(&ticket, kPMTopLevel, "x", s), kPMKeyNotFound);
    EXPECT_EQ(s, "unchanged");
    // The item keeps its value, the client that wrote it and its lock flag, which is false because
    // s was written with kPMUnlocked.
    EXPECT_EQ(*ticket.item("s"), (PMTicket::Item{Value("text"), "me", false}));
}

// Three states are told apart: no printer, where the session finds none; a printer without a URI,
// where only the URI is missing; and a printer with both.
TEST(MemoryHost, PrinterUriAndCommands) {
    MemoryHost host;
    PMPrinter* printer = nullptr;
    std::string uri;
    EXPECT_EQ(PMSessionGetCurrentPrinter(host.printSession(), printer), kPMKeyNotFound);
    // Passing nullopt still sets a printer, so the session call now succeeds and the URI call is
    // the one that finds nothing.
    host.setPrinter(std::nullopt);
    ASSERT_EQ(PMSessionGetCurrentPrinter(host.printSession(), printer), noErr);
    EXPECT_EQ(PMPrinterCopyDeviceURI(printer, uri), kPMKeyNotFound);

    host.setPrinter("socket://[::1]:9100").setCommandStatus(-1);
    // The pointer is fetched again after setPrinter, so the checks do not rest on the one from the
    // earlier printer.
    ASSERT_EQ(PMSessionGetCurrentPrinter(host.printSession(), printer), noErr);
    ASSERT_EQ(PMPrinterCopyDeviceURI(printer, uri), noErr);
    EXPECT_EQ(uri, "socket://[::1]:9100");
    EXPECT_EQ(PMPrinterSendCommand(printer, "ReportLevels", "Font"), -1);
    EXPECT_EQ(PMPrinterSendCommand(printer, "", "Font"), paramErr);
    // The first command is recorded although its status was -1. The one with an empty name was
    // turned down with paramErr and left no record.
    EXPECT_EQ(host.printer()->commands(), (std::vector<MemoryPrinter::Command>{{"ReportLevels", "Font"}}));

    host.removePrintSession();
    // A removed session is answered like a null handle, with paramErr. kPMKeyNotFound would mean a
    // session that has no printer.
    EXPECT_EQ(PMSessionGetCurrentPrinter(host.printSession(), printer), paramErr);
}

// The controls are null until addHostControls is called. After that, changing the copies field
// alters only the control, and sendAction is what carries the value to the host.
TEST(MemoryHost, HostControlsHandTheirValuesToTheHost) {
    MemoryHost host;
    EXPECT_EQ(host.copiesField(), nullptr);
    EXPECT_EQ(host.collateCheckBox(), nullptr);
    host.addHostControls();
    host.copiesField()->setText("3");
    EXPECT_EQ(host.copies(), "");  // nothing taken before the action
    host.copiesField()->sendAction();
    EXPECT_EQ(host.copies(), "3");
    host.collateCheckBox()->setOn(false);
    host.collateCheckBox()->sendAction();
    EXPECT_FALSE(host.settings()->collate());
    // Without a settings object the action has nowhere to go and does no harm.
    host.removePrintSettings();
    host.collateCheckBox()->sendAction();
}

namespace {

// The smallest PPD with one pick-one option; the choice-marking case needs it.
constexpr const char* kTinyPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TINY.PPD"
*Manufacturer: "Test"
*Product: "(Tiny)"
*ModelName: "Tiny"
*ShortNickName: "Tiny"
*NickName: "Tiny"
*PSVersion: "(3010) 0"
*OpenUI *ColorMode/Color Mode: PickOne
*DefaultColorMode: Color
*ColorMode Color/Color: ""
*ColorMode Gray/Grayscale: ""
*CloseUI: *ColorMode
)PPD";

}  // namespace

// The same request is made twice. With marking off, it changes neither the mark in the PPD nor the
// host's record of choices; with marking on, it changes both.
TEST(MemoryHost, ChoiceMarkingMarksThePpdOnlyWhenOffered) {
    MemoryHost host;
    {
        // The scratch folder's lifetime ends with this block, so the rest of the test has to work
        // from the PPD held by the host and not from the file.
        test::ScratchDir folder("halden-host");
        const std::string path = folder.write("tiny.ppd", kTinyPpd);
        EXPECT_FALSE(host.openPpdFile(path + ".missing"));
        ASSERT_TRUE(host.openPpdFile(path));
    }

    // Reads the mark from the PPD itself and not from the host's record. ppdFindMarkedChoice
    // returns null when nothing is marked, so this relies on the default, Color, being marked once
    // the file is open.
    auto marked = [&] { return std::string(ppdFindMarkedChoice(host.ppdFile(), "ColorMode")->choice); };
    EXPECT_FALSE(host.offersWillChangePPDOptionKeyValue());
    host.willChangePPDOptionKeyValuePpdChoice("ColorMode", "Gray");
    EXPECT_EQ(marked(), "Color");
    EXPECT_TRUE(host.ppdChoices().empty());

    host.setChoiceMarking(true);
    host.willChangePPDOptionKeyValuePpdChoice("ColorMode", "Gray");
    EXPECT_EQ(marked(), "Gray");
    EXPECT_EQ(host.ppdChoices(), (Dict{{"ColorMode", "Gray"}}));
}

namespace {

// Options whose marking depends on order (PageSize and PageRegion follow each other), a
// keyword libcups maps when it comes through cupsMarkOptions (Resolution), and a
// constraint between two of them.
constexpr const char* kMarkingPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "MARKING.PPD"
*Manufacturer: "Test"
*Product: "(Marking)"
*ModelName: "Marking"
*ShortNickName: "Marking"
*NickName: "Marking"
*PSVersion: "(3010) 0"
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: ""
*PageSize A3/A3: ""
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*PageRegion A3/A3: ""
*CloseUI: *PageRegion
*OpenUI *Resolution/Resolution: PickOne
*DefaultResolution: 300dpi
*Resolution 300dpi/300 dpi: ""
*Resolution 600dpi/600 dpi: ""
*CloseUI: *Resolution
*OpenUI *JCLResolution/JCL Resolution: PickOne
*DefaultJCLResolution: 300dpi
*JCLResolution 300dpi/300 dpi: ""
*JCLResolution 600dpi/600 dpi: ""
*CloseUI: *JCLResolution
*OpenUI *ColorMode/Color Mode: PickOne
*DefaultColorMode: Color
*ColorMode Color/Color: ""
*ColorMode Gray/Grayscale: ""
*CloseUI: *ColorMode
*UIConstraints: *ColorMode Gray *PageSize A3
*UIConstraints: *PageSize A3 *ColorMode Gray
)PPD";

}  // namespace

// A list sent in one call must leave the same marks as its entries sent singly in the same order.
// Each way gets its own host and its own open PPD, so the marks cannot mix.
TEST(MemoryHost, ChoicesOfASaveMarkAsOneByOne) {
    test::ScratchDir folder("halden-host");
    const std::string path = folder.write("marking.ppd", kMarkingPpd);
    // The order decides the result. PageRegion A3 is marked first, PageSize A4 then clears it, and
    // the later PageSize A3 replaces A4. NoSuchOption is not in the PPD and must not disturb the
    // other marks.
    const PdeHost::PpdChoices choices = {{"PageRegion", "A3"}, {"Resolution", "600dpi"}, {"PageSize", "A4"},
                                         {"ColorMode", "Gray"}, {"PageSize", "A3"}, {"NoSuchOption", "X"}};
    // Writes the marks as one text, with a dash for an option that has no marked choice, so that
    // two hosts can be compared at once.
    auto marking = [](MemoryHost& host) {
        std::string out;
        for (const char* option : {"PageSize", "PageRegion", "Resolution", "JCLResolution", "ColorMode"}) {
            const ppd_choice_t* choice = ppdFindMarkedChoice(host.ppdFile(), option);
            out += std::string(option) + "=" + (choice ? choice->choice : "-") + " ";
        }
        ppd_option_t* colorMode = ppdFindOption(host.ppdFile(), "ColorMode");
        return out + "conflicted=" + std::to_string(colorMode->conflicted);
    };
    MemoryHost oneByOne, together;
    for (MemoryHost* host : {&oneByOne, &together}) {
        ASSERT_TRUE(host->openPpdFile(path));
        host->setChoiceMarking(true);
    }
    for (const auto& [option, choice] : choices) oneByOne.willChangePPDOptionKeyValuePpdChoice(option, choice);
    together.willChangePPDOptionKeyValuesPpdChoices(choices);
    EXPECT_EQ(marking(together), marking(oneByOne));
    // The fixed text catches the case where both ways go wrong alike. JCLResolution stays at
    // 300dpi because a choice for Resolution may mark only that option. Gray clashes with A3 only
    // once the fifth entry is marked, so conflicted=1 also shows that the conflict state is
    // current at the end.
    EXPECT_EQ(marking(together), "PageSize=A3 PageRegion=- Resolution=600dpi JCLResolution=300dpi ColorMode=Gray conflicted=1");
    EXPECT_EQ(together.ppdChoices(), oneByOne.ppdChoices());
}
