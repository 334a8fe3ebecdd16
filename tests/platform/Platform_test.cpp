// Bundles, languages, text encodings, the notification centre, the run loop and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Bundle.h"
#include "platform/Language.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/RunLoop.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"
#include "platform/TextEncoding.h"
#include "support/ScratchDir.h"

using namespace halden;
namespace fs = std::filesystem;

namespace {

// A bundle folder in a fresh temporary directory, removed at the end of the test.
struct TempBundle {
    // Declared before bundle on purpose: members initialise in declaration order, and the path of
    // bundle is built from root.
    test::ScratchDir root{"halden-bundle"};
    fs::path bundle = root / "Test.bundle";
    // Creating Contents/Resources also creates Contents, which has to exist before Info.plist can
    // be written into it.
    explicit TempBundle(const Dict& info) {
        fs::create_directories(bundle / "Contents" / "Resources");
        PropertyList::writeFile((bundle / "Contents" / "Info.plist").string(), Value(info));
    }
    // rel may name a subfolder, as in "ja.lproj/Only.txt", and an ofstream creates no folders, so
    // the parent is made first. The stream is a temporary, closed at the end of its statement, so
    // the text is on disk when write returns.
    void write(const fs::path& rel, const std::string& text) const {
        fs::path p = bundle / "Contents" / "Resources" / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Stores the table as an XML property list. The result of toXml is dereferenced unchecked, so
    // d may hold only values that toXml can write.
    void strings(const std::string& lproj, const std::string& table, const Dict& d) const {
        write(lproj + ".lproj/" + table + ".strings", *PropertyList::toXml(Value(d)));
    }
};

// Sets the preferred languages for one scope. The destructor sets an empty list, not the list that
// was there before, so overrides are used one after the other and not nested.
struct LanguageOverride {
    explicit LanguageOverride(std::vector<std::string> l) { Language::setPreferredLanguages(std::move(l)); }
    ~LanguageOverride() { Language::setPreferredLanguages({}); }
};

}  // namespace

TEST(Bundle, ResourcesAndLocalisedStrings) {
    TempBundle tb(Dict{{"CFBundleIdentifier", "orvjp.test.bundle"}, {"CFBundleDevelopmentRegion", "English"}});
    tb.write("UI.plist", "<plist/>");
    tb.write("ja.lproj/Only.txt", "x");
    tb.strings("en", "UI", Dict{{"Hello", "Hello"}, {"Bye", "Bye"}});
    // This table lies in Japanese.lproj while Only.txt lies in ja.lproj. Under the preference "ja"
    // both must be found, so the language name and its code have to count as the same language.
    tb.strings("Japanese", "UI", Dict{{"Hello", "こんにちは"}});
    auto b = Bundle::open(tb.bundle.string());
    ASSERT_TRUE(b);
    EXPECT_EQ(Bundle::withIdentifier("orvjp.test.bundle"), b);
    EXPECT_TRUE(b->pathForResource("UI", "plist"));
    // From Resources, "../Info" leads to Contents/Info.plist, which exists. The refusal therefore
    // comes from the path leaving the folder and not from an absent file.
    EXPECT_FALSE(b->pathForResource("../Info", "plist"));
    {
        LanguageOverride ja({"ja"});
        // The lookups above ran under another language preference, so whatever they left in the
        // caches is dropped first.
        b->clearCaches();
        EXPECT_EQ(b->localizedString("Hello", "UI"), "こんにちは");
        EXPECT_EQ(b->localizedString("Bye", "UI"), "Bye");  // missing translation shows the key
        EXPECT_TRUE(b->pathForResource("Only", "txt"));
    }
    // No clearCaches this time: the answers must follow the change of language by themselves.
    // Hello turns back from こんにちは, and Only.txt, present just in ja.lproj, is no longer found.
    LanguageOverride en({"en"});
    EXPECT_EQ(b->localizedString("Hello", "UI"), "Hello");
    // An unknown key and an unknown table both end in the key itself, so a caller gets text to
    // show in either case.
    EXPECT_EQ(b->localizedString("Nope", "UI"), "Nope");
    EXPECT_EQ(b->localizedString("Hello", "NoSuchTable"), "Hello");
    EXPECT_FALSE(b->pathForResource("Only", "txt"));
    EXPECT_EQ(b->load(), Bundle::LoadResult::NoExecutable);
    EXPECT_FALSE(Bundle::open((tb.root / "missing").string()));
}

// Within a batch the first answer for a resource stands, also for the language order it
// was found in; once the batch ends, files that came or went are seen again.
TEST(Bundle, ResourceLookupsKeptOnlyWithinABatch) {
    TempBundle tb(Dict{{"CFBundleDevelopmentRegion", "English"}});
    tb.write("en.lproj/Icon.png", "x");
    tb.write("ja.lproj/Icon.png", "x");
    auto b = Bundle::open(tb.bundle.string());
    ASSERT_TRUE(b);
    const std::string resources = (tb.bundle / "Contents" / "Resources").string();
    LanguageOverride en({"en"});
    {
        ResourceLookupBatch batch;
        EXPECT_FALSE(b->pathForResource("Late", "png"));
        EXPECT_EQ(b->pathForResource("Icon", "png"), resources + "/en.lproj/Icon.png");
        tb.write("Late.png", "x");
        fs::remove(tb.bundle / "Contents" / "Resources" / "en.lproj" / "Icon.png");
        {
            ResourceLookupBatch nested;
            EXPECT_FALSE(b->pathForResource("Late", "png"));
            EXPECT_EQ(b->pathForResource("Icon", "png"), resources + "/en.lproj/Icon.png");
        }
        EXPECT_FALSE(b->pathForResource("Late", "png"));
        LanguageOverride ja({"ja"});
        EXPECT_EQ(b->pathForResource("Icon", "png"), resources + "/ja.lproj/Icon.png");
    }
    LanguageOverride enAgain({"en"});
    EXPECT_EQ(b->pathForResource("Late", "png"), resources + "/Late.png");
    EXPECT_FALSE(b->pathForResource("Icon", "png"));
    EXPECT_EQ(ResourceLookupBatch::current(), 0u);
}

// The encoding after the dot and the modifier after the @ are dropped, and both _ and - separate
// the region. Chinese keeps its script, chosen by region: CN gives zh-Hans and TW gives zh-Hant.
// The "C" locale counts as English.
TEST(Language, FromLocaleNames) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {{"ja_JP.UTF-8", "ja"}, {"zh_CN.GB18030", "zh-Hans"}, {"zh_TW", "zh-Hant"},
                 {"en-GB", "en"},       {"C", "en"},                  {"de_DE@euro", "de"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Language::languageCodeFromLocale(c.locale), c.code);
    }
}

TEST(TextEncoding, DecodesAndEncodesTheCodePagesTheSystemNeeds) {
    struct Case {
        TextEncoding encoding;
        std::string bytes;
        std::string text;
    } cases[] = {
        {TextEncoding::MacRoman, "\x8E", "é"},
        {TextEncoding::MacJapanese, "\x93\xfa\x96\x7b", "日本"},
        {TextEncoding::CP932, "\x87\x40", "①"},       // NEC extension row 13
        {TextEncoding::CP932, "\x81\x60", "～"},       // full-width tilde U+FF5E
        {TextEncoding::CP936, "\x80", "€"},
        {TextEncoding::CP1252, "\x93q\x94", "“q”"},
        {TextEncoding::CP850, "\x82", "é"},
        {TextEncoding::CP949, "\xc7\xd1", "한"},
        {TextEncoding::CP950, "\xa4\xa4", "中"},
        {TextEncoding::EUCJP, "\xc6\xfc", "日"},
        {TextEncoding::MacChineseSimp, "\xd6\xd0", "中"},
    };
    // Each pair is checked in both directions, so a row belongs here only if its text encodes back
    // to exactly the same bytes. A sequence that merely decodes to the text would fail the second
    // check.
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(Encoding::name(c.encoding)) + " " + c.text);
        EXPECT_EQ(Encoding::decode(c.bytes, c.encoding), c.text);
        EXPECT_EQ(Encoding::encode(c.text, c.encoding), c.bytes);
    }
}

TEST(TextEncoding, StrictnessAndMeasures) {
    EXPECT_FALSE(Encoding::decode("\x80", TextEncoding::ASCII));
    EXPECT_FALSE(Encoding::decode("\xff\xfe", TextEncoding::UTF8));
    EXPECT_FALSE(Encoding::decode("\x82", TextEncoding::CP932));  // a lone lead byte
    // CP850 has no 日, so the strict encode gives nothing, while the lossy one puts a single byte
    // in its place: a, substitute, b make 3 bytes.
    EXPECT_FALSE(Encoding::encode("日", TextEncoding::CP850));
    EXPECT_EQ(Encoding::encodeLossy("a日b", TextEncoding::CP850).size(), 3u);
    // a and 日 take one UTF-16 unit each and 𝄞, beyond U+FFFF, takes a surrogate pair: 1 + 1 + 2 =
    // 4.
    EXPECT_EQ(Encoding::utf16Length("a日𝄞"), 4u);
    EXPECT_EQ(Encoding::localEncodingForLanguage("ja"), TextEncoding::CP932);
    EXPECT_EQ(Encoding::localEncodingForLanguage("ko"), TextEncoding::CP949);
    EXPECT_EQ(Encoding::localEncodingForLanguage("fr"), TextEncoding::CP850);
}

TEST(NotificationCenter, ReentrantDeliveryKeepsItsSnapshot) {
    NotificationCenter nc;
    std::vector<std::string> log;
    // These serve as distinct addresses that identify the observers; their values are never read.
    int a, b, c, late;
    nc.addObserver(&a, [&](const Notification& n) {
        log.push_back("a:" + n.name);
        if (n.name == "X") {
            nc.post("Y");                       // nested post runs before X returns
            nc.removeObserver(&b);              // b must not hear this X any more
            nc.addObserver(&late, [&](const Notification&) { log.push_back("late"); }, "X");
        }
    }, "X");
    nc.addObserver(&b, [&](const Notification& n) { log.push_back("b:" + n.name); }, "X");
    // An empty name matches every notification, so c hears X and Y alike.
    nc.addObserver(&c, [&](const Notification& n) { log.push_back("c:" + n.name); }, "");
    nc.addObserver(&a, [&](const Notification& n) { log.push_back("a:" + n.name); }, "Y");
    nc.post("X");
    // The nested Y reaches c before a because c registered before a's Y observer did. Then X goes
    // on: b has been removed, late joined after the delivery began, and c is left.
    EXPECT_EQ(log, (std::vector<std::string>{"a:X", "c:Y", "a:Y", "c:X"}));
    log.clear();
    nc.post("X");
    // The handler of a ran again and registered late a second time, yet late is heard once: the
    // new registration came during this delivery. Removing b again, when it is already gone, must
    // do no harm.
    EXPECT_EQ(log, (std::vector<std::string>{"a:X", "c:Y", "a:Y", "c:X", "late"}));
    // One removal by address drops all registrations of that observer: a has two, for X and Y, and
    // late has two by now. Otherwise the count below would not reach 0.
    nc.removeObserver(&a);
    nc.removeObserver(&c);
    nc.removeObserver(&late);
    EXPECT_EQ(nc.observerCount(), 0u);
    nc.post("X");  // nobody listens: nothing happens
}

TEST(NotificationCenter, SenderFilter) {
    NotificationCenter nc;
    int obs, s1, s2, hits = 0;
    // The last argument restricts the observer to the sender s1. A post from s2 and a post without
    // a sender both miss it, which leaves one hit.
    nc.addObserver(&obs, [&](const Notification&) { ++hits; }, "N", &s1);
    nc.post("N", &s2);
    nc.post("N", &s1);
    nc.post("N");
    EXPECT_EQ(hits, 1);
}

TEST(RunLoop, DeferredActionsRunInTheirModeOnALaterTurn) {
    RunLoop loop;
    std::vector<std::string> ran;
    loop.perform([&] {
        ran.push_back("panel");
        // Queued while the turn is running, this action has to wait for the next turn in its mode,
        // otherwise an action that queues itself again would keep one turn going forever.
        loop.perform([&] { ran.push_back("queued-during-turn"); }, {RunLoop::kModalPanelMode});
    }, {RunLoop::kModalPanelMode});
    loop.perform([&] { ran.push_back("default"); });
    // The panel action was queued first but belongs to another mode. It neither runs here nor
    // holds up the default action behind it, and it stays queued.
    loop.runOnce(RunLoop::kDefaultMode);
    EXPECT_EQ(ran, (std::vector<std::string>{"default"}));
    loop.runOnce(RunLoop::kModalPanelMode);
    EXPECT_EQ(ran, (std::vector<std::string>{"default", "panel"}));
    loop.runOnce(RunLoop::kModalPanelMode);
    EXPECT_EQ(ran.back(), "queued-during-turn");
    bool done = false;
    loop.perform([&] { done = true; });
    // The queued action makes the condition true, so runUntil should return long before the
    // deadline. The five seconds merely keep a failure from hanging the test.
    EXPECT_TRUE(loop.runUntil(RunLoop::kDefaultMode, [&] { return done; },
                              std::chrono::steady_clock::now() + std::chrono::seconds(5)));
}

TEST(Settings, LookupOrder) {
    Settings::reset();
    EXPECT_EQ(Settings::getString("test.only-in-env", "fallback"), "fallback");
    ::setenv("HALDEN_TEST_ONLY_IN_ENV", "from-env", 1);
    // The setting's name becomes the variable's name: upper case, with dots and hyphens as
    // underscores, after HALDEN_. The variable is set after a lookup that fell back, and must be
    // seen all the same.
    EXPECT_EQ(Settings::getString("test.only-in-env"), "from-env");
    {
        // A value set in the process goes before the environment, and the environment's value
        // shows again once the scope ends.
        Settings::Scoped s("test.only-in-env", Value(12));
        EXPECT_EQ(Settings::getNumber("test.only-in-env", 0, 0, 100), 12);
    }
    EXPECT_EQ(Settings::getString("test.only-in-env"), "from-env");
    ::unsetenv("HALDEN_TEST_ONLY_IN_ENV");
}

TEST(Settings, NumbersThatAreNoNumberOrOutOfRangeFallBackWithOneLine) {
    // Read as a number from 0 to 100 with 7 as the fallback.
    auto read = [] { return Settings::getNumber("test.number", 7, 0, 100); };
    auto refusal = [](const std::string& shown) {
        return "setting test.number: \"" + shown + "\" is no number from 0 to 100; 7 is used\n";
    };
    Settings::reset();
    EXPECT_EQ(read(), 7) << "absent: the fallback, silently";

    struct Case {
        const char* text;
        double expected;  // 7 when refused
    } fromEnvironment[] = {
        {"12.5", 12.5}, {" 1e1 ", 10}, {"100", 100}, {"0", 0},
        {"1e300", 7},   {"inf", 7},    {"-inf", 7},  {"nan", 7}, {"-1", 7}, {"100.5", 7},
        {"12abc", 7},   {"", 7},       {"0x10", 7},  {"1e", 7},  {"--1", 7},
    };
    // An empty variable is refused with a line, unlike an absent one, which falls back silently.
    // Spaces around a number are accepted, hexadecimal is not.
    for (const Case& c : fromEnvironment) {
        SCOPED_TRACE(c.text);
        Settings::reset();
        ::setenv("HALDEN_TEST_NUMBER", c.text, 1);
        SystemLog::Capture log;
        EXPECT_EQ(read(), c.expected);
        EXPECT_EQ(read(), c.expected);
        // An expected 7 marks a refusal, so no accepted case may use the value 7 itself.
        EXPECT_EQ(log.text(), c.expected == 7 ? refusal(c.text) : "") << "one line, however often it is read";
    }
    {
        // Whatever the value holds, the line stays one line of bounded length.
        Settings::reset();
        ::setenv("HALDEN_TEST_NUMBER", ("5\nforged line" + std::string(100, 'x')).c_str(), 1);
        SystemLog::Capture log;
        EXPECT_EQ(read(), 7);
        // The line break is shown as ? and the value is cut after 64 characters: "5?forged line"
        // has 13, and 51 of the 100 x follow before the dots.
        EXPECT_EQ(log.text(), refusal("5?forged line" + std::string(51, 'x') + "..."));
    }
    ::unsetenv("HALDEN_TEST_NUMBER");

    // Values set in the process and read from the settings file are checked alike.
    const test::ScratchDir folder("halden-settings");
    const fs::path file = folder / "settings.plist";
    ASSERT_TRUE(PropertyList::writeFile(file.string(), Value(Dict{{"test.number", Value(1e300)}})));
    ::setenv("HALDEN_SETTINGS", file.c_str(), 1);
    // The variable HALDEN_TEST_NUMBER is unset by now, so the value comes from the file. The reset
    // follows the setting of HALDEN_SETTINGS so that lookups start afresh with that file.
    Settings::reset();
    {
        SystemLog::Capture log;
        EXPECT_EQ(read(), 7);
        // A stored number has no original spelling, so the line shows it with 17 significant
        // digits.
        EXPECT_EQ(log.text(), refusal("1.0000000000000001e+300"));
    }
    for (const Value& v : {Value(std::nan("")), Value(-HUGE_VAL), Value(true), Value(Array{})}) {
        Settings::Scoped set("test.number", v);
        SystemLog::Capture log;
        EXPECT_EQ(read(), 7);
        // Just the start is compared, since the text shown for the value differs with its type.
        EXPECT_EQ(log.text().find("setting test.number: "), 0u);
    }
    ::unsetenv("HALDEN_SETTINGS");
    Settings::reset();
}
