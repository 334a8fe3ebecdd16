// The device data channel: lists written into PPDs by the writer (or, for streams the
// writer never makes, by hand) and read back as the panel reads them.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "PDE/DeviceDataReader.h"
#include "PDE/DeviceDataWriter.h"
#include "platform/MemoryHost.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {
namespace {

using DeviceData::ReadTrace;

// Tests append attribute lines directly to this head, so its last line must keep the closing
// newline.
constexpr const char* kPpdHead = R"(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*ModelName: "Test Printer"
*NickName: "Test Printer"
)";

// A PPD opened with libcups from text.
class Ppd {
public:
    // The process id and a counter make the path unique: several Ppd objects are alive at once in
    // some tests, and test processes may run side by side in one temporary directory.
    explicit Ppd(const std::string& text) {
        static int counter = 0;
        path_ = testing::TempDir() + "/device-data-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".ppd";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before libcups opens it by path on the next line.
        std::ofstream(path_, std::ios::binary) << text;
        ppd_ = ppdOpenFile(path_.c_str());
    }
    ~Ppd() {
        if (ppd_) ppdClose(ppd_);
        std::remove(path_.c_str());
    }
    // Each object owns its open PPD and its file; a copy would close the same PPD twice.
    Ppd(const Ppd&) = delete;
    Ppd& operator=(const Ppd&) = delete;
    // The pointer is borrowed and ends with this object. It is null if libcups did not accept the
    // text.
    ppd_file_t* get() const { return ppd_; }

private:
    std::string path_;
    ppd_file_t* ppd_ = nullptr;
};

// The outcome of one readData call, copied out of the reader's buffer so that tests can look at it
// after the buffer is gone.
struct Read {
    bool present = false;
    std::string bytes;
    bool terminated = false;
    ReadTrace trace;
};

// Checks the contract on size along the way: a null answer must also set the size to zero. A null
// PPD or name is passed on as it is, which the tests for missing input rely on.
Read readList(ppd_file_t* ppd, const char* name) {
    Read r;
    // Starts at a value other than zero, so that a reader that leaves size untouched on failure is
    // noticed.
    std::size_t size = 99;
    DeviceData::Buffer buffer(DeviceData::readData(ppd, name, &size, &r.trace));
    r.present = buffer != nullptr;
    if (buffer) {
        r.bytes.assign(buffer.get(), size);
        // Looks one byte past the reported size. The reader has to keep room for this terminator
        // even when the data fills its buffer exactly, as in the 256 byte case.
        r.terminated = buffer.get()[size] == '\0';
    } else {
        EXPECT_EQ(size, 0u);
    }
    return r;
}

// Wraps the writer for tests: a failure is recorded with the writer's own message and the text
// becomes empty, so the test goes on and fails at its later checks. A small pieceBytes spreads a
// short list over many attributes.
std::string putList(const std::string& ppdText, const std::string& name, const std::string& list,
                    std::size_t pieceBytes = DeviceData::kMaxPieceBytes) {
    std::string error;
    auto out = DeviceData::putList(ppdText, name, list, &error, pieceBytes);
    EXPECT_TRUE(out) << error;
    return out.value_or("");
}

// Bytes that do not compress, from a fixed seed.
std::string noise(std::size_t n, std::uint32_t seed = 1) {
    // A linear congruential generator; unsigned arithmetic wraps by definition, so every platform
    // gets the same bytes. The top eight bits are taken because the low bits of such a generator
    // repeat after short periods.
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

std::string zlibStream(const std::string& bytes) {
    // compressBound gives the worst case size; compress then overwrites size with the bytes really
    // used, and the resize below trims the string to them.
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    out.resize(size);
    return out;
}

// Attribute lines carrying raw stream bytes as they are, for streams the writer never makes.
std::string rawPieceLines(const std::string& name, const std::string& stream, std::size_t pieceBytes = 158) {
    std::string lines;
    // Base64 turns 158 bytes into 53 groups of 4, that is 212 characters and a terminator. A
    // pieceBytes above 381 would not fit here and httpEncode64_2 would cut the text.
    char encoded[512];
    for (std::size_t at = 0, i = 0; at < stream.size(); at += pieceBytes, ++i) {
        // The last piece is usually shorter: a stream of 400 bytes in pieces of 158 gives 158, 158
        // and 84.
        httpEncode64_2(encoded, sizeof encoded, stream.data() + at, static_cast<int>(std::min(pieceBytes, stream.size() - at)));
        lines += "*" + DeviceData::attributeName(name, static_cast<unsigned>(i)) + ": \"" + encoded + "\"\n";
    }
    return lines;
}

// Makes a gap in the numbering of a list. The text is taken by value, so the caller's PPD stays
// whole and can be used for further cases.
std::string withoutLineOf(std::string text, const std::string& attribute) {
    // The star and the colon tie the match to a whole keyword at its definition, not to a part of
    // a longer name.
    std::size_t at = text.find("*" + attribute + ":");
    EXPECT_NE(at, std::string::npos) << attribute;
    // The +1 takes the newline along, so no blank line stays behind. Without a newline npos + 1
    // wraps to zero and the unsigned length reaches past the end, which erases the rest of the
    // text.
    if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
    return text;
}

// The sizes the reader should pass through until it holds last bytes. Keep last at or below
// kMaxBufferSize: nextBufferSize answers that size with itself, so the loop would not end for a
// larger one.
std::vector<std::size_t> growthTo(std::size_t last) {
    std::vector<std::size_t> sizes{DeviceData::kInitialBufferSize};
    while (sizes.back() < last) sizes.push_back(DeviceData::nextBufferSize(sizes.back()));
    return sizes;
}

// The expected sizes are written out instead of computed with nextBufferSize, so a change to the
// growth rule shows here. Sizes double up to 2048 and then rise by 2048: 5000 bytes do not fit
// 4096, so the last buffer is 6144. Exactly 256 bytes must not cause a growth.
TEST(DeviceDataReader, BufferGrowsInTheExactSteps) {
    struct Case {
        const char* name;
        std::size_t inflated;
        std::vector<std::size_t> sizes;
    } cases[] = {
        {"fits the first buffer", 200, {256}},
        {"exactly the first buffer", 256, {256}},
        {"300 bytes grow once", 300, {256, 512}},
        {"5000 bytes end at 6144", 5000, {256, 512, 1024, 2048, 4096, 6144}},
        {"past 2048 in steps of 2048", 9000, {256, 512, 1024, 2048, 4096, 6144, 8192, 10240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string list = noise(c.inflated);
        Ppd ppd(putList(kPpdHead, "FeederInfoList", list));
        Read r = readList(ppd.get(), "FeederInfoList");
        ASSERT_TRUE(r.present);
        EXPECT_EQ(r.bytes, list);
        EXPECT_TRUE(r.terminated);
        EXPECT_TRUE(r.trace.streamEnded);
        EXPECT_EQ(r.trace.bufferSizes, c.sizes);
    }
}

TEST(DeviceDataReader, PiecesAreNumberedInUpperCaseHexAndEndAtTheFirstGap) {
    // 17 pieces of 10 bytes: L0000 ... L0009, L000A ... L000F, L0010.
    const std::string list = noise(150);
    // Noise does not shrink, so zlib stores it: 2 header bytes, 5 for the stored block, 150 of
    // data and 4 of checksum make 161 bytes, which is 16 full pieces and one of a single byte.
    const std::string text = putList(kPpdHead, "L", list, 10);
    ASSERT_NE(text.find("*L000A: \""), std::string::npos);
    ASSERT_NE(text.find("*L0010: \""), std::string::npos);
    ASSERT_EQ(text.find("*L000a"), std::string::npos);
    struct Case {
        const char* name;
        std::string ppdText;
        // Equals the index of the missing piece, since reading starts at 0000: without L000A the
        // pieces 0 to 9 are read, ten in all. Later pieces are still in the PPD but must not be
        // used.
        unsigned piecesRead;
    } cases[] = {
        {"all pieces", text, 17},
        {"gap at 0001", withoutLineOf(text, "L0001"), 1},
        {"gap at 000A", withoutLineOf(text, "L000A"), 10},
        {"gap at 0010", withoutLineOf(text, "L0010"), 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ppd ppd(c.ppdText);
        Read r = readList(ppd.get(), "L");
        ASSERT_TRUE(r.present);
        EXPECT_EQ(r.trace.piecesRead, c.piecesRead);
        // Only the complete set of 17 pieces carries the whole checksum, so only then may the
        // reader report the end of the stream.
        EXPECT_EQ(r.trace.streamEnded, c.piecesRead == 17);
        // A stream cut short answers what was inflated up to the gap.
        EXPECT_EQ(list.compare(0, r.bytes.size(), r.bytes), 0);
        // With the gap at 0010 only the last checksum byte is lost. All 150 data bytes may already
        // be there, so a shorter result can be demanded only for the earlier gaps.
        if (c.piecesRead < 16) {
            EXPECT_LT(r.bytes.size(), list.size());
        }
    }
}

TEST(DeviceDataReader, MissingInputAnswersNothing) {
    // 36 characters and the four digits of the number make 40, the longest keyword that fits the
    // 41 byte names of libcups with their terminator. One more character leaves no room.
    Ppd ppd(putList(kPpdHead, std::string(36, 'N'), "<plist><array/></plist>"));
    const std::string tooLong(37, 'N');
    struct Case {
        const char* name;
        ppd_file_t* ppd;
        const char* list;
    } cases[] = {
        {"no PPD", nullptr, "FeederInfoList"},
        {"no name", ppd.get(), nullptr},
        {"empty name", ppd.get(), ""},
        {"absent list", ppd.get(), "FeederInfoList"},
        {"name without room for the number", ppd.get(), tooLong.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(readList(c.ppd, c.list).present);
    }
    // The counterpart to the refused 37 characters: the longest name that fits must still be
    // found, so the limit is exact on both sides.
    EXPECT_TRUE(readList(ppd.get(), std::string(36, 'N').c_str()).present);
}

// An attribute that exists but is empty differs from an absent one: the reader answers a buffer of
// size zero instead of null, and counts no piece as read. The caller of read sees no value in
// either case.
TEST(DeviceDataReader, EmptyFirstAttributeGivesAnEmptyBufferThatParsesToNothing) {
    Ppd ppd(std::string(kPpdHead) + "*StackerInfoList0000: \"\"\n");
    Read r = readList(ppd.get(), "StackerInfoList");
    ASSERT_TRUE(r.present);
    EXPECT_EQ(r.bytes, "");
    EXPECT_TRUE(r.terminated);
    EXPECT_EQ(r.trace.piecesRead, 0u);
    EXPECT_TRUE(DeviceData::read(ppd.get(), "StackerInfoList").isNone());
}

// Once the stream has ended, or asks for a preset dictionary, the inflater takes no more
// input: the reader must stop instead of feeding the rest of the piece forever.
TEST(DeviceDataReader, StopsWhereTheStreamEnds) {
    const std::string list = "<plist><array><string>1</string></array></plist>";
    std::string withDictionary;
    {
        // The braces zero the allocator fields, which makes zlib use its default allocation;
        // deflateInit reads them.
        z_stream z{};
        deflateInit(&z, Z_DEFAULT_COMPRESSION);
        // Has to come after deflateInit and before the first deflate. It marks the stream header
        // as needing a dictionary, so inflate asks for one before it gives any output; hence the
        // empty bytes expected below.
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>("plist"), 5);
        std::string out(256, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(list.data()));
        z.avail_in = static_cast<uInt>(list.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        // One call is enough, because the 48 bytes of the list fit the 256 byte output with room
        // to spare.
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        withDictionary = out;
    }
    struct Case {
        const char* name;
        std::string lines;
        std::string bytes;
        // Counts the piece in which the stream stops and none after it. In pieces of 40 bytes the
        // stream ends within the second, so the noise that follows must stay unread and the count
        // is 2.
        unsigned piecesRead;
        bool ended;
    } cases[] = {
        {"bytes after the end in the same piece", rawPieceLines("D", zlibStream(list) + "trailing bytes"), list, 1, true},
        {"pieces after the end", rawPieceLines("D", zlibStream(list) + noise(400), 40), list, 2, true},
        {"a second stream after the first", rawPieceLines("D", zlibStream(list) + zlibStream("second")), list, 1, true},
        {"preset dictionary", rawPieceLines("D", withDictionary), "", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Trailing bytes, a second stream and a wanted dictionary are ends, not faults: the reader
        // must stop without writing an error line.
        testing::internal::CaptureStderr();
        Ppd ppd(kPpdHead + c.lines);
        Read r = readList(ppd.get(), "D");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(r.present);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.trace.piecesRead, c.piecesRead);
        EXPECT_EQ(r.trace.streamEnded, c.ended);
    }
}

TEST(DeviceDataReader, CorruptPieceIsReportedAndReadingGoesOn) {
    Array trays;
    // 7919 shares no factor with 1000, so the 200 numbers are all different and look scattered.
    // That keeps the compressed stream long enough for the damage below.
    for (int i = 0; i < 200; ++i) trays.push_back(Value("Tray" + std::to_string(i * 7919 % 1000)));
    const std::string list = *PropertyList::toXml(Value(trays));
    std::string stream = zlibStream(list);
    // Ensures that the overwritten range lies inside the stream and that more pieces follow the
    // damaged one.
    ASSERT_GT(stream.size(), 3 * 158u);
    // Bytes 158 to 315 are exactly the second piece. The first stays intact, so inflating starts
    // normally and fails later.
    for (std::size_t i = 158; i < 2 * 158; ++i) stream[i] = static_cast<char>(0xFF);
    Ppd ppd(kPpdHead + rawPieceLines("C", stream));
    testing::internal::CaptureStderr();
    Read r = readList(ppd.get(), "C");
    const std::string err = testing::internal::GetCapturedStderr();

    // Division rounded up: 475 bytes need 4 pieces, since (475 + 157) / 158 is 4.
    const unsigned pieces = static_cast<unsigned>((stream.size() + 157) / 158);
    ASSERT_TRUE(r.present);
    EXPECT_EQ(r.trace.piecesRead, pieces);
    EXPECT_FALSE(r.trace.streamEnded);
    EXPECT_LT(r.bytes.size(), list.size());
    // One line for the piece where the inflater finds the fault and one for each piece
    // after it (the inflater stays in error).
    unsigned count = 0;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line); ++count) {
        // -3 is zlib's Z_DATA_ERROR. The fixed text with its closing bracket is 29 characters
        // long, so a longer line proves that a message stands between the brackets.
        EXPECT_TRUE(line.starts_with("ERROR: inflate returned -3 (") && line.ends_with(")") && line.size() > 29) << line;
    }
    // getline also accepts a last line without a newline, so the line end needs its own check.
    EXPECT_TRUE(err.ends_with("\n"));
    EXPECT_GE(count, 1u);
    // The undamaged first piece may not be reported, which leaves at most one line for each of the
    // others.
    EXPECT_LE(count, pieces - 1);
    EXPECT_TRUE(DeviceData::parse(r.bytes.data(), r.bytes.size()).isNone());
}

// A decompression bomb: 20 MiB of one byte compress to some 20 KB. The reader stops at
// the 16 MiB buffer and never holds more.
TEST(DeviceDataReader, BombIsCutAtSixteenMebibytes) {
    const std::string stream = zlibStream(std::string(20 << 20, 'A'));
    Ppd ppd(kPpdHead + rawPieceLines("B", stream));
    Read r = readList(ppd.get(), "B");
    ASSERT_TRUE(r.present);
    EXPECT_EQ(r.bytes.size(), DeviceData::kMaxBufferSize);
    EXPECT_EQ(r.bytes.find_first_not_of('A'), std::string::npos);
    EXPECT_TRUE(r.terminated);
    // Tells a result cut at the limit from a stream that ran out; the bytes alone do not show the
    // difference.
    EXPECT_TRUE(r.trace.cut);
    EXPECT_EQ(r.trace.bufferSizes, growthTo(DeviceData::kMaxBufferSize));
    // The largest size maps to itself, so growth comes to a halt instead of passing the limit.
    EXPECT_EQ(DeviceData::nextBufferSize(DeviceData::kMaxBufferSize), DeviceData::kMaxBufferSize);
    // Input left over proves that the reader stopped at the limit and did not go on inflating only
    // to drop the output.
    EXPECT_LT(r.trace.piecesRead, (stream.size() + 157) / 158);
}

TEST(DeviceData, SendCommandRefreshesOnlyBeforeTenNine) {
    const std::string xml = *PropertyList::toXml(Value(Array{Value(Array{"1", "A4"}), Value(Array{"2", "A3"})}));
    Ppd ppd(putList(kPpdHead, "FeederInfoList", xml));
    const Value expected = PropertyList::parse(xml);
    using Command = MemoryPrinter::Command;
    struct Case {
        const char* name;
        // The version is the major number times 1000, the minor times 10 and the patch level:
        // 10089 is 10.8.9, the last value before the limit, and 10090 is 10.9.0, the first that
        // sends no command.
        int version;
        bool printer;
        // What the printer answers to the refresh. With -1 the list is still expected, because a
        // failed refresh must not keep the PPD's present content from being read.
        OSStatus status;
        std::vector<Command> commands;
    } cases[] = {
        {"10.8 refreshes", 10080, true, noErr, {{"ReportLevels", "FeederInfoList"}}},
        {"10.8, refresh fails", 10089, true, -1, {{"ReportLevels", "FeederInfoList"}}},
        {"10.8 without printer", 10080, false, noErr, {}},
        {"10.9 reads only", 10090, true, noErr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so commands recorded earlier do not count.
        MemoryHost host;
        host.setPpdFile(ppd.get());
        if (c.printer) host.setPrinter("lpd://printer/queue").setCommandStatus(c.status);
        EXPECT_EQ(DeviceData::sendCommand(&host, "FeederInfoList", c.version), expected);
        // Without a printer only the returned list can be checked.
        if (c.printer) {
            EXPECT_EQ(host.printer()->commands(), c.commands);
        }
    }
    MemoryHost noPpd;
    EXPECT_TRUE(DeviceData::sendCommand(&noPpd, "FeederInfoList", 10100).isNone());
    EXPECT_TRUE(DeviceData::sendCommand(nullptr, "FeederInfoList", 10100).isNone());
}

TEST(DeviceData, ParseTakesAnyPropertyListAndRefusesTheRest) {
    const Value dict(Dict{{"singleTop", "true"}});
    std::string binary;
    {
        // The binary form of ["1"], as a binary writer lays it out.
        const unsigned char bytes[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xA1, 0x01, 0x51, '1', 0x08, 0x0A,
                                       0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 12};
        // Built from pointer and length, because the bytes contain zeros at which a plain C string
        // would end.
        binary.assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    struct Case {
        const char* name;
        std::string bytes;
        Value expected;
    } cases[] = {
        {"XML array", *PropertyList::toXml(Value(Array{"1"})), Value(Array{"1"})},
        {"binary array", binary, Value(Array{"1"})},
        {"not an array", *PropertyList::toXml(dict), dict},
        {"text", "FeederInfoList", Value()},
        {"cut XML", PropertyList::toXml(Value(Array{"1"}))->substr(0, 60), Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each input travels the whole way: compressed, split into attributes, opened by libcups,
        // inflated and then parsed.
        Ppd ppd(putList(kPpdHead, "P", c.bytes));
        EXPECT_EQ(DeviceData::read(ppd.get(), "P"), c.expected);
    }
}

// The reader's own XML path must read every list exactly as the property-list layer reads
// it, and leave whatever it does not know to that layer.
TEST(DeviceData, ParseReadsEveryListAsThePropertyListLayer) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD "
                             "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
    const std::string tail = "\n</plist>\n";
    // Both loops include their upper bound, so this nests kMaxDepth + 2 arrays, just past the
    // depth limit of the property-list layer.
    const std::string nested = [] {
        std::string s;
        for (int i = 0; i <= PropertyList::kMaxDepth + 1; ++i) s += "<array>";
        for (int i = 0; i <= PropertyList::kMaxDepth + 1; ++i) s += "</array>";
        return s;
    }();
    // No expected values stand beside these: PropertyList::parse supplies them below, so the test
    // demands agreement, including on what is refused. The bodies cover entities, white space,
    // multibyte and invalid text, integers at and beyond 64 bits, repeated and empty keys,
    // comments, CDATA, other value types and broken markup.
    const char* bodies[] = {
        "<array><string>Profile_1.icc</string><integer>-42</integer><true/><false/></array>",
        "<dict><key>name</key><string>A &amp; B &lt;1&gt; &quot;q&quot; &apos;s&apos;</string>"
        "<key>rows</key><array/><key>sub</key><dict/><key>empty</key><string></string><key>e2</key><string/></dict>",
        "<array>\n\t<string>  spaced\ttext\n</string>\n</array>",
        "<array><string>\xe7\xb4\x99\xe7\xa8\xae</string><integer>007</integer><integer>-0</integer></array>",
        "<array><integer>999999999999999999</integer><integer>9223372036854775807</integer>"
        "<integer>18446744073709551615</integer></array>",
        "<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>",
        "<array><!-- note --><string>x</string></array>",
        "<array><string>&#65;&#x42;</string><string><![CDATA[<c>]]></string></array>",
        "<array><real>1.5</real><date>2026-12-18T10:00:00Z</date><data>AAEC</data></array>",
        "<array><string>line\r\nend</string></array>",
        "<dict><key></key><string>v</string></dict>",
        "<array><string>\xff\xfe</string></array>",
        "<array><string>unknown &nbsp; entity</string></array>",
        "<array><integer>12x</integer></array>",
        "<array><string>open</array>",
    };
    // A list larger than the parts it is inflated in, with texts across their borders.
    std::string rows;
    // Text lengths run from 0 to 699 and start over, so the borders between inflated parts fall at
    // ever different places in tags, texts and numbers.
    for (int i = 0; rows.size() < 300000; ++i)
        rows += "<array><string>Profile_" + std::to_string(i) + ".icc</string><string>" + std::string(i % 700, 'c') +
                "</string><integer>" + std::to_string(i * 31) + "</integer></array>\n";
    std::vector<std::string> lists;
    for (const char* body : bodies) lists.push_back(head + body + tail);
    lists.push_back(head + nested + tail);
    lists.push_back(head + "<array/>" + tail + "junk");
    lists.push_back("<plist version=\"1.0\"><array><true/></array></plist>");
    // Comments before and after the document type, and ones the reader leaves to the layer.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string doctype = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n";
    const std::string plist = "<plist version=\"1.0\">\n<array><string>x</string></array>" + tail;
    // XML forbids a double hyphen inside a comment, which the fourth and fifth break. The last is
    // never closed, so everything after it belongs to the comment.
    for (const char* comment : {"<!-- a\n  b -->\n", "<!---->", "<!-- a - b -->", "<!-- a -- b -->", "<!-- a --->",
                                "<!-- open"}) {
        lists.push_back(declaration + comment + doctype + comment + plist);
        lists.push_back(declaration + doctype + comment + "\n" + comment + plist);
    }
    // XML allows nothing before its declaration, so this order is malformed; the reader has to
    // answer whatever the layer answers.
    lists.push_back("<!-- first -->" + declaration + doctype + plist);
    lists.push_back(head + "<array>" + rows + "</array>" + tail);
    for (const std::string& list : lists) {
        // Cut to 300 characters because the largest list would otherwise flood the output of a
        // failure.
        SCOPED_TRACE(list.substr(0, 300));
        const Value expected = PropertyList::parse(list);
        // The complete text in memory takes a different path from the reads below, which parse
        // while the stream inflates; both must give the same value.
        EXPECT_EQ(DeviceData::parse(list.data(), list.size()), expected);
        // Read from the PPD, inflated piece by piece: in pieces of a few bytes, and whole.
        for (std::size_t pieceBytes : {std::size_t{3}, DeviceData::kMaxPieceBytes}) {
            if (pieceBytes < 100 && list.size() > 100000) continue;  // more pieces than names
            Ppd ppd(putList(kPpdHead, "P", list, pieceBytes));
            EXPECT_EQ(DeviceData::read(ppd.get(), "P"), expected) << pieceBytes;
        }
    }
}

// A plain list beyond the device-data budget is refused as the property-list layer
// refuses it, whether parsed whole or while it inflates.
TEST(DeviceData, PlainListsKeepToTheBudget) {
    Array rows;
    for (int i = 0; i < 100; ++i) rows.push_back(Value("Profile_" + std::to_string(i) + ".icc"));
    const std::string list = *PropertyList::toXml(Value(rows));
    Ppd ppd(putList(kPpdHead, "P", list));
    // Shows that the list reads under the normal budget, so the refusals after the cap come from
    // the cap alone. The order matters.
    ASSERT_TRUE(DeviceData::read(ppd.get(), "P").isArray());
    // The 100 names hold only 1390 characters (10 of 13 and 90 of 14), less than 2048, so a
    // refusal means that the budget counts more than the text of the strings.
    Settings::Scoped cap(PropertyList::kDeviceDataBudgetSetting, Value(2048));
    std::string why;
    EXPECT_TRUE(DeviceData::parse(list.data(), list.size(), &why).isNone());
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(DeviceData::read(ppd.get(), "P").isNone());
}

// Another PPD with the same list text answers the list read before; a different text, or
// a budget the list does not fit, reads again.
TEST(DeviceData, SharedReadFollowsTheListText) {
    auto list = [](const char* tray) { return *PropertyList::toXml(Value(Array{Value(Array{"1", tray})})); };
    Ppd first(putList(kPpdHead, "S", list("A4")));
    Ppd same(putList(kPpdHead, "S", list("A4")));
    Ppd other(putList(kPpdHead, "S", list("A3")));
    // Going from the first PPD to the same text, to another text and back shows that the answer
    // depends on the list's text, not on which PPD was read last.
    const Value a4 = DeviceData::readShared(first.get(), "S");
    ASSERT_TRUE(a4.isArray());
    EXPECT_EQ(DeviceData::readShared(same.get(), "S"), a4);
    EXPECT_EQ(DeviceData::readShared(other.get(), "S"), PropertyList::parse(list("A3")));
    EXPECT_EQ(DeviceData::readShared(first.get(), "S"), a4);
    EXPECT_TRUE(DeviceData::readShared(first.get(), "Missing").isNone());
    // Set after the list has been read with success: an answer that is already known must not get
    // around a budget it does not fit.
    Settings::Scoped cap(PropertyList::kDeviceDataBudgetSetting, Value(16));
    SystemLog::Capture refused;
    EXPECT_TRUE(DeviceData::readShared(first.get(), "S").isNone());
}

// A stream with a fault: the parse while inflating gives up and the whole read reports the
// fault as before, once per piece.
TEST(DeviceData, ReadOfAFaultyStreamReportsAsBefore) {
    Array trays;
    for (int i = 0; i < 200; ++i) trays.push_back(Value("Tray" + std::to_string(i)));
    std::string stream = zlibStream(*PropertyList::toXml(Value(trays)));
    for (std::size_t i = 158; i < 2 * 158; ++i) stream[i] = static_cast<char>(0xFF);
    Ppd ppd(kPpdHead + rawPieceLines("C", stream));
    testing::internal::CaptureStderr();
    // The whole read sets the reference for the messages; its stderr has to be fetched before the
    // next capture, since googletest allows only one at a time.
    Read whole = readList(ppd.get(), "C");
    const std::string once = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(DeviceData::read(ppd.get(), "C").isNone());
    // Equal text means that the abandoned parse printed nothing of its own; otherwise the faults
    // would appear twice.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), once);
    // Without this, two silent reads would compare as equal and the test would prove nothing.
    EXPECT_FALSE(once.empty());
}

}  // namespace
}  // namespace halden
