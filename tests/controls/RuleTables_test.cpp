// Typed rule tables: what reading keeps of each table, the depth bound of AND chains, and
// nodes that a description holds in many places.
#include <gtest/gtest.h>

#include "controls/RuleTables.h"
#include "controls/TeskMgrTestSupport.h"

namespace halden {
namespace {

using engine_test::EngineTest;
using engine_test::popup;

TEST(RuleTables, ExactTablesKeepWhatCanFireInOrder) {
    Dict d{{"cooperation", Dict{{"z", Dict{{"B", Value("b1")}, {"A", Value(true)}, {"C", Array{}}}},
                                {"a", Dict{{"B", Value(2)}}},
                                {"m", Value("not a table")}}},
           {"hide", Dict{{"on", Dict{{"B", Value(true)}, {"C", Value("YES")}, {"A", Value(false)}}}}},
           {"logical_sum_condition", Dict{{"on", Dict{{"B", Value(true)}, {"C", Value("YES")}}}}},
           {"condition", Dict{{"on", Dict{{"B", Dict{{"b1", Value(false)}}}, {"C", Value("NO")}, {"A", Value(true)}}}}}};
    auto t = RuleTables::read(d);

    const auto* z = t->cooperation.find("z");
    ASSERT_TRUE(z);
    ASSERT_EQ(z->size(), 2u);  // the list names no option keyword
    EXPECT_EQ((*z)[0].key, "B");
    EXPECT_EQ((*z)[1].text, "True");
    EXPECT_EQ(t->cooperation.find("a")->front().text, "2");
    EXPECT_EQ(t->cooperation.find("m"), nullptr);
    EXPECT_EQ(t->cooperation.find("zz"), nullptr);

    const auto* hide = t->hide.find("on");
    ASSERT_TRUE(hide);
    ASSERT_EQ(hide->size(), 2u);  // "YES" is no boolean
    EXPECT_EQ((*hide)[1].key, "A");

    const auto* sum = t->logicalSumCondition.find("on");
    ASSERT_TRUE(sum);
    EXPECT_TRUE((*sum)[0].flag);
    EXPECT_FALSE((*sum)[1].flag);  // kept, and disables

    const auto* rules = t->condition.find("on");
    ASSERT_TRUE(rules);
    ASSERT_EQ(rules->size(), 3u);  // a rule of no known form is still announced
    EXPECT_EQ((*rules)[0].form, ConditionRule::Form::Items);
    EXPECT_EQ((*rules)[1].form, ConditionRule::Form::Other);
    EXPECT_EQ((*rules)[2].form, ConditionRule::Form::Flag);

    EXPECT_EQ(RuleTables::read(Dict{{"hide", Value("x")}}).get(), &RuleTables::none());
}

class RuleTablesEngine : public EngineTest {
protected:
    // An AND chain of levels nodes below the table, each asking A for "a1"; the last
    // restores B.
    static Dict chain(int levels) {
        Value node = Dict{{"A", Dict{{"a1", Dict{{"restore", Dict{{"B", Value("b2")}}}}}}}};
        for (int i = 1; i < levels; ++i) node = Dict{{"A", Dict{{"a1", node}}}};
        return *node.dict();
    }
};

TEST_F(RuleTablesEngine, ChainsEndAtTheDepthLimit) {
    load({popup("A", {"a1"}), popup("B", {"b1", "b2"})});
    struct Case {
        const char* name;
        int levels;
        bool found;
    };
    const Case cases[] = {
        {"at the limit", kMaxRuleNodeDepth + 1, true},
        {"one past the limit", kMaxRuleNodeDepth + 2, false},
        {"far past the limit", 5000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = mgr->findConflictInfo(chain(c.levels), kConflictMatchEqual, "");
        EXPECT_EQ(info.has_value(), c.found);
    }
}

TEST_F(RuleTablesEngine, SharedNodesAreReadOnce) {
    // Each level names the level below twice: 2^40 paths through 40 dictionaries.
    Value node = Dict{{"A", Dict{{"a1", Dict{{"restore", Value("a2")}}}}}};
    for (int i = 0; i < 40; ++i) node = Dict{{"A", Dict{{"a0", node}, {"a9", node}}}, {"B", Dict{{"b9", node}}}};
    load({popup("S", {"s0", "s1"}, Dict{{"conflict", Dict{{"s1", node}}}}), popup("A", {"a1", "a2"}), popup("B", {"b1"})});
    EXPECT_EQ(mgr->conflictInfoValue("S", "s1"), std::nullopt);
}

TEST_F(RuleTablesEngine, ABranchOfTheWrongShapeEndsItsKeywordsSearch) {
    // A's first matching pattern holds a text, so the later pattern that would restore B
    // never counts; C's entry still does.
    Dict node{{"A", Dict{{"__LESS__:5", Value("x")}, {"a1", Dict{{"restore", Dict{{"B", Value("b2")}}}}}}},
              {"C", Dict{{"c1", Dict{{"restore", Value("c2")}}}}}};
    load({popup("A", {"a1"}), popup("B", {"b1", "b2"}), popup("C", {"c1", "c2"})});
    auto info = mgr->findConflictInfo(node, kConflictMatchEqual, "");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->conflictedKeyList, std::vector<std::string>{"C"});
    EXPECT_EQ(info->restoreKeyList, std::vector<std::string>{"C"});
}

}  // namespace
}  // namespace halden
