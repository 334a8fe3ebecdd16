/*
 * Maintains a tree in which a parent owns its subviews through shared pointers and each subview
 * points back with a raw pointer. Changes to the tree must keep both directions in step: the
 * hidden check and the window lookup climb the raw pointers, while searches, display and dumps go
 * down the owning lists. Those descents handle a view before its subviews, in list order. Dumps
 * append to one shared string, with describeState and dumpChildren as the hooks for subclasses.
 */
#include "ui/View.h"

#include <algorithm>

#include "ui/Window.h"

namespace halden::ui {

View::View(Rect frame) : frame_(frame) {}

View::~View() {
    // A subview held elsewhere can outlive this view, so its raw back pointer must not be left
    // dangling.
    for (auto& sub : subviews_) sub->superview_ = nullptr;
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->hidden_) return true;
    }
    return false;
}

void View::addSubview(const std::shared_ptr<View>& view) {
    if (!view || view.get() == this) return;
    // Detaching first keeps the view in one list at a time. Adding a view that is already here
    // moves it to the end, which is the front.
    view->removeFromSuperview();
    view->superview_ = this;
    subviews_.push_back(view);
    noteChange();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    superview_ = nullptr;
    // A view without a superview is in no list, so the call ends without noting a change.
    if (!parent) return;
    auto& list = parent->subviews_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; }),
               list.end());
    noteChange();
}

void View::removeAllSubviews() {
    // The local list keeps the subviews alive until their back pointers are cleared; clear() then
    // gives the moved-from member a definite empty state.
    auto list = std::move(subviews_);
    subviews_.clear();
    for (auto& v : list) v->superview_ = nullptr;
    noteChange();
}

std::shared_ptr<Window> View::window() const {
    const View* root = this;
    while (root->superview_) root = root->superview_;
    // Only the root is consulted, so a detached tree has no window. Locking the weak pointer gives
    // null where shared_from_this would throw, as for a window not owned by a shared pointer.
    return root->window_ ? root->window_->weak_from_this().lock() : nullptr;
}

bool View::isDescendantOf(const View& view) const {
    if (this == &view) return true;
    for (const View* parent = superview_; parent; parent = parent->superview_) {
        if (parent == &view) return true;
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(long tag) {
    return findView([tag](const View& v) { return v.tag() == tag; });
}

std::shared_ptr<View> View::findView(const std::function<bool(const View&)>& predicate) {
    // shared_from_this throws if the matching view is not owned by a shared pointer, so a view on
    // the stack cannot be found this way.
    if (predicate(*this)) return shared_from_this();
    for (auto& sub : subviews_) {
        if (auto found = sub->findView(predicate)) return found;
    }
    return nullptr;
}

std::vector<std::shared_ptr<View>> View::allDescendants() const {
    std::vector<std::shared_ptr<View>> out;
    for (auto& sub : subviews_) {
        // Each subview goes in ahead of its own descendants: A holding A1, followed by B, gives A,
        // A1, B.
        out.push_back(sub);
        auto below = sub->allDescendants();
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

void View::display() {
    ++displayCount_;
    needsDisplay_ = false;
    // Subviews are displayed whatever their own needsDisplay or hidden flag says.
    for (auto& sub : subviews_) sub->display();
}

void View::describeState(std::vector<std::string>& parts) const {
    // Values at their defaults add nothing, so a plain view dumps as its class and frame alone.
    if (hidden_) parts.push_back("hidden");
    if (tag_ != 0) parts.push_back("tag=" + std::to_string(tag_));
    if (!identifier_.empty()) parts.push_back("id=" + quoted(identifier_));
    if (!toolTip_.empty()) parts.push_back("toolTip=" + quoted(toolTip_));
    if (focusRingType_ == FocusRingType::None) parts.push_back("focusRing=none");
}

void View::dumpChildren(std::string& out, int depth) const {
    for (auto& sub : subviews_) sub->dumpInto(out, depth);
}

void View::dumpInto(std::string& out, int depth) const {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += className();
    out += ' ';
    out += describe(frame_);
    std::vector<std::string> parts;
    describeState(parts);
    for (auto& p : parts) {
        out += ' ';
        out += p;
    }
    out += '\n';
    dumpChildren(out, depth + 1);
}

std::string View::dumpTree() const {
    std::string out;
    dumpInto(out, 0);
    return out;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // A real line break would split the view's entry in the dump, so it becomes two characters
        // and the loop skips the plain append. Quotes and backslashes get their prefix above and
        // are still appended below.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace halden::ui
