// LayoutUtil: stateless helpers for panes that rearrange views: visible subviews, moving
// groups of views, and finding the views north or south of a target.
//
// Ranges are (location, length) pairs of single-precision numbers.
#pragma once

#include <memory>
#include <vector>

#include "ui/View.h"

namespace halden {

struct LayoutRange {
    float location = 0;
    float length = 0;
    float end() const { return location + length; }
    bool operator==(const LayoutRange&) const = default;
};

class LayoutUtil {
public:
    using Views = std::vector<std::shared_ptr<ui::View>>;

    static LayoutRange _MakeRange(float location, float length) { return LayoutRange{location, length}; }
    // From the larger location to the smaller end; (0, 0) when the ranges do not overlap.
    static LayoutRange _IntersectionRange(LayoutRange a, LayoutRange b);
    // From the smallest location to the largest end.
    static LayoutRange _UnionRange(LayoutRange a, LayoutRange b);

    // Whether a view counts as hidden: a declarative control answers from its
    // sub-controls (it hides them, never its own view), any other view by its flag.
    static bool isViewHidden(const ui::View& view);
    // The subviews of view that are not hidden, in order.
    static Views visibleSubViews(const ui::View& view);
    // Moves each view's origin by (dx, dy).
    static void moveViews(const Views& views, double dx, double dy);
    // The target's position measured from view's top: (target's x, view's height -
    // target's top edge).
    static ui::Point viewReversePosiTopTarget(const ui::View& view, const ui::View& target);
    // Orders two views by the integer part of their bottom edges (-1, 0, 1).
    static int compareViewsBottom(const ui::View& a, const ui::View& b);
    // Among container's visible subviews ordered by compareViewsBottom, the first whose
    // bottom edge lies above target's top edge; null when none does.
    static std::shared_ptr<ui::View> visibleNearNorthViewTarget(const ui::View& container, const ui::View& target);
    // The visible subviews of container that overlap vertically the band from 0 to
    // target's top edge.
    static Views visibleSouthViewsTarget(const ui::View& container, const ui::View& target);
    // Moves views vertically so that their highest top edge lies gap below target's
    // bottom edge.
    static void closeViewsToViewTargetViewInterval(const Views& views, const ui::View& target, double gap);
};

}  // namespace halden
