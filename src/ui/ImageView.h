// Image views and boxes: views that show an image, and titled containers whose
// subviews live in their content view.
#pragma once

#include <memory>

#include "ui/Control.h"

namespace halden::ui {

enum class ImageScaling { ProportionallyDown, AxesIndependently, None, ProportionallyUpOrDown };

class ImageView : public Control {
public:
    explicit ImageView(Rect frame = {}) : Control(frame) {}
    std::string className() const override { return "ImageView"; }
    const std::shared_ptr<Image>& image() const { return cell()->image(); }
    void setImage(std::shared_ptr<Image> image) { cell()->setImage(std::move(image)); }
    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling s) { scaling_ = s; }

private:
    ImageScaling scaling_ = ImageScaling::ProportionallyDown;
};

enum class BoxType { Primary, Secondary, Separator, Custom };

// A box holds one content view (made with the box, filling it); callers add their
// views to the content view.
class Box : public View {
public:
    explicit Box(Rect frame = {});
    std::string className() const override { return "Box"; }
    Box* asBox() final { return this; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        title_ = std::move(title);
        noteChange();
    }
    BoxType boxType() const { return type_; }
    void setBoxType(BoxType t) { type_ = t; }
    const std::shared_ptr<View>& contentView() const { return content_; }
    void setContentView(std::shared_ptr<View> view);
    // The content view follows the box's size.
    void setFrame(const Rect& frame) override;

protected:
    void describeState(std::vector<std::string>& parts) const override;

private:
    std::string title_;
    BoxType type_ = BoxType::Primary;
    std::shared_ptr<View> content_;
};

}  // namespace halden::ui
