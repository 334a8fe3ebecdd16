/*
 * A box attaches a single content view as its own subview, created at construction to fill its
 * bounds and refitted on each setFrame.
 */
#include "ui/ImageView.h"

namespace halden::ui {

Box::Box(Rect frame) : View(frame) {
    content_ = std::make_shared<View>(bounds());
    View::addSubview(content_);
}

void Box::setContentView(std::shared_ptr<View> view) {
    if (!view) return;
    // The old view is detached while content_ still points to it; a null argument never gets here.
    if (content_) content_->removeFromSuperview();
    content_ = std::move(view);
    View::addSubview(content_);
}

void Box::setFrame(const Rect& frame) {
    View::setFrame(frame);
    if (content_) content_->setFrame(bounds());
}

void Box::describeState(std::vector<std::string>& parts) const {
    View::describeState(parts);
    if (!title_.empty()) parts.push_back("title=" + quoted(title_));
    if (type_ == BoxType::Separator) parts.push_back("separator");
}

}  // namespace halden::ui
