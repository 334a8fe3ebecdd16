/*
 * Runs a window around one content view, which is the root of its view tree: events, focus,
 * sheets, display and searches start here. Key events reach text through the first responder when
 * that is a TextView, and reach buttons through a search of the tree. Focus changes by
 * makeFirstResponder, which the current holder can refuse, or by endEditingFor, which does not
 * ask. The delegate is held weakly and locked for each use, so a default applies once it is gone.
 * After construction contentView_ is never null, and many methods use it unchecked.
 */
#include "ui/Window.h"

#include "ui/Button.h"
#include "ui/Presenter.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace halden::ui {

namespace {
constexpr double kScreenWidth = 1440;
constexpr double kScreenHeight = 900;
}  // namespace

bool WindowDelegate::windowShouldClose(Window&) { return true; }
void WindowDelegate::windowWillClose(Window&) {}
void WindowDelegate::windowDidUpdate(Window&) {}
std::shared_ptr<TextView> WindowDelegate::windowWillReturnFieldEditorToObject(Window&, const std::shared_ptr<View>&) {
    return nullptr;
}

Window::Window(Rect contentRect, unsigned styleMask) : frame_(contentRect), styleMask_(styleMask) {
    // No shared pointer owns the window yet during construction; this works because the view's
    // link back is a raw pointer.
    setContentView(std::make_shared<View>(Rect{0, 0, contentRect.width(), contentRect.height()}));
}

Window::~Window() {
    // The content view may be held elsewhere and outlive the window, so its raw link has to go.
    if (contentView_) contentView_->window_ = nullptr;
}

void Window::setContentView(std::shared_ptr<View> view) {
    if (!view) return;
    // Clearing the old link before setting the new one also makes it harmless to pass the current
    // content view again.
    if (contentView_) contentView_->window_ = nullptr;
    // View::window() reads the link only at the root of a tree, so the view must leave any
    // superview first.
    view->removeFromSuperview();
    contentView_ = std::move(view);
    contentView_->window_ = this;
    noteChange();
}

void Window::setFrame(const Rect& frame, bool display) {
    frame_ = frame;
    // The content view stays at (0, 0) and only follows the size, so moving the window does not
    // shift its content.
    contentView_->setFrame(Rect{0, 0, frame.width(), frame.height()});
    if (display) this->display();
}

void Window::center() {
    // y grows upwards, so the 100 raises the window above the middle. A 400 x 300 window gets the
    // origin (520, 400).
    frame_.origin = Point{(kScreenWidth - frame_.width()) / 2, (kScreenHeight - frame_.height()) / 2 + 100};
}

void Window::orderFront() {
    visible_ = true;
    noteChange();
}

void Window::makeKeyAndOrderFront() {
    visible_ = true;
    // A window that cannot become key is still shown.
    if (canBecomeKeyWindow()) key_ = true;
    noteChange();
}

void Window::orderOut() {
    visible_ = false;
    key_ = false;
    noteChange();
}

void Window::close() {
    // The delegate is told before the window is ordered out, so isVisible() has not yet been
    // changed by this close.
    if (auto d = delegate()) d->windowWillClose(*this);
    orderOut();
}

bool Window::performClose() {
    // Without the closable bit the delegate is not even asked. close() itself checks neither the
    // mask nor windowShouldClose.
    if (!(styleMask_ & kClosableWindowMask)) return false;
    if (auto d = delegate(); d && !d->windowShouldClose(*this)) return false;
    close();
    return true;
}

void Window::display() {
    ++displayCount_;
    contentView_->display();
}

void Window::update() {
    if (auto d = delegate()) d->windowDidUpdate(*this);
}

bool Window::makeFirstResponder(const std::shared_ptr<View>& responder) {
    auto current = firstResponder();
    // Giving the focus to its present holder must not make it resign, which would end the editing
    // in progress.
    if (current && current == responder) return true;
    if (current && !current->resignFirstResponder()) return false;
    // From here the old responder has let go. If the new one refuses, the window is left with no
    // first responder, not with the old one.
    firstResponder_.reset();
    if (!responder) return true;
    if (!responder->acceptsFirstResponder()) return false;
    // Set before the call so that the responder already sees itself as first responder. On success
    // the field is not written again, so a focus handed on during becomeFirstResponder stays.
    firstResponder_ = responder;
    if (!responder->becomeFirstResponder()) {
        firstResponder_.reset();
        return false;
    }
    return true;
}

void Window::endEditingFor(const std::shared_ptr<View>&) {
    auto editor = std::dynamic_pointer_cast<TextView>(firstResponder());
    if (!editor || !editor->isFieldEditor()) return;
    auto field = std::dynamic_pointer_cast<TextField>(editor->delegate());
    // The focus is dropped before the field is told, so a field that looks at the window then
    // finds no first responder. Calling textDidEndEditing directly skips textShouldEndEditing,
    // which could refuse.
    firstResponder_.reset();
    if (field) field->textDidEndEditing(*editor, TextMovement::Other);
}

std::shared_ptr<TextView> Window::fieldEditor(bool create, const std::shared_ptr<View>& object) {
    if (auto d = delegate()) {
        // The delegate is asked on each call, even when create is false. Its editor is returned as
        // it is: it is neither stored nor marked as a field editor here.
        if (auto editor = d->windowWillReturnFieldEditorToObject(*this, object)) return editor;
    }
    // One editor is made on first need and reused for later objects. The window has to own it,
    // because firstResponder_ is only a weak pointer.
    if (!fieldEditor_ && create) {
        fieldEditor_ = std::make_shared<TextView>();
        fieldEditor_->setFieldEditor(true);
    }
    return fieldEditor_;
}

void Window::beginSheet(const std::shared_ptr<Window>& sheet, std::function<void(long)> completion) {
    // Only one sheet can be attached at a time; a further request is ignored and its completion is
    // not stored.
    if (!sheet || attachedSheet_ || sheet.get() == this) return;
    attachedSheet_ = sheet;
    sheetCompletion_ = std::move(completion);
    // The parent owns the sheet, so the link back is weak to avoid an ownership cycle.
    sheet->sheetParent_ = weak_from_this();
    sheet->makeKeyAndOrderFront();
    // The presenter is told last, when the sheet is already linked to its parent and shown.
    Application::shared().presenter().sheetDidBegin(*sheet, *this);
}

void Window::endSheet(const std::shared_ptr<Window>& sheet, long code) {
    if (!sheet || sheet != attachedSheet_) return;
    // The completion is moved out and the sheet detached before the call, so the completion can
    // begin another sheet on this window. With attachedSheet_ still set, beginSheet would ignore
    // it.
    auto completion = std::move(sheetCompletion_);
    sheetCompletion_ = nullptr;
    attachedSheet_.reset();
    sheet->sheetParent_.reset();
    if (completion) completion(code);
}

void Window::sendEvent(const Event& event) {
    // The scope object lives until the handler returns, so it spans the whole dispatch.
    Application::EventScope scope(event);
    switch (event.type) {
        case Event::Type::LeftMouseDown: mouseDown(event); break;
        case Event::Type::RightMouseDown: rightMouseDown(event); break;
        case Event::Type::KeyDown: keyDown(event); break;
        case Event::Type::None: break;
    }
}

void Window::mouseDown(const Event&) {}
void Window::rightMouseDown(const Event&) {}

void Window::keyDown(const Event& event) {
    auto editor = std::dynamic_pointer_cast<TextView>(firstResponder());
    const std::string& key = event.characters;
    if (key == "\r" || key == "\x03") {
        if (editor && editor->isFieldEditor()) {
            auto field = std::dynamic_pointer_cast<TextField>(editor->delegate());
            // When performReturn answers false, the key stops here and the default button is not
            // pressed.
            if (field && !field->performReturn()) return;
        }
        // The search uses "\r" for both characters, so "\x03" presses the same default button.
        if (auto button = buttonWithKeyEquivalent("\r")) button->performClick();
        return;
    }
    if (key == "\x1b") {
        if (auto button = buttonWithKeyEquivalent("\x1b")) button->performClick();
        return;
    }
    if (key == "\t") {
        if (editor) {
            // The movement must be stored before the focus moves, because resignFirstResponder
            // reads it to report how editing ended.
            editor->setPendingMovement(TextMovement::Tab);
            makeFirstResponder(nullptr);
        }
        return;
    }
    if (key == "\x7f") {
        if (editor) editor->deleteBackward();
        return;
    }
    // The whole string is inserted in place of the selection. When the first responder is not a
    // text view, the key has no effect.
    if (editor) editor->insertText(key);
}

std::shared_ptr<Button> Window::buttonWithTitle(const std::string& title) const {
    auto found = contentView_->findView([&](const View& v) {
        auto b = dynamic_cast<const Button*>(&v);
        return b && b->title() == title;
    });
    // The predicate accepts only Button objects, so the static cast is valid; a null result stays
    // null.
    return std::static_pointer_cast<Button>(found);
}

std::shared_ptr<View> Window::viewWithIdentifier(const std::string& identifier) const {
    return contentView_->findView([&](const View& v) { return v.identifier() == identifier; });
}

std::shared_ptr<Button> Window::buttonWithKeyEquivalent(const std::string& key) const {
    auto found = contentView_->findView([&](const View& v) {
        auto b = dynamic_cast<const Button*>(&v);
        // Disabled and hidden buttons fail the test instead of ending the search, so a later
        // usable button with the same key can still be found.
        return b && b->keyEquivalent() == key && b->isEnabled() && !b->isHiddenOrHasHiddenAncestor();
    });
    return std::static_pointer_cast<Button>(found);
}

void Window::describeState(std::vector<std::string>& parts) const {
    if (visible_) parts.push_back("visible");
    // The default mask, 1 | 2 = 3, is left out. Adding the resizable bit gives 3 + 8, written as
    // "style=11".
    if (styleMask_ != (kTitledWindowMask | kClosableWindowMask)) parts.push_back("style=" + std::to_string(styleMask_));
    if (level_ != kNormalWindowLevel) parts.push_back("level=" + std::to_string(level_));
    if (attachedSheet_) parts.push_back("sheet=" + quoted(attachedSheet_->title()));
}

std::string Window::dumpTree() const {
    std::string out = className() + " " + quoted(title_) + " " + describe(frame_);
    std::vector<std::string> parts;
    describeState(parts);
    for (auto& p : parts) out += " " + p;
    out += "\n";
    std::string content = contentView_->dumpTree();
    // Indent the content one level under the window line.
    std::size_t start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        // The + 1 takes the line break along. For "A\nB\n" the first pass copies "A\n" and
        // continues at 2. The loop relies on the view dump ending in a line break.
        out += "  " + content.substr(start, end - start + 1);
        start = end + 1;
    }
    return out;
}

}  // namespace halden::ui
