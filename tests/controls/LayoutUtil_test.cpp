// LayoutUtil: ranges and the searches and moves panes rearrange views with.
#include <gtest/gtest.h>

#include <memory>

#include "controls/LayoutUtil.h"
#include "controls/TeskUI.h"
#include "controls/TeskUITestSupport.h"

namespace halden {
namespace {

// A range is a location and a length, so r(5, 10) runs from 5 to 15 and meets r(0, 10) in 5..10,
// which is r(5, 5).
TEST(LayoutUtil, Ranges) {
    auto r = LayoutUtil::_MakeRange;
    EXPECT_EQ(LayoutUtil::_IntersectionRange(r(0, 10), r(5, 10)), r(5, 5));
    // Ranges that merely touch give r(0, 0), the same answer as ranges with a gap between them,
    // not an empty range at 10.
    EXPECT_EQ(LayoutUtil::_IntersectionRange(r(0, 10), r(10, 5)), r(0, 0));
    EXPECT_EQ(LayoutUtil::_IntersectionRange(r(20, 5), r(0, 10)), r(0, 0));
    // The union also covers the gap: 0..10 and 20..25 give 0..25, here with the later range passed
    // first.
    EXPECT_EQ(LayoutUtil::_UnionRange(r(20, 5), r(0, 10)), r(0, 25));
}

// A container of 200 points with views stacked at bottoms 150, 100, 50, 0 (height 40),
// the one at 100 hidden.
struct Stack {
    std::shared_ptr<ui::View> container = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 200));
    std::shared_ptr<ui::View> a = std::make_shared<ui::View>(ui::Rect(10, 150.7, 100, 40));
    std::shared_ptr<ui::View> b = std::make_shared<ui::View>(ui::Rect(10, 100, 100, 40));
    std::shared_ptr<ui::View> c = std::make_shared<ui::View>(ui::Rect(10, 50, 100, 40));
    std::shared_ptr<ui::View> d = std::make_shared<ui::View>(ui::Rect(10, 0, 100, 40));
    Stack() {
        // The order of adding differs from the order by height, so the tests can tell a result in
        // subview order from one sorted by position.
        for (auto& v : {d, a, c, b}) container->addSubview(v);
        b->setHidden(true);
    }
};

TEST(LayoutUtil, SearchesOverVisibleSubviews) {
    Stack s;
    EXPECT_EQ(LayoutUtil::visibleSubViews(*s.container), (LayoutUtil::Views{s.d, s.a, s.c}));
    // North of c (top edge 90): the lowest visible view above it is a (b is hidden).
    EXPECT_EQ(LayoutUtil::visibleNearNorthViewTarget(*s.container, *s.c), s.a);
    EXPECT_EQ(LayoutUtil::visibleNearNorthViewTarget(*s.container, *s.a), nullptr);
    // South of c: every visible view overlapping 0..90.
    EXPECT_EQ(LayoutUtil::visibleSouthViewsTarget(*s.container, *s.c), (LayoutUtil::Views{s.d, s.c}));
    // The y value is measured down from the container's top: c's top edge is at 50 + 40 = 90, and
    // 200 - 90 = 110.
    EXPECT_EQ(LayoutUtil::viewReversePosiTopTarget(*s.container, *s.c), (ui::Point{10, 110}));
    EXPECT_EQ(LayoutUtil::compareViewsBottom(*s.a, *s.c), 1);
}

TEST(LayoutUtil, CloseViewsBelowTheTarget) {
    Stack s;
    // The views move as one group: c's top goes from 90 to 150.7 - 8 = 142.7, a shift of 52.7, and
    // d takes the same shift, so the 50 points between their bottoms stay.
    LayoutUtil::closeViewsToViewTargetViewInterval({s.c, s.d}, *s.a, 8);
    EXPECT_EQ(s.c->frame(), ui::Rect(10, 150.7 - 8 - 40, 100, 40));
    EXPECT_EQ(s.d->frame(), ui::Rect(10, 150.7 - 8 - 90, 100, 40));
    // The offsets are added to the origin, so -2 lowers d from 52.7 to 50.7.
    LayoutUtil::moveViews({s.d}, 5, -2);
    EXPECT_EQ(s.d->frame().origin, (ui::Point{15, 150.7 - 8 - 92}));
}

TEST(LayoutUtil, DeclarativeControlsCountAsHiddenBySubControls) {
    auto container = std::make_shared<ui::View>(ui::Rect(0, 0, 400, 300));
    auto shown = controls_test::buildControl(controls_test::plistDict(
        "<key>mainKeyword</key><string>A</string><key>control_type</key><string>PopupButton</string>"));
    auto hidden = controls_test::buildControl(controls_test::plistDict(
        "<key>mainKeyword</key><string>B</string><key>control_type</key><string>PopupButton</string><key>isHidden</key><true/>"));
    container->addSubview(shown);
    container->addSubview(hidden);
    EXPECT_EQ(LayoutUtil::visibleSubViews(*container), (LayoutUtil::Views{shown}));
}

}  // namespace
}  // namespace halden
