// Constraint engine: value patterns and the conflict searches (AND chains, merges, first
// restore value wins, the network-data gate, tables of the wrong shape).
#include <gtest/gtest.h>

#include "controls/TeskMgrTestSupport.h"

namespace halden {
namespace {

using engine_test::EngineTest;
using engine_test::popup;
using engine_test::textField;

// Checks two functions on the same inputs: the kind of match between a pattern and a value, and
// the threshold text taken from the pattern.
TEST(TeskMgrPatterns, MatchKindsAndThresholds) {
    struct Case {
        const char* name;
        std::string pattern;
        std::optional<std::string> value;
        long kind;
        std::string threshold;
    };
    // Both comparisons are strict, so 10 matches neither "less than 10" nor "greater than 10".
    // Text that is no number counts as 0: "heavy" is therefore below 10, and "0x10" is not above
    // 5, although it would be if it were read as 16.
    const Case cases[] = {
        {"less below", "__LESS__:10", "9.5", kConflictMatchLess, "10"},
        {"less at threshold", "__LESS__:10", "10", kConflictMatchNone, "10"},
        {"less never all", "__LESS__:10", "__ALL__", kConflictMatchNone, "10"},
        {"less of text reads 0", "__LESS__:10", "heavy", kConflictMatchLess, "10"},
        {"greater above", "__GREATER__:10", "10.5", kConflictMatchGreater, "10"},
        {"greater at threshold", "__GREATER__:10", "10", kConflictMatchNone, "10"},
        {"greater never all", "__GREATER__:10", "__ALL__", kConflictMatchNone, "10"},
        {"threshold not a number reads 0", "__GREATER__:abc", "1", kConflictMatchGreater, "abc"},
        {"hex is no number", "__GREATER__:5", "0x10", kConflictMatchNone, "5"},
        {"equal", "Tab", "Tab", kConflictMatchEqual, ""},
        {"not equal", "Tab", "Plain", kConflictMatchNone, ""},
        {"all matches all only", "__ALL__", "__ALL__", kConflictMatchEqual, ""},
        {"all does not match a value", "__ALL__", "Plain", kConflictMatchNone, ""},
        {"no value", "Tab", std::nullopt, kConflictMatchNone, ""},
        {"prefix without colon is plain text", "__LESS__10", "5", kConflictMatchNone, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TeskMgr::conflictedTypeValue(c.pattern, c.value), c.kind);
        // The threshold depends on the pattern alone: it is returned even where nothing matches,
        // and as written, so "abc" stays "abc" although it compares as 0.
        EXPECT_EQ(TeskMgr::conflictedValueValue(c.pattern, c.value), c.threshold);
    }
}

class TeskMgrConflict : public EngineTest {};

TEST_F(TeskMgrConflict, AndChainsMergesAndFirstRestoreWins) {
    // S's node: A restores C=c1, B restores C=c2 (the first wins); D and E together (a
    // chain of AND) restore F.
    Dict node{{"A", Dict{{"a1", Dict{{"restore", Dict{{"C", Value("c1")}}}}}}},
              {"B", Dict{{"b1", Dict{{"restore", Dict{{"C", Value("c2")}, {"G", Value("g2")}}}}}}},
              {"D", Dict{{"__GREATER__:5", Dict{{"E", Dict{{"e1", Dict{{"restore", Value("e2")}}}}}}}}}};
    load({popup("S", {"s0", "s1"}, Dict{{"conflict", Dict{{"s1", node}}}}), popup("A", {"a1", "a2"}),
          popup("B", {"b1", "b2"}), popup("C", {"c0", "c1", "c2"}), textField("D", "7"), popup("E", {"e1", "e2"}),
          popup("G", {"g1", "g2"})});

    ConflictInfo expected;
    expected.conflictedTypeSelf = kConflictMatchEqual;
    // A chain is listed from its innermost key outwards, which is why E comes before D although
    // D's pattern is tested first.
    expected.conflictedKeyList = {"A", "B", "E", "D"};
    // The numbers are the match kinds: 3 for an equal value, 2 for one above a threshold. D holds
    // 7, which is greater than 5, and so also has "5" as its threshold in the next table.
    expected.conflictedTypeOthersDict = {{"A", 3}, {"B", 3}, {"E", 3}, {"D", 2}};
    expected.conflictedValueOthersDict = {{"A", ""}, {"B", ""}, {"E", ""}, {"D", "5"}};
    expected.restoreKeyList = {"C", "G", "E"};
    // A and B both name C, and A's c1 is kept; B still contributes G. E's restore value is plain
    // text instead of a table, so it applies to E itself.
    expected.restoreDict = {{"C", "c1"}, {"G", "g2"}, {"E", "e2"}};
    EXPECT_EQ(mgr->conflictInfoValue("S", "s1"), expected);
    // The conflict table has no entry for s0, which gives no result at all instead of an empty
    // one.
    EXPECT_EQ(mgr->conflictInfoValue("S", "s0"), std::nullopt);

    // Half of the AND chain: D below its threshold, so E does not count.
    control("D")->setStringValue("3");
    auto info = mgr->conflictInfoValue("S", "s1");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->conflictedKeyList, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(info->restoreKeyList, (std::vector<std::string>{"C", "G"}));
}

// Missing has no control and is skipped. A holds a1, which leads on to B with b1, where the chain
// ends, so the result is B and A. The separate entry for B further down is not needed any more.
TEST_F(TeskMgrConflict, UnrestorableSearchTextsAndNetworkGate) {
    // The outermost title wins; the first key in conflict decides.
    Dict node{{"title", Value("outer")},
              {"Missing", Dict{{"x", Dict{}}}},
              {"A", Dict{{"message", Value("pattern level")},
                         {"a1", Dict{{"B", Dict{{"b1", Dict{{"title", Value("inner")}, {"message", Value("inner")}}}}}}}}},
              {"B", Dict{{"b1", Dict{}}}}};
    load({popup("A", {"a1"}), popup("B", {"b1"})});
    // The match kind and the threshold describe the control being changed. They are handed in by
    // the caller and show up unchanged in the result as conflictedTypeSelf 1 and
    // conflictedValueSelf "64".
    auto info = mgr->findUnrestorableConflictInfo(node, kConflictMatchLess, "64");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->toDictionary(),
              Dict({{"conflictedTypeSelf", Value(1)},
                    {"conflictedValueSelf", Value("64")},
                    {"conflictedKeyList", Value(Array{Value("B"), Value("A")})},
                    {"conflictedTypeOthersDict", Dict{{"B", Value(3)}, {"A", Value(3)}}},
                    {"conflictedValueOthersDict", Dict{{"B", Value("")}, {"A", Value("")}}},
                    {"title", Value("outer")},
                    {"message", Value("pattern level")}}));
    EXPECT_EQ(info->title, "outer");
    // Texts are taken from the outside in, each on its own: the node has a title but no message,
    // so the message comes from beside A's patterns, ahead of the one inside b1.
    EXPECT_EQ(info->message, "pattern level");
    EXPECT_EQ(info->conflictedKeyList, (std::vector<std::string>{"B", "A"}));

    // The node and the control values are the same as before, so the empty result comes from the
    // network state alone. Having no state object at all, as in the next step, has the same
    // effect.
    network->setInitialized(false);
    EXPECT_EQ(mgr->findUnrestorableConflictInfo(node, kConflictMatchEqual, ""), std::nullopt);
    mgr->setNetworkDataState(nullptr);
    EXPECT_EQ(mgr->findUnrestorableConflictInfo(node, kConflictMatchEqual, ""), std::nullopt);
}

// Gives S one malformed or empty rule table at a time and switches it to the value the rules name.
// T holds t1, the value most patterns ask for, so a rule that was wrongly accepted could show up
// as a changed T or an alert.
TEST_F(TeskMgrConflict, TablesOfTheWrongShapeFireNothing) {
    struct Case {
        const char* name;
        Dict rules;
    };
    const Case cases[] = {
        {"conflict node is text", Dict{{"conflict", Dict{{"on", Value("T")}}}}},
        {"patterns are text", Dict{{"conflict", Dict{{"on", Dict{{"T", Value("t1")}}}}}}},
        {"branch is text", Dict{{"conflict", Dict{{"on", Dict{{"T", Dict{{"t1", Value("x")}}}}}}}}},
        {"restore is a list", Dict{{"conflict", Dict{{"on", Dict{{"T", Dict{{"t1", Dict{{"restore", Array{}}}}}}}}}}}},
        {"empty tables", Dict{{"conflict", Dict{}}, {"unrestorable_conflict", Dict{}}, {"condition", Dict{}},
                              {"cooperation", Dict{{"on", Dict{}}}}, {"hide", Dict{}}}},
        {"unknown pattern", Dict{{"conflict", Dict{{"__BETWEEN__:1:2", Dict{{"T", Dict{{"t1", Dict{{"restore", Value("t2")}}}}}}}}}}},
        {"unrestorable branch is text", Dict{{"unrestorable_conflict", Dict{{"on", Dict{{"T", Dict{{"t1", Value("x")}}}}}}}}},
        {"condition rule is text", Dict{{"condition", Dict{{"on", Dict{{"T", Value("NO")}}}}}}},
        {"condition entry is a list", Dict{{"condition", Dict{{"on", Array{Value("T")}}}}}},
        {"cooperation value is a list", Dict{{"cooperation", Dict{{"on", Dict{{"T", Array{}}}}}}}},
        {"hide flag is text", Dict{{"hide", Dict{{"on", Dict{{"T", Value("YES")}}}}}}},
        {"a whole table is text", Dict{{"conflict", Value("on")}, {"condition", Value("on")}, {"hide", Value(1)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case keeps the S and T of the previous case, and their rules, out
        // of the registry.
        mgr = std::make_unique<TeskMgr>();
        // Needed for the check to mean something: the unrestorable search finds nothing without
        // network data, so that case would pass whatever its table held.
        mgr->setNetworkDataState(network);
        load({popup("S", {"off", "on"}, c.rules), popup("T", {"t1", "t2"})});
        // The presenter is kept from case to case, so alerts are compared with the count before
        // the change and not with zero.
        std::size_t alerts = presenter->alerts().size();
        choose("S", "on");
        EXPECT_EQ(state(), "S=on T=t1");
        EXPECT_EQ(presenter->alerts().size(), alerts);
    }
}

}  // namespace
}  // namespace halden
