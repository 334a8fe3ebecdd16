// WindowWidget: one window of the widget layer shown as a Qt dialog. Every view of the
// window's tree becomes a Qt widget placed from its frame (the layer's origin is bottom
// left, Qt's top left): push buttons, check boxes and radio buttons, pop-ups as combo
// boxes, radio matrices, labels and (secure) line edits, sliders, steppers, date
// editors, images, boxes, tab views, tables and outlines as tree widgets; any other view
// is a plain container of its subviews.
//
// State moves both ways. sync() brings every widget up to date with the model (values,
// titles, items, selection, enabled and hidden flags, frames, subviews added or
// removed). What a person does to a widget goes to the model as the layer's own action of
// a person (performClick, chooseItemAtIndex, clickCellAtRowColumn, replaceText, slideTo,
// clickTabViewItemAtIndex, clickRow, ...), with the current event set as a person's
// event would set it; then the window's after-action step runs (the presenter brings every
// window up to date). Return and Escape go to the model window as key presses, so its
// default and cancel buttons answer them; closing the window presses its cancel button.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace halden::ui {
class View;
class Window;
}  // namespace halden::ui

namespace halden::qt {

class ViewNode;

class WindowWidget : public QDialog {
public:
    using AfterAction = std::function<void()>;

    WindowWidget(const std::shared_ptr<ui::Window>& window, AfterAction afterAction, QWidget* parent = nullptr);
    ~WindowWidget() override;

    // The model window; null once it is gone.
    std::shared_ptr<ui::Window> model() const { return window_.lock(); }
    // Brings the title, the size and every widget up to date with the model.
    void sync();
    // The widget that shows view, or null when this window does not show it.
    QWidget* widgetFor(const ui::View* view) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void sendKey(const std::string& characters);

    std::weak_ptr<ui::Window> window_;
    AfterAction afterAction_;
    std::unique_ptr<ViewNode> root_;
};

}  // namespace halden::qt
