// Windows and panels: a content view, a title, a frame on the screen, a level, the first
// responder and its field editor, sheets, and the person's events.
//
// Focus: makeFirstResponder asks the current first responder to let go (a field editor
// asks its field, which may refuse) before the new one takes the focus; refusing keeps
// everything as it was. endEditingFor ends editing without asking.
//
// Sheets: beginSheet attaches a window to this one and shows it; endSheet detaches it
// and calls the completion with the code. The presenter hears of every sheet begun.
//
// Events (sendEvent) are how a person acts on a window: Return and Enter end editing
// with the Return movement and then press the default button (key equivalent "\r"),
// Escape presses the cancel button (key equivalent "\x1b"), other characters are typed
// into the field being edited. Subclasses override mouseDown, rightMouseDown, keyDown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Application.h"
#include "ui/Geometry.h"
#include "ui/View.h"

namespace halden::ui {

class Button;
class TextView;

enum WindowStyleMask : unsigned {
    kBorderlessWindowMask = 0,
    kTitledWindowMask = 1 << 0,
    kClosableWindowMask = 1 << 1,
    kMiniaturizableWindowMask = 1 << 2,
    kResizableWindowMask = 1 << 3,
};

enum WindowLevel : int {
    kNormalWindowLevel = 0,
    kFloatingWindowLevel = 3,
    kModalPanelWindowLevel = 8,
    kMainMenuWindowLevel = 24,
};

class Window;

class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    // Asked when a person closes the window (performClose); false keeps it open.
    virtual bool windowShouldClose(Window& window);
    virtual void windowWillClose(Window& window);
    // A field editor of the delegate's choosing for object, or null for the window's own.
    virtual std::shared_ptr<TextView> windowWillReturnFieldEditorToObject(Window& window,
                                                                          const std::shared_ptr<View>& object);
    // Told by the window's update, before what the window shows is brought up to date:
    // the delegate may bring views of its own in step with the model first.
    virtual void windowDidUpdate(Window& window);
};

class Window : public std::enable_shared_from_this<Window> {
public:
    // contentRect: the content area on the screen (the frame is the same rectangle).
    explicit Window(Rect contentRect = {}, unsigned styleMask = kTitledWindowMask | kClosableWindowMask);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual std::string className() const { return "Window"; }

    // The content view is created with the window; its frame is (0, 0, w, h).
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    void setContentView(std::shared_ptr<View> view);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        title_ = std::move(title);
        noteChange();
    }
    const Rect& frame() const { return frame_; }
    // Sets the frame; the content view follows its size. display redraws at once.
    void setFrame(const Rect& frame, bool display = false);
    // Centres the window on the screen (a 1440 x 900 point screen).
    void center();
    unsigned styleMask() const { return styleMask_; }
    void setStyleMask(unsigned mask) { styleMask_ = mask; }
    int level() const { return level_; }
    void setLevel(int level) { level_ = level; }
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool b) { hasShadow_ = b; }
    const std::string& frameAutosaveName() const { return frameAutosaveName_; }
    void setFrameAutosaveName(std::string name) { frameAutosaveName_ = std::move(name); }

    std::shared_ptr<WindowDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WindowDelegate>& delegate) { delegate_ = delegate; }

    // Visibility and ordering.
    bool isVisible() const { return visible_; }
    bool isKeyWindow() const { return key_; }
    virtual bool canBecomeKeyWindow() const { return true; }
    virtual bool canBecomeMainWindow() const { return true; }
    void orderFront();
    void makeKeyAndOrderFront();
    void orderOut();
    // Closes the window: the delegate hears windowWillClose, the window is ordered out.
    virtual void close();
    // A person's close (the close box): asks the delegate first; answers whether closed.
    bool performClose();
    // Redraws the content (display counts) and clears needsDisplay.
    virtual void display();
    // What a renderer does for every window it shows once per turn of its loop, before
    // it draws the window: tells the delegate (windowDidUpdate).
    virtual void update();
    int displayCount() const { return displayCount_; }

    // Focus and editing.
    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
    // Makes responder (null: the window itself) the first responder; false when the
    // current one refuses to let go or responder refuses to take it.
    bool makeFirstResponder(const std::shared_ptr<View>& responder);
    // Ends the editing of the field being edited without asking it; keeps its text.
    void endEditingFor(const std::shared_ptr<View>& object = nullptr);
    // The field editor for object: the delegate's, else the window's own (made when
    // create is true).
    std::shared_ptr<TextView> fieldEditor(bool create, const std::shared_ptr<View>& object);

    // Sheets.
    void beginSheet(const std::shared_ptr<Window>& sheet, std::function<void(long code)> completion = nullptr);
    void endSheet(const std::shared_ptr<Window>& sheet, long code = kModalResponseStop);
    std::shared_ptr<Window> attachedSheet() const { return attachedSheet_; }
    std::shared_ptr<Window> sheetParent() const { return sheetParent_.lock(); }
    bool isSheet() const { return !sheetParent_.expired(); }

    // Events of a person.
    void sendEvent(const Event& event);
    virtual void mouseDown(const Event& event);
    virtual void rightMouseDown(const Event& event);
    virtual void keyDown(const Event& event);

    // Searches of the content view (what a person finds on screen): an enabled or
    // disabled button by its title, any view by identifier; null when none.
    std::shared_ptr<Button> buttonWithTitle(const std::string& title) const;
    std::shared_ptr<View> viewWithIdentifier(const std::string& identifier) const;
    // The button with key equivalent "\r" (default) or "\x1b" (cancel), or null.
    std::shared_ptr<Button> buttonWithKeyEquivalent(const std::string& key) const;

    // Called once by the window-description loader after the description is bound.
    virtual void awakeFromNib() {}

    // "Window "title" (x, y, w, h) ..." followed by the content view's tree.
    std::string dumpTree() const;

protected:
    virtual void describeState(std::vector<std::string>& parts) const;

private:
    friend class TextField;
    void takeFocus(const std::shared_ptr<View>& responder) { firstResponder_ = responder; }

    std::shared_ptr<View> contentView_;
    std::string title_;
    Rect frame_;
    unsigned styleMask_;
    int level_ = kNormalWindowLevel;
    bool hasShadow_ = true;
    std::string frameAutosaveName_;
    std::weak_ptr<WindowDelegate> delegate_;
    bool visible_ = false;
    bool key_ = false;
    int displayCount_ = 0;
    std::weak_ptr<View> firstResponder_;
    std::shared_ptr<TextView> fieldEditor_;
    std::shared_ptr<Window> attachedSheet_;
    std::function<void(long)> sheetCompletion_;
    std::weak_ptr<Window> sheetParent_;
};

class Panel : public Window {
public:
    explicit Panel(Rect contentRect = {}, unsigned styleMask = kTitledWindowMask | kClosableWindowMask)
        : Window(contentRect, styleMask) {}
    std::string className() const override { return "Panel"; }
    bool isFloatingPanel() const { return floating_; }
    void setFloatingPanel(bool b) { floating_ = b; }
    bool worksWhenModal() const { return worksWhenModal_; }
    void setWorksWhenModal(bool b) { worksWhenModal_ = b; }

private:
    bool floating_ = false;
    bool worksWhenModal_ = false;
};

}  // namespace halden::ui
