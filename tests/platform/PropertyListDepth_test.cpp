// Property lists nested or shared beyond what the reader accepts: refused whole, in either
// encoding, before libplist builds (and recursively frees) a tree of that shape.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PropertyList.h"

namespace halden {
namespace {

// Arrays nested `levels` deep around one string, as XML.
std::string nestedXml(std::size_t levels) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (std::size_t i = 0; i < levels; ++i) s += "<array>";
    s += "<string>leaf</string>";
    for (std::size_t i = 0; i < levels; ++i) s += "</array>";
    return s + "</plist>\n";
}

// A binary list of arrays: objects[i] lists the objects that array i refers to. Offsets
// and references are four bytes wide; object 0 is the root.
std::string binaryArrays(const std::vector<std::vector<std::uint32_t>>& objects) {
    std::string s = "bplist00";
    auto put = [&s](std::uint64_t v, int width) {
        for (int k = width - 1; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    std::vector<std::uint64_t> offsets;
    for (const auto& refs : objects) {
        offsets.push_back(s.size());
        if (refs.size() < 15) {
            s += static_cast<char>(0xA0 | refs.size());
        } else {
            s += static_cast<char>(0xAF);
            s += static_cast<char>(0x12);
            put(refs.size(), 4);
        }
        for (auto r : refs) put(r, 4);
    }
    const std::uint64_t table = s.size();
    for (auto o : offsets) put(o, 4);
    s.append(6, '\0');
    s += '\4';
    s += '\4';
    put(objects.size(), 8);
    put(0, 8);
    put(table, 8);
    return s;
}

// Arrays nested `levels` deep around an empty array.
std::string nestedBinary(std::size_t levels) {
    std::vector<std::vector<std::uint32_t>> objects(levels + 1);
    for (std::size_t i = 0; i < levels; ++i) objects[i] = {static_cast<std::uint32_t>(i + 1)};
    return binaryArrays(objects);
}

std::size_t depthOf(const Value& v) {
    std::size_t depth = 0;
    for (const Value* p = &v; p->isArray() && !p->array()->empty(); p = &(*p->array())[0]) ++depth;
    return depth;
}

TEST(PropertyListDepth, AcceptsTheDeepestListAndRefusesDeeperOnes) {
    // The root is at depth 0, so kMaxDepth + 1 nested arrays are the most the reader takes.
    const std::size_t deepest = PropertyList::kMaxDepth + 1;
    struct Case {
        const char* name;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"XML at the limit", nestedXml(deepest - 1), true},
        {"XML one level deeper", nestedXml(deepest), false},
        {"XML 200000 levels", nestedXml(200000), false},
        {"binary at the limit", nestedBinary(deepest - 1), true},
        {"binary one level deeper", nestedBinary(deepest), false},
        {"binary 200000 levels", nestedBinary(200000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value v = PropertyList::parse(c.bytes);
        EXPECT_EQ(!v.isNone(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(depthOf(v), deepest - 1);
        }
    }
}

TEST(PropertyListDepth, BinaryListsThatCannotBeBuiltAreRefused) {
    // 80 arrays, each referring twice to the next: 2^80 nodes once every reference is copied.
    std::vector<std::vector<std::uint32_t>> shared(81);
    for (std::uint32_t i = 0; i < 80; ++i) shared[i] = {i + 1, i + 1};
    // An array that holds itself through its child.
    const std::vector<std::vector<std::uint32_t>> cycle{{1}, {0}};
    // Sharing within bounds stays readable: one empty array referred to 1000 times.
    std::vector<std::vector<std::uint32_t>> wide{std::vector<std::uint32_t>(1000, 1), {}};

    EXPECT_TRUE(PropertyList::parse(binaryArrays(shared)).isNone());
    EXPECT_TRUE(PropertyList::parse(binaryArrays(cycle)).isNone());
    Value w = PropertyList::parse(binaryArrays(wide));
    ASSERT_TRUE(w.isArray());
    EXPECT_EQ(w.array()->size(), 1000u);
}

TEST(PropertyListDepth, XmlMarkupOutsideElementsDoesNotCount) {
    // Tags inside comments, CDATA and the DOCTYPE are no elements; empty elements close
    // themselves.
    std::string noise;
    for (int i = 0; i < 2000; ++i) noise += "<array>";
    const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [" + noise + "]>\n<plist version=\"1.0\"><array>" +
                            "<!--" + noise + "--><string><![CDATA[" + noise + "]]></string>" +
                            std::string(3000, ' ') + "<array/><true/><dict/></array></plist>";
    Value v = PropertyList::parse(xml);
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v.array()->size(), 4u);
    EXPECT_EQ(*(*v.array())[0].string(), noise);
}

}  // namespace
}  // namespace halden
