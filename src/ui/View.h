// View: the base of every widget: a frame in its superview's coordinates (points, origin
// bottom left, y up), a hidden flag, a tool tip, a tag, an identifier and owned subviews.
// A view reaches its window through the root of its tree (the window's content view).
//
// dumpTree() renders a hierarchy as indented lines, one per view, each naming the class,
// the frame and the view's state (describeState of each class), so tests compare whole
// states as one string.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/ChangeNotice.h"
#include "ui/Geometry.h"

namespace halden::ui {

class Box;
class Control;
class TabView;
class Window;

enum class FocusRingType { Default, None, Exterior };

class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name as window descriptions and searches by class see it ("View",
    // "Button", ...). Subclasses outside the layer answer their own name.
    virtual std::string className() const { return "View"; }
    // The view as a control, a box or a tab view when it is one (of any subclass), else
    // null: what a dynamic cast answers, without walking the class tree.
    virtual Control* asControl() { return nullptr; }
    virtual Box* asBox() { return nullptr; }
    virtual TabView* asTabView() { return nullptr; }

    const Rect& frame() const { return frame_; }
    virtual void setFrame(const Rect& frame) {
        frame_ = frame;
        noteChange();
    }
    void setFrameOrigin(Point origin) { setFrame(Rect{origin, frame_.size}); }
    void setFrameSize(Size size) { setFrame(Rect{frame_.origin, size}); }
    // The view's own coordinates: origin (0, 0), the frame's size.
    Rect bounds() const { return Rect{Point{}, frame_.size}; }

    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden) {
        hidden_ = hidden;
        noteChange();
    }
    // True when this view or any view above it is hidden.
    bool isHiddenOrHasHiddenAncestor() const;

    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string toolTip) { toolTip_ = std::move(toolTip); }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    FocusRingType focusRingType() const { return focusRingType_; }
    void setFocusRingType(FocusRingType type) { focusRingType_ = type; }

    // Subviews in order, back to front. Adding a view that has a superview moves it.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    virtual void addSubview(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    void removeAllSubviews();
    std::shared_ptr<View> superview() const { return superview_ ? superview_->weak_from_this().lock() : nullptr; }
    // The window whose content view is the root of this view's tree, or null.
    std::shared_ptr<Window> window() const;
    // True when view is this view or lies below it.
    bool isDescendantOf(const View& view) const;

    // This view or the first view below it (depth first, in subview order) with that
    // tag / passing the predicate; null when none does.
    std::shared_ptr<View> viewWithTag(long tag);
    std::shared_ptr<View> findView(const std::function<bool(const View&)>& predicate);
    // Every view below this one (not itself), depth first.
    std::vector<std::shared_ptr<View>> allDescendants() const;

    // Redraw bookkeeping: the layer draws nothing, it counts display requests.
    void setNeedsDisplay(bool needs = true) { needsDisplay_ = needs; }
    bool needsDisplay() const { return needsDisplay_; }
    virtual void display();
    int displayCount() const { return displayCount_; }

    // Called once by the window-description loader after every outlet and action of
    // the description is bound.
    virtual void awakeFromNib() {}

    // First-responder protocol: a window asks before it makes a view its first
    // responder and before it moves the focus away; a view may refuse either.
    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // The multi-line state of this view and everything below it.
    std::string dumpTree() const;
    // Appends this view's dump, indented by depth levels (views that show other views
    // outside their subviews call it for them).
    void dumpInto(std::string& out, int depth) const;

protected:
    // Appends "key=value" parts describing this view's own state (after the frame).
    virtual void describeState(std::vector<std::string>& parts) const;
    // Views that show other views outside their subviews (tab items) add them here.
    virtual void dumpChildren(std::string& out, int depth) const;

private:
    friend class Window;
    Rect frame_;
    bool hidden_ = false;
    std::string toolTip_;
    long tag_ = 0;
    std::string identifier_;
    FocusRingType focusRingType_ = FocusRingType::Default;
    std::vector<std::shared_ptr<View>> subviews_;
    View* superview_ = nullptr;  // the owner; cleared when it goes away
    Window* window_ = nullptr;  // set on a window's content view only, cleared by the window
    bool needsDisplay_ = false;
    int displayCount_ = 0;
};

// Quotes a text for dumps: "text" with \", \\ and \n escaped.
std::string quoted(const std::string& text);

}  // namespace halden::ui
