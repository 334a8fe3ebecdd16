// XML property lists of the plain form the reader takes without libplist's tree: each
// reads to the value libplist gives for the same bytes. A carriage return lies outside
// that form, so the same bytes with one appended go through libplist.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "platform/PropertyList.h"

namespace halden {
namespace {

namespace fs = std::filesystem;

// The two characters land after the closing plist tag, where they are only trailing white space.
// They change which route reads the bytes and leave the value alone, so a test can hold the result
// up against a plain parse of the same text.
Value throughLibplist(const std::string& xml) { return PropertyList::parse(xml + "\r\n"); }

// Each body gets the same prologue and root element, so when the two routes disagree the cause
// lies in the body. A body may carry comments around its root value, not just the value.
std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// Compares the two routes on real input: the files found under the resources directory, at
// whatever depth, rather than documents made up for the test.
TEST(PropertyListDirect, EveryBundleFileReadsAsLibplistReadsIt) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(HALDEN_SOURCE_DIR "/resources")) {
        const auto ext = entry.path().extension();
        if (ext != ".plist" && ext != ".strings") continue;
        SCOPED_TRACE(entry.path().string());
        // The limit is 64 << 20 = 67,108,864 bytes. A file that yields no bytes ends the test
        // here, before the result is dereferenced.
        auto bytes = FileSystem::readFileUpTo(entry.path().string(), 64u << 20);
        ASSERT_TRUE(bytes.bytes);
        const Value reference = throughLibplist(*bytes.bytes);
        // Two none values compare equal, so without this check a file that neither route can read
        // would pass as a match.
        ASSERT_FALSE(reference.isNone());
        EXPECT_EQ(PropertyList::parse(*bytes.bytes), reference);
        ++files;
    }
    // A walk that finds nothing would compare nothing and still pass. At least 31 files must have
    // gone through the comparison.
    EXPECT_GT(files, 30);
}

TEST(PropertyListDirect, EdgesOfThePlainFormReadAsLibplistReadsThem) {
    // Neighbouring literals without a comma between them join into one body, so the commas decide
    // where a case ends. The integers sit at the ends of ranges: 18446744073709551615 is 2^64 - 1
    // and -9223372036854775808 is -2^63. The dictionary of nine keys repeats "2" after "9", so an
    // overwrite is also tried once there are many entries.
    const char* const bodies[] = {
        "<dict>\n\t<key> spaced key </key>\n\t<string>  two\n lines  </string>\n</dict>",
        "<dict><key>a&amp;b</key><string>&lt;&gt;&quot;&apos;&amp;amp;</string></dict>",
        "<array><string/><string></string><dict/><array/><array></array><dict></dict></array>",
        "<array><integer>0</integer><integer>-0</integer><integer>-42</integer>"
        "<integer>999999999999999999</integer><integer>-999999999999999999</integer></array>",
        "<array><integer>010</integer><integer>0x1F</integer><integer>+5</integer>"
        "<integer>18446744073709551615</integer><integer>-9223372036854775808</integer></array>",
        "<array><real>1.5</real><real>-2e3</real><real>0.1</real><real>7</real></array>",
        "<array><true/><false/></array>",
        "<dict><key>k</key><string>first</string><key>other</key><true/><key>k</key><string>last</string></dict>",
        "<dict><key>CF$UID</key><integer>3</integer></dict>",
        "<array><dict><key>CF$UID</key><integer>1</integer></dict></array>",
        "<dict><key>ja</key><string>\xe7\x94\xa8\xe7\xb4\x99</string><key>e</key><string>&#x41;&#66;</string></dict>",
        "<dict><key>line&#13;</key><string>&#x7528;&#233;&#128512;</string></dict>",
        "<array><date>2024-01-02T03:04:05Z</date><data>aGk=</data><string><![CDATA[<x>]]></string></array>",
        "<string>carriage\r\nreturn</string>",
        "<!-- before --><dict><!-- first --><key>k</key><!-- k --><string>v</string><!-- note --></dict>",
        "<array><string>a<!-- within -->b</string></array>",
        "<array><array><string>a</string><array/><array><integer>1</integer></array><string>b</string></array>"
        "<string>c</string><array><true/></array></array>",
        "<dict><key>1</key><true/><key>2</key><true/><key>3</key><true/><key>4</key><true/><key>5</key><true/>"
        "<key>6</key><true/><key>7</key><true/><key>8</key><true/><key>9</key><true/><key>2</key><false/></dict>",
        "<!-- carriage\r return & ampersand --><array><string>a</string><!-- & \r --><string>b&amp;</string>"
        "<string>c</string></array>",
        "<array><string>&amp;&amp;</string><string>x</string><string>&#x41;</string></array>",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        const std::string xml = document(body);
        const Value reference = throughLibplist(xml);
        // A body belongs in this list only if libplist reads it to a value. One that it refuses
        // goes with the broken documents below, where none is an acceptable answer.
        ASSERT_FALSE(reference.isNone());
        EXPECT_EQ(PropertyList::parse(xml), reference);
    }
}

// Broken or refused input, which libplist reads in its own way (some of it to none).
TEST(PropertyListDirect, BrokenDocumentsReadAsLibplistReadsThem) {
    // The last character references miss what Unicode allows by kind or by one: 55357 is 0xD83D,
    // half of a surrogate pair, and 1114112 is 0x110000, one past the last code point 0x10FFFF.
    const char* const broken[] = {
        "<dict><key>k</key></dict>",
        "<dict><key>k</key><string>v</dict>",
        "<array><string>v</string>",
        "<integer>12x</integer>",
        "<unknown/>",
        "<array><string >a</string></array>",
        "<array><true></true></array>",
        "<array><integer/></array>",
        "<array><dictionary/></array>",
        "<array><s>a</s></array>",
        "<string>&#0;</string>",
        "<string>&#X41;</string>",
        "<string>&#55357;</string>",
        "<string>&#;</string>",
        "<string>&#1114112;</string>",
    };
    for (const char* body : broken) {
        SCOPED_TRACE(body);
        // The reference is not checked for none here, since a refusal by both routes is a match.
        // What fails is a direct reading that is more lenient or stricter than libplist, or that
        // repairs the input differently.
        EXPECT_EQ(PropertyList::parse(document(body)), throughLibplist(document(body)));
    }
}

}  // namespace
}  // namespace halden
