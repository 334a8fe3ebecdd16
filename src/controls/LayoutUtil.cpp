/*
 * Geometry helpers that work on view frames with y growing upwards, so that north means a larger
 * y. Hidden views are filtered out first through isViewHidden, and the searches and moves then use
 * the bottom and top edges of what is left. A container's subviews and the target are compared
 * directly, so their frames must share one coordinate system.
 */
#include "controls/LayoutUtil.h"

#include <algorithm>
#include <cmath>

#include "controls/TeskUI.h"

namespace halden {

LayoutRange LayoutUtil::_IntersectionRange(LayoutRange a, LayoutRange b) {
    float start = std::max(a.location, b.location);
    float end = std::min(a.end(), b.end());
    // Ranges that only touch count as apart: (0, 5) and (5, 5) give (0, 0), while (0, 10) and (5,
    // 10) give (5, 5).
    if (end <= start) return LayoutRange{};
    return LayoutRange{start, end - start};
}

// A gap between the ranges is covered too: (0, 2) and (5, 1) give (0, 6). An empty range still
// counts with its location.
LayoutRange LayoutUtil::_UnionRange(LayoutRange a, LayoutRange b) {
    float start = std::min(a.location, b.location);
    float end = std::max(a.end(), b.end());
    return LayoutRange{start, end - start};
}

bool LayoutUtil::isViewHidden(const ui::View& view) {
    if (const auto* control = dynamic_cast<const TeskUI*>(&view)) return control->isHidden();
    return view.isHidden();
}

LayoutUtil::Views LayoutUtil::visibleSubViews(const ui::View& view) {
    Views out;
    for (const auto& v : view.subviews()) {
        if (!isViewHidden(*v)) out.push_back(v);
    }
    return out;
}

void LayoutUtil::moveViews(const Views& views, double dx, double dy) {
    for (const auto& v : views) {
        if (!v) continue;
        v->setFrameOrigin(ui::Point{v->frame().minX() + dx, v->frame().minY() + dy});
    }
}

ui::Point LayoutUtil::viewReversePosiTopTarget(const ui::View& view, const ui::View& target) {
    return ui::Point{target.frame().minX(), view.frame().height() - target.frame().maxY()};
}

int LayoutUtil::compareViewsBottom(const ui::View& a, const ui::View& b) {
    // Fractions are cut off, so bottoms at 10.2 and 10.9 compare equal.
    double ya = std::trunc(a.frame().minY());
    double yb = std::trunc(b.frame().minY());
    if (ya < yb) return -1;
    if (ya > yb) return 1;
    return 0;
}

std::shared_ptr<ui::View> LayoutUtil::visibleNearNorthViewTarget(const ui::View& container, const ui::View& target) {
    Views views = visibleSubViews(container);
    // The stable sort keeps subview order among bottoms with the same integer part, so of 20.8 and
    // 20.2 the one listed first wins.
    std::stable_sort(views.begin(), views.end(),
                     [](const auto& a, const auto& b) { return compareViewsBottom(*a, *b) < 0; });
    double top = target.frame().maxY();
    for (const auto& v : views) {
        if (v->frame().minY() > top) return v;
    }
    return nullptr;
}

LayoutUtil::Views LayoutUtil::visibleSouthViewsTarget(const ui::View& container, const ui::View& target) {
    LayoutRange band = _MakeRange(0, static_cast<float>(target.frame().maxY()));
    Views out;
    for (const auto& v : visibleSubViews(container)) {
        // A view starting exactly at target's top edge has no overlap and is left out; target
        // itself is included if it is a visible subview overlapping the band.
        LayoutRange r = _MakeRange(static_cast<float>(v->frame().minY()), static_cast<float>(v->frame().height()));
        if (_IntersectionRange(band, r).length > 0) out.push_back(v);
    }
    return out;
}

void LayoutUtil::closeViewsToViewTargetViewInterval(const Views& views, const ui::View& target, double gap) {
    bool any = false;
    double highest = 0;
    for (const auto& v : views) {
        if (!v) continue;
        // The first view sets the value whatever its sign, as top edges may be negative.
        if (!any || v->frame().maxY() > highest) highest = v->frame().maxY();
        any = true;
    }
    if (!any) return;
    // One shift for the whole group keeps its inner spacing: with target's bottom at 100, a gap of
    // 8 and the highest top at 70, all move up by 22.
    moveViews(views, 0, target.frame().minY() - gap - highest);
}

}  // namespace halden
