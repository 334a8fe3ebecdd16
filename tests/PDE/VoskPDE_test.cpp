/*
 * Tests the print panel plug-in, the bridge through which it stores options, and the table that
 * turns toolkit versions into system codes. The fixture lays a small plug-in bundle on disk and
 * opens its PPD in a memory host; panels are created over that host, so what a panel stores is
 * checked in the host's settings, its PPD choices or libcups. Creation reads the host's state and
 * registers the bundle globally, so cases prepare the host before creating a panel, and the
 * fixture clears the registration afterwards. One case outside the fixture loads the built bundle
 * and lets the pane manager answer instead of the substitute machinery.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PDE/BundleStuffInPde.h"
#include "PDE/LocalizedStringInPde.h"
#include "PDE/VoskPDEByCocoa.h"
#include "PDE/VoskPDEPlugIn.h"
#include "options/PpdFile.h"
#include "panes/PanePlugInMgr.h"
#include "platform/MemoryHost.h"
#include "platform/Settings.h"
#include "platform/SystemVersion.h"
#include "support/ScratchDir.h"

// The cases check the marking state straight in libcups, which marks its PPD calls deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using namespace halden;
namespace fs = std::filesystem;

namespace {

// The plug-in's PPD copy for the bridge cases: a pick-one option with a default, a
// boolean option, and nothing else, so any other keyword is "not in the PPD".
constexpr const char* kBridgePpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "BRIDGE.PPD"
*Manufacturer: "Test"
*Product: "(Bridge)"
*ModelName: "Bridge"
*ShortNickName: "Bridge"
*NickName: "Bridge"
*PSVersion: "(3010) 0"
*OpenUI *ColorMode/Color Mode: PickOne
*DefaultColorMode: Color
*ColorMode Color/Color: ""
*ColorMode Gray/Grayscale: ""
*CloseUI: *ColorMode
*OpenUI *PagePrintOnCenter/Center: Boolean
*DefaultPagePrintOnCenter: False
*PagePrintOnCenter True/On: ""
*PagePrintOnCenter False/Off: ""
*CloseUI: *PagePrintOnCenter
)PPD";

// A plug-in bundle with that PPD copy, an Info.plist and an English string table; and a
// host whose job uses the same PPD.
class PanelTest : public ::testing::Test {
protected:
    // The files have to be on disk before the bundle and the host's PPD are opened from them. A
    // failed ASSERT here ends the set-up and the case body is not run, so cases may use bundle_
    // and host_ without checking them. The shared pane manager is released so that no case starts
    // with one left by an earlier case.
    void SetUp() override {
        const fs::path res = root_ / "P.plugin/Contents/Resources";
        fs::create_directories(res / "en.lproj");
        std::ofstream(res / "Bridge.ppd") << kBridgePpd;
        std::ofstream(res / "en.lproj/Localizable.strings") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>OK</key><string>Okay</string></dict></plist>)";
        std::ofstream(root_ / "P.plugin/Contents/Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>test.panel</string>
<key>PMPPDKeysSupported</key><array><string>ColorMode</string></array>
</dict></plist>)";
        bundle_ = Bundle::open((root_ / "P.plugin").string());
        ASSERT_TRUE(bundle_);
        host_ = std::make_shared<MemoryHost>();
        host_->setChoiceMarking(true);
        ASSERT_TRUE(host_->openPpdFile((res / "Bridge.ppd").string()));
        PanePlugInMgr::releaseSharedInstance();
    }
    // Creating a panel registers its bundle as principal and string bundle outside the fixture.
    // Both are reset here, otherwise the next case would still see a bundle whose scratch
    // directory belongs to this one.
    void TearDown() override {
        PanePlugInMgr::releaseSharedInstance();
        SetNSBundleForPrincipalBundle(nullptr);
        SetNSBundleForLocalizedString(nullptr);
    }
    // The bridge cases run on machinery whose defaults are the PPD copy's and whose PPD
    // questions go to that copy (the pane manager's own answers are tested with panes).
    class PpdCopyMachinery : public PanelOptionMachinery {
    public:
        // Both methods dereference ppd_ without a check, so the path must name a PPD that can be
        // opened.
        explicit PpdCopyMachinery(const std::string& path) : ppd_(PpdFileExt::createWithContentsOfFile(path)) {}
        std::optional<Dict> defaultSettings() override { return ppd_->defaultValueDictionary(); }
        bool isExistsInPpdOptionKeyword(const std::string& main, const std::optional<std::string>& option) override {
            // With an option the question is whether the keyword lists that choice, without one
            // whether the keyword exists at all. For this PPD, ColorMode alone is found and
            // ColorMode with Sepia is not, which is the difference that sends a value to a custom
            // key.
            return option ? ppd_->isExistsOptionKeyword(main, *option) : ppd_->isExists(main);
        }

    private:
        std::shared_ptr<PpdFileExt> ppd_;
    };
    // Each call creates a new panel over the same host. Cases rely on this: they change the host
    // and call panel() again to see what creation makes of the new state.
    std::shared_ptr<VoskPDEByCocoa> panel() {
        auto machinery = std::make_shared<PpdCopyMachinery>((root_ / "P.plugin/Contents/Resources/Bridge.ppd").string());
        return VoskPDEByCocoa::createWithCallbackBundle(host_, bundle_, machinery);
    }
    // Refers to the host's own dictionary, not a copy, so it shows later writes. It needs a
    // settings object and must not be called after removePrintSettings().
    const Dict& stored() { return host_->settings()->values(); }
    static std::string key(const char* main) { return VoskPDEByCocoa::customSettingsKey(main); }

    // Declared first and therefore destroyed last: the host and the bundle are released before the
    // directory their files came from.
    test::ScratchDir root_{"halden-panel"};
    std::shared_ptr<Bundle> bundle_;
    std::shared_ptr<MemoryHost> host_;
};

// Records the order in which creation reaches the option machinery.
class RecordingMachinery : public PanelOptionMachinery {
public:
    // Logs the host name as the panel holds it at this moment. An empty name in the log shows that
    // the start comes before the device URI is evaluated.
    void startPanel(VoskPDEByCocoa& panel) override { log.push_back("start hostName=" + panel.hostName()); }
    void setHostName(const std::string& hostName) override { log.push_back("setHostName " + hostName); }
    std::optional<Dict> defaultSettings() override {
        log.push_back("defaults");
        return Dict{{"ColorMode", "Color"}};
    }
    bool isExistsInPpdOptionKeyword(const std::string&, const std::optional<std::string>&) override { return false; }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(PanelTest, PlugInAnswersPanelsOnlyForTheGeneralDialog) {
    // The object is looked up by class name on the next line, so the classes must be registered
    // first.
    registerPanelBundleClasses();
    auto object = ClassRegistry::create(kVoskPDEPlugInClassName);
    auto plugIn = std::dynamic_pointer_cast<VoskPDEPlugIn>(object);
    ASSERT_TRUE(plugIn);
    EXPECT_TRUE(plugIn->initWithBundle(bundle_));
    // An unknown or empty panel type yields nullopt, not an empty list, so a caller can tell "not
    // answered" from "no panels".
    EXPECT_EQ(plugIn->PDEPanelsForTypeWithHostInfo("00000000-0000-0000-0000-000000000000", host_), std::nullopt);
    EXPECT_EQ(plugIn->PDEPanelsForTypeWithHostInfo("", host_), std::nullopt);
    auto panels = plugIn->PDEPanelsForTypeWithHostInfo(kGeneralPrintDialogPanelType, host_);
    ASSERT_TRUE(panels);
    ASSERT_EQ(panels->size(), 1u);
    const auto& p = panels->front();
    EXPECT_EQ(p->panelName(), "Halden Controller");
    EXPECT_EQ(p->panelKind(), "orvcom.p.rlwn.pde.kwtmr01_v300j_plugin.main");
    // The key comes from PMPPDKeysSupported in the Info.plist written by SetUp; a change there has
    // to be repeated here.
    EXPECT_EQ(p->supportedPPDOptionKeys(), (Array{Value("ColorMode")}));
    EXPECT_EQ(p->pdePluginCallbackObject(), host_);
}

TEST_F(PanelTest, CreationRegistersTheBundleAndStartsInOrder) {
    host_->setPrinter("socket://printer.local:9100");
    auto machinery = std::make_shared<RecordingMachinery>();
    auto p = VoskPDEByCocoa::createWithCallbackBundle(host_, bundle_, machinery);
    EXPECT_EQ(BSPrincipalBundle(), bundle_);
    EXPECT_EQ(BSLocalizedString("OK"), "Okay");
    EXPECT_TRUE(p->useConstraintHandling());
    EXPECT_EQ(machinery->log,
              (std::vector<std::string>{"start hostName=", "setHostName printer.local", "defaults"}));
    EXPECT_EQ(p->defaultPrintOption(), (Dict{{"ColorMode", "Color"}}));
    EXPECT_EQ(p->printOption(), p->defaultPrintOption());

    // Without a host name the machinery is not told one.
    host_->removePrinter();
    // A fresh recorder, since the log only grows and the first one already holds three entries.
    auto quiet = std::make_shared<RecordingMachinery>();
    VoskPDEByCocoa::createWithCallbackBundle(host_, bundle_, quiet);
    EXPECT_EQ(quiet->log, (std::vector<std::string>{"start hostName=", "defaults"}));
}

TEST_F(PanelTest, HostNameFromTheDeviceUri) {
    // The name is the URI's host part without user, port and brackets. A v1. prefix is removed
    // only inside brackets, and there the first plus sign becomes a percent sign:
    // [v1.fe80::1+en0+x] gives fe80::1%en0+x, while v1host.example stays as it is. A URI without a
    // usable host gives an empty string and no failure.
    struct Case {
        const char* name;
        std::optional<std::string> uri;  // nullopt: a printer without a device URI
        const char* host;
    } cases[] = {
        {"v1. link-local with zone", "ipp://[v1.fe80::a1b2+en0]:631/ipp/print", "fe80::a1b2%en0"},
        {"v1. without zone", "ipp://[v1.fe80::1]/", "fe80::1"},
        {"only the first plus", "ipp://[v1.fe80::1+en0+x]/", "fe80::1%en0+x"},
        {"plain IPv6", "ipp://[fe80::1]:631/", "fe80::1"},
        {"IPv4 with port", "socket://192.168.0.10:9100", "192.168.0.10"},
        {"user info and path", "lpd://user@printer.example:515/queue", "printer.example"},
        {"host without v1 prefix", "ipp://v1host.example/", "v1host.example"},
        {"no authority", "serial:/dev/ttyS0", ""},
        {"empty authority", "file:///dev/null", ""},
        {"unclosed bracket", "ipp://[fe80::1/", ""},
        {"empty", "", ""},
        {"no URI", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_->setPrinter(c.uri);
        EXPECT_EQ(panel()->hostName(), c.host);
    }
    // Without a printer, and then without a print session, creation must still succeed and leave
    // the name empty.
    host_->removePrinter();
    EXPECT_EQ(panel()->hostName(), "");
    host_->removePrintSession();
    EXPECT_EQ(panel()->hostName(), "");
}

TEST_F(PanelTest, CustomKeysAreEscapedAndReadBackUnchanged) {
    auto p = panel();
    // Percent sign, comma and apostrophe are replaced by %x and their two-digit hex code. In 50%,
    // 'A' the percent sign becomes %x25, the comma %x2C and each apostrophe %x27. The percent sign
    // has to be escaped as well, or data that looks like an escape could not be told from one.
    struct Case {
        const char* name;
        std::string value;
        std::string stored;
    } cases[] = {
        {"every escape character", "50%, 'A'", "50%x25%x2C %x27A%x27"},
        {"job name with comma", "Report, final", "Report%x2C final"},
        {"escape text as data", "%x27", "%x25x27"},
        {"plain", "Auto", "Auto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(p->_customTicketSetStringKeyValue(nullptr, kJobNameKey, c.value), noErr);
        EXPECT_EQ(stored()[key(kJobNameKey)], Value(c.stored));
        std::string raw;
        ASSERT_EQ(p->_customTicketGetStringKeyValue(nullptr, kJobNameKey, raw), noErr);
        // The getter returns the stored, still escaped text, so decoding is a separate step for
        // the caller. Decoding has to be a single pass: a second one would turn the result %x27
        // into an apostrophe.
        EXPECT_EQ(VoskPDEByCocoa::decodeCustomValue(raw), c.value);
    }
    // A stored "%x25x27" is one escaped percent sign followed by "x27", never an apostrophe.
    EXPECT_EQ(VoskPDEByCocoa::decodeCustomValue("%x25x27"), "%x27");

    // Writing no value removes the key; reading then finds nothing.
    ASSERT_EQ(p->_customTicketSetStringKeyValue(nullptr, kJobNameKey, std::nullopt), noErr);
    EXPECT_FALSE(stored().contains(key(kJobNameKey)));
    // A marker value: a failed read must leave the caller's string as it was.
    std::string raw = "untouched";
    EXPECT_NE(p->_customTicketGetStringKeyValue(nullptr, kJobNameKey, raw), noErr);
    EXPECT_EQ(raw, "untouched");
}

TEST_F(PanelTest, MissingSettingsTicketKeyOrValueIsParameterError) {
    PMTicket ticket;
    std::string s;
    std::int32_t n = 0;
    auto withSettings = panel();
    // Marking is off only while the next panel is created. That panel then works without
    // constraint handling and needs a ticket for its reads and writes.
    host_->setChoiceMarking(false);
    auto withoutHandling = panel();
    host_->setChoiceMarking(true);
    auto withoutSettings = panel();
    // Removed after the panels were created, so withoutSettings had a settings object at creation
    // and must cope with its absence at the time of the call.
    host_->removePrintSettings();
    auto nullHost = VoskPDEByCocoa::createWithCallbackBundle(nullptr, bundle_);
    // The calls run while this table is being initialised; the loop below only compares the
    // statuses already taken.
    struct Case {
        const char* name;
        OSStatus status;
    } cases[] = {
        {"get, empty key", withSettings->_customTicketGetStringKeyValue(nullptr, "", s)},
        {"set, empty key", withSettings->_customTicketSetStringKeyValue(nullptr, "", "x")},
        {"get, no settings object", withoutSettings->_customTicketGetStringKeyValue(nullptr, "JobName", s)},
        {"set, no settings object", withoutSettings->_customTicketSetStringKeyValue(nullptr, "JobName", "x")},
        {"int, no settings object", withoutSettings->_ticketGetSInt32KeyValue(nullptr, "PMCopies", n)},
        {"get, no ticket", withoutHandling->_customTicketGetStringKeyValue(nullptr, "JobName", s)},
        {"set, no ticket", withoutHandling->_customTicketSetStringKeyValue(nullptr, "JobName", "x")},
        {"set, ticket but no value", withoutHandling->_customTicketSetStringKeyValue(&ticket, "JobName", std::nullopt)},
        {"int, no ticket", withoutHandling->_ticketGetSInt32KeyValue(nullptr, "PMCopies", n)},
        {"no host at all", nullHost->_customTicketSetStringKeyValue(nullptr, "JobName", "x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, paramErr);
    }
    // The one call that was given a ticket had no value to store, and it must not leave an empty
    // entry behind.
    EXPECT_EQ(ticket.size(), 0u);
    EXPECT_FALSE(nullHost->useConstraintHandling());
}

TEST_F(PanelTest, TicketFormIsUsedOnlyWithoutConstraintHandling) {
    host_->setChoiceMarking(false);
    auto p = panel();
    PMTicket ticket;
    ASSERT_EQ(p->_customTicketSetStringKeyValue(&ticket, "JobName", "a,b"), noErr);
    const auto* item = ticket.item(key("JobName"));
    ASSERT_TRUE(item);
    // The ticket item holds the escaped value together with the panel kind. The comma of "a,b" is
    // therefore already %x2C here, as it would be in the host's settings.
    EXPECT_EQ(*item, (PMTicket::Item{Value("a%x2Cb"), p->panelKind(), false}));
    std::string raw;
    ASSERT_EQ(p->_customTicketGetStringKeyValue(&ticket, "JobName", raw), noErr);
    EXPECT_EQ(raw, "a%x2Cb");
    EXPECT_TRUE(stored().empty());
}

TEST_F(PanelTest, NumericReadsTakeOnlyNumbersInRange) {
    auto p = panel();
    // A reference to the host's settings: the values written in the loop are the ones the panel
    // reads back.
    auto& settings = *host_->settings();
    // A value must be a number that fits 32 bits. 1LL << 40 is 1099511627776 and exceeds the limit
    // of 2147483647; 1e300 * 1e10 overflows a double to infinity. The string "2" and the boolean
    // true are refused, not converted. In the failing rows the expected 0 is the initial value of
    // n, which the call must leave alone.
    struct Case {
        const char* name;
        Value stored;
        OSStatus status;
        std::int32_t value;
    } cases[] = {
        {"integer", Value(2), noErr, 2},
        {"negative", Value(-5), noErr, -5},
        {"real truncates", Value(3.9), noErr, 3},
        {"too large", Value(1LL << 40), paramErr, 0},
        {"not finite", Value(1e300 * 1e10), paramErr, 0},
        {"string", Value("2"), paramErr, 0},
        {"boolean", Value(true), paramErr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setValue("com.apple.print.PrintSettings.PMDuplexing", c.stored, kPMUnlocked);
        std::int32_t n = 0;
        EXPECT_EQ(p->_ticketGetSInt32KeyValue(nullptr, "com.apple.print.PrintSettings.PMDuplexing", n), c.status);
        EXPECT_EQ(n, c.value);
    }
}

TEST_F(PanelTest, StoringOneOption) {
    auto p = panel();
    ASSERT_EQ(p->defaultPrintOption(), (Dict{{"ColorMode", "Color"}, {"PagePrintOnCenter", false}}));

    // A listed choice goes to the host and removes a custom key left from before.
    p->_customTicketSetStringKeyValue(nullptr, "ColorMode", "Sepia");
    // The custom key ColorMode was just set to Sepia. Storing a listed choice must remove it, or
    // the job would carry two different values for one option.
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, nullptr, "ColorMode", Value("Gray"));
    EXPECT_EQ(host_->ppdChoices(), (Dict{{"ColorMode", "Gray"}}));
    // Asks libcups itself, because the host's record of choices alone would not prove that the
    // choice was marked in the PPD.
    EXPECT_EQ(std::string(ppdFindMarkedChoice(host_->ppdFile(), "ColorMode")->choice), "Gray");
    EXPECT_FALSE(stored().contains(key("ColorMode")));

    // A choice the PPD does not list: custom key, and the PPD falls back to the default.
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, nullptr, "ColorMode", Value("Sepia"));
    EXPECT_EQ(stored()[key("ColorMode")], Value("Sepia"));
    // Gray was the choice until now. Going back to the PPD's default keeps that earlier choice
    // from staying in force beside the custom value.
    EXPECT_EQ(host_->ppdChoices()["ColorMode"], Value("Color"));

    // A boolean value is the choice "True".
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, nullptr, "PagePrintOnCenter", Value(true));
    EXPECT_EQ(host_->ppdChoices()["PagePrintOnCenter"], Value("True"));

    // A keyword the PPD does not know: custom key only, no PPD choice.
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, nullptr, "MailAddress", Value("a,b@x"));
    EXPECT_EQ(stored()[key("MailAddress")], Value("a%x2Cb@x"));
    EXPECT_FALSE(host_->ppdChoices().contains("MailAddress"));
    // ... and no value removes that key again.
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, nullptr, "MailAddress", Value());
    EXPECT_FALSE(stored().contains(key("MailAddress")));
}

TEST_F(PanelTest, StoringIntoAPpdDictionary) {
    auto p = panel();
    // MailAddress is not a keyword of the PPD, so this entry must disappear from the dictionary
    // when the option is stored below.
    Dict ppd{{"MailAddress", "stale"}};
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, &ppd, "ColorMode", Value("Gray"));
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, &ppd, "PagePrintOnCenter", Value("Odd"));
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, &ppd, "MailAddress", Value("m@x"));
    // With a dictionary passed in, PPD choices go there and not to the host. "Odd" is not listed
    // for PagePrintOnCenter, so the dictionary gets the default "False" while "Odd" itself becomes
    // a custom key in the host's settings.
    EXPECT_EQ(ppd, (Dict{{"ColorMode", "Gray"}, {"PagePrintOnCenter", "False"}}));
    EXPECT_TRUE(host_->ppdChoices().empty());
    EXPECT_EQ(stored(), (Dict{{key("PagePrintOnCenter"), "Odd"}, {key("MailAddress"), "m@x"}}));
}

TEST_F(PanelTest, WithoutChoiceMarkingNothingReachesTheJob) {
    host_->setChoiceMarking(false);
    auto p = panel();
    EXPECT_FALSE(p->useConstraintHandling());
    EXPECT_EQ(p->_ppd(), nullptr);
    // Neither a ticket nor a dictionary is passed, and without constraint handling the host is not
    // used, so both values have nowhere to go.
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, nullptr, "ColorMode", Value("Gray"));
    p->_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, nullptr, "MailAddress", Value("m"));
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(host_->ppdChoices().empty());
}

TEST_F(PanelTest, PpdAccessWrapsTheHostsPpdOnce) {
    auto p = panel();
    auto ppd = p->_ppd();
    ASSERT_TRUE(ppd);
    EXPECT_EQ(ppd->ppd(), host_->ppdFile());
    // The wrapper did not open the file itself: the pointer is the host's own PPD, as the check
    // above shows.
    EXPECT_FALSE(ppd->isOpendBySelf());
    EXPECT_EQ(p->_ppd(), ppd);
    // A new panel is asked after this, since p has already wrapped the earlier file.
    host_->setPpdFile(nullptr);
    EXPECT_EQ(panel()->_ppd(), nullptr);
}

TEST(VoskPDE, PanelBundleLoadsAsTheDialogLoadsIt) {
    // Released before loading, so the answers below come from a manager set up for this bundle and
    // not from one used by another case.
    PanePlugInMgr::releaseSharedInstance();
    auto bundle = Bundle::open(HALDEN_BUNDLE);
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->load(), Bundle::LoadResult::Loaded) << bundle->loadError();
    EXPECT_EQ(bundle->principalClassName(), kVoskPDEPlugInClassName);
    auto plugIn = std::dynamic_pointer_cast<VoskPDEPlugIn>(bundle->createPrincipalObject());
    ASSERT_TRUE(plugIn);
    ASSERT_TRUE(plugIn->initWithBundle(bundle));
    auto host = std::make_shared<MemoryHost>();
    host->setChoiceMarking(true);
    auto panels = plugIn->PDEPanelsForTypeWithHostInfo(kGeneralPrintDialogPanelType, host);
    ASSERT_TRUE(panels && panels->size() == 1);
    // The pane manager's PPD copy (the application information's ppdFileName) answers the
    // bridge: a listed choice of it is a PPD choice.
    auto& panel = *panels->front();
    ASSERT_TRUE(panel.defaultPrintOption());
    panel._setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(nullptr, nullptr, "ColorMode", Value("Color"));
    // The value went in as a PPD choice and the settings stay empty. Had the keyword or the choice
    // been unknown to the manager's PPD, a custom key would have appeared instead.
    EXPECT_TRUE(host->ppdChoices().contains("ColorMode"));
    EXPECT_TRUE(host->settings()->values().empty());
    PanePlugInMgr::releaseSharedInstance();
    SetNSBundleForPrincipalBundle(nullptr);
    SetNSBundleForLocalizedString(nullptr);
}

// Only real booleans are converted, to the capitalised words a PPD uses. The string "true" and the
// number 1 pass through unchanged.
TEST(VoskPDE, StringFromBooleanIfNeed) {
    EXPECT_EQ(VoskPDEByCocoa::_stringFromBooleanIfNeed(Value(true)), Value("True"));
    EXPECT_EQ(VoskPDEByCocoa::_stringFromBooleanIfNeed(Value(false)), Value("False"));
    EXPECT_EQ(VoskPDEByCocoa::_stringFromBooleanIfNeed(Value("true")), Value("true"));
    EXPECT_EQ(VoskPDEByCocoa::_stringFromBooleanIfNeed(Value(1)), Value(1));
}

TEST(SystemVersion, ToolkitVersionTable) {
    // A threshold belongs to the upper range: 577.9 still gives 1000 and 578 gives 1010. Between
    // 949 and 950 the codes grow from four to five digits (1050, then 10060), which keeps them in
    // ascending numeric order.
    struct Case {
        double toolkit;
        int code;
    } cases[] = {
        {0, 1000},         {577.9, 1000},    {578, 1010},     {663.9, 1020},   {664, 1030},
        {743.5, 1030},     {824.41, 1040},   {949, 1050},     {950, 10060},    {1038.9, 10060},
        {1138.47, 10070},  {1187, 10080},    {1265.9, 10090}, {1266, 10100},   {2487.2, 10100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolkit);
        EXPECT_EQ(systemVersionCodeForToolkitVersion(c.toolkit), c.code);
    }
    EXPECT_EQ(systemVersionCode(), 10100);  // unset: the newest
    EXPECT_TRUE(isOSVer_After10_9());
    {
        Settings::Scoped older("toolkit.version", Value(1265.0));  // 10.9: code 10090
        // The comparison includes the named version: code 10090 already counts as "after 10.9".
        EXPECT_TRUE(isOSVer_After10_9());
    }
    {
        // The setting is a string this time and must be read as the number 1187, giving code
        // 10080. The enclosing braces end the override before the next one starts.
        Settings::Scoped older("toolkit.version", Value("1187"));  // 10.8
        EXPECT_FALSE(isOSVer_After10_9());
        EXPECT_TRUE(isOSVer_After10_4());
    }
    Settings::Scoped ancient("toolkit.version", Value(824.0));  // 10.4: code 1040
    EXPECT_TRUE(isOSVer_After10_4());
    // Lies on top of the override above, which is still alive; the two are undone in reverse order
    // at the end of the case. 743 gives code 1030, just below the 1040 that passed a moment ago.
    Settings::Scoped older("toolkit.version", Value(743.0));
    EXPECT_FALSE(isOSVer_After10_4());
}
