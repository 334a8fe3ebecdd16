/*
 * Pins down how dictionaries keep their order, how values copy and free, and how both survive a
 * trip through a property list. The dictionary tests run the same keys through different ways of
 * storing and expect one outcome. The property list tests write a value out and read it back, then
 * feed the reader input it must answer with none.
 */
#include <gtest/gtest.h>

#include "platform/PropertyList.h"
#include "platform/Value.h"

using namespace halden;

TEST(Dict, KeepsInsertionOrderAndPlaceOnOverwrite) {
    // set and add store alike: they differ only in how they look the key up.
    for (auto store : {&Dict::set, &Dict::add}) {
        Dict d;
        (d.*store)("b", 1);
        (d.*store)("a", 2);
        (d.*store)("c", 3);
        (d.*store)("a", 4);
        // Overwriting "a" left it in its place, but a removed key loses its own: "b" goes from
        // first to last, which turns b, a, c into a, c, b.
        d.remove("b");
        (d.*store)("b", 5);
        EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "c", "b"}));
        EXPECT_EQ(d["a"], Value(4));
        EXPECT_EQ(d["b"], Value(5));
        EXPECT_TRUE(d["missing"].isNone());
    }
}

TEST(Dict, AppendedEntriesSettleAsSetStoresThem) {
    // Key sequences around the size where a dictionary starts its index, with repeats.
    const std::vector<std::vector<std::string>> sequences = {
        {},
        {"a"},
        {"a", "b", "a"},
        {"k", "k", "k"},
        {"1", "2", "3", "4", "5", "6", "7", "8", "1"},
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "2", "9", "10"},
        {"a long key that is no short string", "b", "a long key that is no short string"},
    };
    for (const auto& keys : sequences) {
        SCOPED_TRACE(::testing::PrintToString(keys));
        Dict appended;
        Dict stored;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The stored number is the position in the sequence, so it shows which repeat won. For
            // a, b, a both dictionaries must end with the keys a, b and the values 2 and 1.
            appended.append(keys[i]) = Value(static_cast<int>(i));
            stored.set(keys[i], static_cast<int>(i));
        }
        // Repeated keys are settled by this call, so it has to come before the lookups and
        // comparisons.
        appended.endAppend();
        EXPECT_EQ(appended.keys(), stored.keys());
        for (const auto& key : keys) {
            EXPECT_EQ(appended[key], stored[key]) << key;
        }
        // The dictionary goes on as one filled by set.
        for (Dict* d : {&appended, &stored}) {
            d->set("new", -1);
            if (!keys.empty()) {
                // Where the sequence starts with "1", the set after this puts back the key just
                // removed, so a stale position would show up in the key order.
                EXPECT_TRUE(d->remove(keys.front()));
            }
            d->set("1", -2);
        }
        EXPECT_EQ(appended.keys(), stored.keys());
        EXPECT_EQ(appended, stored);
    }
}

TEST(Value, CopiesAreIndependent) {
    Value original(Array{Value("x")});
    Value copy = original;
    copy.mutableArray()->push_back(Value("y"));
    EXPECT_EQ(original.array()->size(), 1u);
    EXPECT_EQ(copy.array()->size(), 2u);
}

TEST(Value, DeepNestingFreesWithoutOverflow) {
    Value v("leaf");
    // The nest is 200,000 arrays inside 1,000 dictionaries, so freeing has to cope with depth in
    // both containers.
    for (int i = 0; i < 200000; ++i) v = Value(Array{std::move(v)});
    for (int i = 0; i < 1000; ++i) v = Value(Dict{{"k", std::move(v)}});
    SUCCEED();  // destruction of v must not overflow the stack
}

TEST(PropertyList, RoundTripsEveryType) {
    Dict d{{"s", "text é"}, {"t", true}, {"i", -42}, {"r", 2.5}, {"d", Data{0, 1, 255}},
           {"date", Date{1700000000}}, {"a", Array{Value("x"), Value(1)}}, {"z", Dict{}}};
    auto xml = PropertyList::toXml(Value(d));
    ASSERT_TRUE(xml);
    Value back = PropertyList::parse(*xml);
    EXPECT_EQ(back, Value(d)) << back.describe();
    // Order is checked by itself, so the test does not depend on whether equality looks at it.
    EXPECT_EQ(back.dict()->keys(), d.keys());
}

TEST(PropertyList, GarbageGivesNone) {
    for (const char* bytes : {"", "not a plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key>",
                              "bplist00\x01\x02"}) {
        // These are C strings, which end at the first NUL, so binary input containing one has to
        // come from a file, as in the next test.
        SCOPED_TRACE(bytes);
        EXPECT_TRUE(PropertyList::parse(bytes).isNone());
    }
    EXPECT_TRUE(PropertyList::readFile("/nonexistent/file.plist").isNone());
}

TEST(PropertyList, BinaryDictionaryKeyWithNulIsRefused) {
    // libplist would abort on reading such a key; the parse answers none instead.
    EXPECT_TRUE(PropertyList::readFile(HALDEN_TEST_DATA "/platform/nul-key.bplist").isNone());
}
