// The nodes that keep one Qt widget in step with one view of the model:
//
//   ViewNode       - the base: frame, hidden flag, tool tip, enabled state, and the
//                    children's nodes, rebuilt when the model's subviews change;
//   ButtonNode     - push buttons, check boxes, radio buttons;
//   PopUpNode      - pop-ups as combo boxes (separators and disabled items kept);
//   MatrixNode     - a grid of radio (or check) cells;
//   TextNode       - labels, editable and secure fields;
//   SliderNode, StepperNode, DateNode, ImageNode - the numeric, date and image controls;
//   BoxNode        - boxes with a title, and separator lines;
//   TabNode        - tab views, one page per item (no tab bar for the tabless styles),
//                    which scrolls an item's view larger than the tab view;
//   TableNode      - tables and outlines as a tree widget.
//
// Every action of a person goes through act(), which sets the current event, runs the
// model's action and then the window's after-action step. The handlers hold the model
// views weakly and never touch their node afterwards: an action may run a modal dialog
// in which the node is rebuilt.
#include "qt/WindowWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <vector>

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Matrix.h"
#include "ui/OutlineView.h"
#include "ui/PopUpButton.h"
#include "ui/Slider.h"
#include "ui/TabView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden::qt {

using AfterAction = WindowWidget::AfterAction;

namespace {

// Model texts are taken as UTF-8, which is what fromStdString decodes; the handlers go the other
// way with toStdString.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// Runs a person's action on the model with the current event set, then the after-action
// step (copied first: the action may rebuild what called it).
template <class Action>
void act(const AfterAction& afterAction, Action action, const ui::Event& event = ui::Event::leftMouseDown()) {
    AfterAction after = afterAction;
    {
        // The inner block destroys the scope before the after-action step below, so that step runs
        // outside the person's event.
        ui::Application::EventScope scope(event);
        action();
    }
    // The step may be empty, and calling an empty std::function throws.
    if (after) after();
}

// The text size of a control: the layer's points as pixels, a little smaller, since the
// frames were laid out for a narrower face.
QFont fontFor(const ui::Font& font, ui::ControlSize size) {
    // The caps only lower a size: a 13 point font gives 11 pixels at regular size (11.05 rounded),
    // 9 when Small (capped at 11, then 9.35) and 8 when Mini (capped at 9, then 7.65). Nothing
    // goes below 8 pixels, so an 8 point font, 6.8 by the factor, still gets 8.
    double points = font.pointSize;
    if (size == ui::ControlSize::Small) points = std::min(points, 11.0);
    if (size == ui::ControlSize::Mini) points = std::min(points, 9.0);
    QFont qfont;
    qfont.setPixelSize(std::max(8, static_cast<int>(std::lround(points * 0.85))));
    // Weight is read from the font's name alone, and the match is case-sensitive: a name that
    // holds only "bold" in lower case stays regular.
    qfont.setBold(font.name.find("Bold") != std::string::npos);
    return qfont;
}

// Qt's alignment flags carry both directions, so the vertical centre is added in each case;
// without it a label given only a horizontal flag would lose its vertical centring. Whatever is
// neither Center nor Right is set to the left.
Qt::Alignment alignmentOf(ui::TextAlignment alignment) {
    switch (alignment) {
        case ui::TextAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
        case ui::TextAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A text colour of the layer: the toolkit's disabled text colour by name, any other named
// colour as Qt's text colour, and numbers as they are.
QColor colourOf(const std::optional<ui::Color>& colour, const QWidget& widget) {
    // The style's palette is read, not the widget's own: TextNode writes the colour it gets here
    // into its label's palette, and reading that back would return the last colour set instead of
    // the default. The reference keeps the returned temporary alive to the end of the function.
    const QPalette& palette = widget.style()->standardPalette();
    if (!colour) return palette.color(QPalette::Active, QPalette::WindowText);
    // This name has to be tested before the next line, which takes any name that is not empty.
    if (colour->name == "disabledControlTextColor") return palette.color(QPalette::Disabled, QPalette::WindowText);
    if (!colour->name.empty()) return palette.color(QPalette::Active, QPalette::WindowText);
    return QColor::fromRgbF(static_cast<float>(colour->red), static_cast<float>(colour->green),
                            static_cast<float>(colour->blue), static_cast<float>(colour->alpha));
}

// A null pixmap stands for no image, an image without a path, and a file that Qt can't load, so
// callers need only test isNull.
QPixmap pixmapOf(const std::shared_ptr<ui::Image>& image) {
    return image && !image->path().empty() ? QPixmap(qs(image->path())) : QPixmap();
}

}  // namespace

// ---- ViewNode ----------------------------------------------------------------------------

class ViewNode {
public:
    // The node holds its view weakly, since the model owns it. The widget belongs to its Qt
    // parent, and the QPointer turns null when that parent deletes it first.
    ViewNode(std::shared_ptr<ui::View> view, QWidget* widget, AfterAction afterAction)
        : view_(std::move(view)), widget_(widget), afterAction_(std::move(afterAction)) {}
    virtual ~ViewNode() {
        // Later, not now: the widget may be the one whose signal is being handled.
        if (widget_) {
            // A deferred delete leaves the widget on screen until the event loop gets to it, so it
            // is hidden at once and doesn't show beside the one that replaces it.
            widget_->hide();
            widget_->deleteLater();
        }
    }
    ViewNode(const ViewNode&) = delete;
    // A node puts its widget away in its destructor, so a copy would do that to the same widget
    // twice.
    ViewNode& operator=(const ViewNode&) = delete;

    // Makes the node of view, its widget a child of parent.
    static std::unique_ptr<ViewNode> create(const std::shared_ptr<ui::View>& view, QWidget* parent,
                                            const AfterAction& afterAction);

    QWidget* widget() const { return widget_; }

    // Brings the widget up to date, placed at frame in a parent of height parentHeight.
    // Brings the widget up to date, placed at frame in a parent of height parentHeight.
    // Like the toolkit's views, a widget clips its children to its bounds.
    void sync(const ui::Rect& frame, double parentHeight) {
        // Either end may have gone since the last sync: the view from the model, or the widget
        // along with its Qt parent.
        auto view = view_.lock();
        if (!view || !widget_) return;
        // The model measures y upwards from the parent's bottom edge and Qt measures it downwards
        // from the top, so the top is the parent's height less the frame's maxY. In a parent 200
        // high, a frame at y 20 with height 30 has maxY 50 and lands at Qt y 150.
        widget_->setGeometry(static_cast<int>(std::lround(frame.minX())),
                             static_cast<int>(std::lround(parentHeight - frame.maxY())),
                             static_cast<int>(std::lround(frame.width())),
                             static_cast<int>(std::lround(frame.height())));
        widget_->setToolTip(qs(view->toolTip()));
        // Set before syncState, so that a subclass can overrule it: TextNode switches its labels
        // back on there. Views that are not controls keep Qt's defaults.
        if (auto control = std::dynamic_pointer_cast<ui::Control>(view)) {
            widget_->setEnabled(control->isEnabled());
            widget_->setFont(fontFor(control->font(), control->controlSize()));
        }
        syncState(*view);
        syncChildren(*view);
        // The hidden flag comes last and overrides the show() that create() calls on a new widget.
        widget_->setVisible(!view->isHidden());
    }

    // Searches this node and then its descendants, depth first, and returns null for a view that
    // has no node here. TabNode overrides it because its nodes are not in children_.
    virtual QWidget* widgetFor(const ui::View* view) const {
        if (view_.lock().get() == view) return widget_;
        for (const auto& child : children_) {
            if (QWidget* found = child->widgetFor(view)) return found;
        }
        return nullptr;
    }

protected:
    // The widget's own state from the view.
    virtual void syncState(ui::View&) {}
    // The children's nodes: rebuilt when the subviews are no longer the ones shown.
    virtual void syncChildren(ui::View& view) {
        // Compares by identity and order, so reordered subviews are also rebuilt. A destroyed view
        // locks to null and so never equals a live subview, even if the new one has the same
        // address.
        const auto& subviews = view.subviews();
        bool same = subviews.size() == children_.size();
        for (std::size_t i = 0; same && i < subviews.size(); ++i) same = children_[i]->view_.lock() == subviews[i];
        if (!same) {
            // The whole list is made anew, in order, because Qt stacks a new child above its older
            // siblings; later subviews thus lie over earlier ones.
            children_.clear();
            for (const auto& subview : subviews) children_.push_back(create(subview, widget_, afterAction_));
        }
        // Each child is placed against this view's height in the model, which is the height its
        // frame was laid out in.
        for (std::size_t i = 0; i < subviews.size(); ++i) {
            children_[i]->sync(subviews[i]->frame(), view.frame().height());
        }
    }

    std::weak_ptr<ui::View> view_;
    QPointer<QWidget> widget_;
    // Handed down to the children's nodes, so an action anywhere in the tree ends in the same
    // step.
    AfterAction afterAction_;
    // Parallel to the model's subviews after a sync: entry i is the node of subview i.
    std::vector<std::unique_ptr<ViewNode>> children_;
};

namespace {

// ---- Buttons -------------------------------------------------------------------------------

class ButtonNode : public ViewNode {
public:
    // The widget's class is picked once, when the node is made; later syncs change its text, icon
    // and state but not its class.
    static QAbstractButton* makeWidget(const ui::Button& button, QWidget* parent) {
        switch (button.buttonType()) {
            case ui::ButtonType::Switch: return new QCheckBox(parent);
            case ui::ButtonType::Radio: {
                auto* radio = new QRadioButton(parent);
                radio->setAutoExclusive(false);  // the model decides
                return radio;
            }
            default: break;
        }
        // A button with an image and no title becomes a tool button, raised only under the pointer
        // when it has no border. With a title it becomes a push button, which shows both.
        if (button.title().empty() && button.image()) {
            auto* tool = new QToolButton(parent);
            tool->setAutoRaise(!button.isBordered());
            return tool;
        }
        auto* push = new QPushButton(parent);
        // Inside a QDialog push buttons are auto-default, and a focused one would click itself on
        // Return. Switched off, the key travels on to WindowWidget::keyPressEvent, and the model
        // chooses the button.
        push->setAutoDefault(false);
        push->setCheckable(button.buttonType() == ui::ButtonType::Toggle);
        return push;
    }

    ButtonNode(const std::shared_ptr<ui::Button>& button, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(button, makeWidget(*button, parent), afterAction) {
        std::weak_ptr<ui::Button> model = button;
        // Qt has already flipped a check box when clicked arrives. That flip is provisional: the
        // next syncState sets the box to the state the model settled on.
        QObject::connect(static_cast<QAbstractButton*>(widget()), &QAbstractButton::clicked, [model, afterAction] {
            act(afterAction, [&] {
                if (auto b = model.lock()) b->performClick();
            });
        });
    }

protected:
    void syncState(ui::View& view) override {
        auto& button = static_cast<ui::Button&>(view);
        auto* widget = static_cast<QAbstractButton*>(widget_.data());
        QSignalBlocker block(widget);
        widget->setText(qs(button.title()));
        if (QPixmap pixmap = pixmapOf(button.image()); !pixmap.isNull()) {
            widget->setIcon(QIcon(pixmap));
            // The icon takes the image's own size in the model; otherwise Qt would shrink it to
            // the style's small standard icon.
            widget->setIconSize(QSize(static_cast<int>(button.image()->size().width),
                                      static_cast<int>(button.image()->size().height)));
        }
        if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            check->setTristate(button.allowsMixedState());
            // A state that is neither on nor off is shown as partly checked.
            check->setCheckState(button.state() == ui::kOnState    ? Qt::Checked
                                 : button.state() == ui::kOffState ? Qt::Unchecked
                                                                   : Qt::PartiallyChecked);
        } else if (widget->isCheckable() || qobject_cast<QRadioButton*>(widget)) {
            // Reached by toggles and radio buttons, where a mixed state shows as not checked. A
            // plain push button isn't checkable, so its state is left out.
            widget->setChecked(button.state() == ui::kOnState);
        }
        // Gives the button bound to Return the default look, and takes it away again when the
        // model moves the key to another button.
        if (auto* push = qobject_cast<QPushButton*>(widget)) push->setDefault(button.keyEquivalent() == "\r");
    }
};

// ---- Pop-ups -------------------------------------------------------------------------------

class PopUpNode : public ViewNode {
public:
    PopUpNode(const std::shared_ptr<ui::PopUpButton>& popUp, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(popUp, new QComboBox(parent), afterAction) {
        std::weak_ptr<ui::PopUpButton> model = popUp;
        // activated is emitted for a person's choice only, even of the item already shown, and not
        // for the setCurrentIndex in syncState, so a sync can't come back as an action.
        QObject::connect(static_cast<QComboBox*>(widget()), &QComboBox::activated, [model, afterAction](int index) {
            act(afterAction, [&] {
                if (auto p = model.lock()) p->chooseItemAtIndex(index);
            });
        });
    }

protected:
    void syncState(ui::View& view) override {
        auto& popUp = static_cast<ui::PopUpButton&>(view);
        auto* combo = static_cast<QComboBox*>(widget_.data());
        QSignalBlocker block(combo);
        // The items as shown: a title per item, "\n" for separators, "\t" before disabled ones.
        std::vector<std::string> items;
        for (const auto& item : popUp.itemArray()) {
            // An enabled "Red", a separator and a disabled "Blue" give "Red", "\n" and "\tBlue".
            // Since the mark is part of the text, enabling or disabling an item also counts as a
            // change and refills the list.
            items.push_back(item->isSeparatorItem() ? "\n" : (item->isEnabled() ? "" : "\t") + item->title());
        }
        // The list is refilled only on a change, because clear() throws away Qt's items and the
        // current index, and syncs run after each action.
        if (items != shown_) {
            combo->clear();
            for (const auto& item : popUp.itemArray()) {
                if (item->isSeparatorItem()) {
                    // A separator takes a row of its own in the combo box as it does in the model,
                    // which keeps Qt's indexes equal to the model's, as chooseItemAtIndex and the
                    // selected index need.
                    combo->insertSeparator(combo->count());
                    continue;
                }
                combo->addItem(QIcon(pixmapOf(item->image())), qs(item->title()));
                // The enabled flag counts only when the pop-up doesn't enable its items itself;
                // otherwise each item stays open to choice.
                if (!item->isEnabled() && !popUp.autoenablesItems()) {
                    // The cast holds because QComboBox makes a QStandardItemModel by default; it
                    // would break if the combo box were given another model.
                    auto* model = static_cast<QStandardItemModel*>(combo->model());
                    model->item(combo->count() - 1)->setEnabled(false);
                }
            }
            shown_ = std::move(items);
        }
        // Set on each sync, changed list or not: clear() loses the index, and a person's choice
        // has moved the combo box before the model decided whether to take it.
        combo->setCurrentIndex(static_cast<int>(popUp.indexOfSelectedItem()));
    }

private:
    // The encoded items of the last fill, compared with the model's on the next sync.
    std::vector<std::string> shown_;
};

// ---- Radio matrices ------------------------------------------------------------------------

class MatrixNode : public ViewNode {
public:
    // The widget is a bare holder for the cells' buttons. The matrix is also kept by its own type,
    // so the cells' handlers need no cast.
    MatrixNode(const std::shared_ptr<ui::Matrix>& matrix, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(matrix, new QWidget(parent), afterAction), matrix_(matrix) {}

protected:
    void syncState(ui::View& view) override {
        auto& matrix = static_cast<ui::Matrix&>(view);
        if (static_cast<long>(cells_.size()) != matrix.numberOfRows() * matrix.numberOfColumns()) rebuild(matrix);
        for (long r = 0; r < matrix.numberOfRows(); ++r) {
            for (long c = 0; c < matrix.numberOfColumns(); ++c) {
                auto cell = matrix.cellAtRowColumn(r, c);
                // Cells are stored row by row: with 3 columns, row 1 column 2 is entry 5.
                QAbstractButton* widget = cells_[static_cast<std::size_t>(r * matrix.numberOfColumns() + c)];
                QSignalBlocker block(widget);
                widget->setText(qs(cell->title()));
                widget->setChecked(cell->state() == ui::kOnState);
                widget->setEnabled(cell->isEnabled());
                widget->setFont(fontFor(cell->font(), cell->controlSize()));
                ui::Size size = matrix.cellSize();
                ui::Size spacing = matrix.intercellSpacing();
                // Rows count down from the top here as in Qt, so y isn't turned over. With cells
                // of 100 by 18 and a spacing of 4 by 2, row 2 column 1 is at x 104, y 40.
                widget->setGeometry(static_cast<int>(c * (size.width + spacing.width)),
                                    static_cast<int>(r * (size.height + spacing.height)),
                                    static_cast<int>(size.width), static_cast<int>(size.height));
            }
        }
    }

private:
    void rebuild(ui::Matrix& matrix) {
        // Deferred, as a rebuild can happen in the sync that follows a cell's own click, while
        // that button is still emitting its signal.
        for (auto* cell : cells_) cell->deleteLater();
        cells_.clear();
        for (long r = 0; r < matrix.numberOfRows(); ++r) {
            for (long c = 0; c < matrix.numberOfColumns(); ++c) {
                bool radio = matrix.cellAtRowColumn(r, c)->buttonType() == ui::ButtonType::Radio;
                QAbstractButton* cell = radio ? static_cast<QAbstractButton*>(new QRadioButton(widget_))
                                              : static_cast<QAbstractButton*>(new QCheckBox(widget_));
                // The cells share one parent, so Qt would treat the radio buttons as one group and
                // uncheck the others on a click. Which cells are on is for the model to say.
                cell->setAutoExclusive(false);
                // A child added to a parent that is already visible stays hidden until it is
                // shown.
                cell->show();
                std::weak_ptr<ui::Matrix> model = matrix_;
                AfterAction afterAction = afterAction_;
                // The row and column are captured by value when the cell is made. The inner lambda
                // may capture by reference because act() runs it before returning.
                QObject::connect(cell, &QAbstractButton::clicked, [model, afterAction, r, c] {
                    act(afterAction, [&] {
                        if (auto m = model.lock()) m->clickCellAtRowColumn(r, c);
                    });
                });
                cells_.push_back(cell);
            }
        }
    }

    std::weak_ptr<ui::Matrix> matrix_;
    std::vector<QAbstractButton*> cells_;
};

// ---- Text ----------------------------------------------------------------------------------

class TextNode : public ViewNode {
public:
    // Editable fields get a line edit and all others a label. As with buttons, the choice is made
    // once, for the life of the node.
    static QWidget* makeWidget(const ui::TextField& field, QWidget* parent) {
        if (!field.isEditable()) return new QLabel(parent);
        auto* edit = new QLineEdit(parent);
        if (dynamic_cast<const ui::SecureTextField*>(&field)) {
            edit->setEchoMode(QLineEdit::Password);
        }
        return edit;
    }

    TextNode(const std::shared_ptr<ui::TextField>& field, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(field, makeWidget(*field, parent), afterAction) {
        auto* edit = qobject_cast<QLineEdit*>(widget());
        // A label takes no input, so it gets no handlers.
        if (!edit) return;
        std::weak_ptr<ui::TextField> model = field;
        // Each edit is typed into the model field, through its checks; the line edit shows
        // what the field took when the window syncs.
        QObject::connect(edit, &QLineEdit::textEdited, [model, afterAction](const QString& text) {
            act(
                afterAction,
                [&] {
                    // The text is the whole content of the line, not the key just typed, so the
                    // field's text is replaced rather than added to. textEdited isn't emitted by
                    // setText, so the correction made in a sync doesn't return here.
                    if (auto f = model.lock()) f->replaceText(text.toStdString());
                },
                ui::Event::keyDown(text.toStdString()));
        });
        // Qt emits this on Return and when the focus leaves, so one edit can be reported twice.
        QObject::connect(edit, &QLineEdit::editingFinished, [model, afterAction] {
            act(afterAction, [&] {
                auto f = model.lock();
                auto window = f ? f->window() : nullptr;
                // Only a field that is still being edited gives up the first responder; otherwise
                // a late signal could take it from another view.
                if (window && f->isEditing()) window->makeFirstResponder(nullptr);
            });
        });
    }

protected:
    void syncState(ui::View& view) override {
        auto& field = static_cast<ui::TextField&>(view);
        QString text = qs(field.stringValue());
        if (auto* label = qobject_cast<QLabel*>(widget_.data())) {
            // Captions are disabled controls: their colour, not their enabled flag, says
            // how they look.
            label->setEnabled(true);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colourOf(field.textColor(), *label));
            label->setPalette(palette);
            label->setText(text);
            label->setAlignment(alignmentOf(field.alignment()));
            // Wrapping is a property of the field's cell, and Qt labels don't wrap unless told to.
            label->setWordWrap(field.cell()->wraps());
            return;
        }
        auto* edit = static_cast<QLineEdit*>(widget_.data());
        QSignalBlocker block(edit);
        // setText moves the cursor to the end and clears the undo history, so it is called only
        // when the model's text differs from what was typed.
        if (edit->text() != text) {
            int cursor = edit->cursorPosition();
            edit->setText(text);
            // The cursor stays where it was, or goes to the end of a shorter text: at position 7,
            // when the model keeps only 5 characters, it moves to 5.
            edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
        }
        edit->setPlaceholderText(qs(field.placeholderString()));
        edit->setAlignment(alignmentOf(field.alignment()));
    }
};

// ---- Sliders, steppers, dates, images --------------------------------------------------------

class SliderNode : public ViewNode {
public:
    // Steps of a slider without tick marks.
    static constexpr int kSteps = 1000;

    SliderNode(const std::shared_ptr<ui::Slider>& slider, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(slider, new QSlider(parent), afterAction) {
        std::weak_ptr<ui::Slider> model = slider;
        // valueChanged is emitted for changes made in code too. The signal blocker in syncState is
        // what keeps a sync from sliding the model again and starting another round.
        QObject::connect(static_cast<QSlider*>(widget()), &QSlider::valueChanged, [model, afterAction](int position) {
            act(afterAction, [&] {
                if (auto s = model.lock()) s->slideTo(valueAt(*s, position));
            });
        });
    }

protected:
    // With tick values only, a slider position is a tick's index. More than one tick is required
    // because positions are scaled by the number of ticks less one.
    static bool byTicks(const ui::Slider& s) { return s.allowsTickMarkValuesOnly() && s.numberOfTickMarks() > 1; }
    static double valueAt(const ui::Slider& s, int position) {
        if (byTicks(s)) return s.tickMarkValueAtIndex(position);
        // In a range from 0 to 50, position 250 of 1000 gives 12.5.
        return s.minValue() + (s.maxValue() - s.minValue()) * position / kSteps;
    }
    void syncState(ui::View& view) override {
        auto& slider = static_cast<ui::Slider&>(view);
        auto* widget = static_cast<QSlider*>(widget_.data());
        QSignalBlocker block(widget);
        // Orientation follows the frame's shape: taller than wide is vertical, a square is
        // horizontal.
        widget->setOrientation(view.frame().height() > view.frame().width() ? Qt::Vertical : Qt::Horizontal);
        double span = slider.maxValue() - slider.minValue();
        if (byTicks(slider)) {
            // The range has to be set before the value, which QSlider clamps to the range in
            // force; a new slider's range ends at 99.
            widget->setRange(0, static_cast<int>(slider.numberOfTickMarks() - 1));
            // The inverse of valueAt for evenly spaced ticks: from 0 to 10 with 5 ticks, value 5
            // is 5 / 10 * 4, position 2.
            widget->setValue(static_cast<int>(std::lround((slider.doubleValue() - slider.minValue()) / span *
                                                          (slider.numberOfTickMarks() - 1))));
        } else {
            widget->setRange(0, kSteps);
            // An empty range has no place to compute and would divide by zero, so the handle rests
            // at 0.
            widget->setValue(span > 0 ? static_cast<int>(std::lround((slider.doubleValue() - slider.minValue()) / span * kSteps)) : 0);
        }
        widget->setTickPosition(slider.numberOfTickMarks() > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
        if (slider.numberOfTickMarks() > 1) {
            // The interval is in slider positions: 11 ticks over 1000 steps give 100, and a slider
            // that moves by ticks gives 1. It is kept at 1 or more because Qt reads 0 as leave to
            // choose an interval itself.
            widget->setTickInterval(std::max(1, widget->maximum() / static_cast<int>(slider.numberOfTickMarks() - 1)));
        }
    }
};

// Two arrow buttons on a bare holder. No value is kept here: a click tells the model to step, and
// what shows the number is brought up to date by the sync that follows.
class StepperNode : public ViewNode {
public:
    StepperNode(const std::shared_ptr<ui::Stepper>& stepper, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(stepper, new QWidget(parent), afterAction) {
        std::weak_ptr<ui::Stepper> model = stepper;
        // One pass for each arrow; the direction is captured by value, so each handler keeps its
        // own.
        for (bool up : {true, false}) {
            auto* arrow = new QToolButton(widget());
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            QObject::connect(arrow, &QToolButton::clicked, [model, afterAction, up] {
                act(afterAction, [&] {
                    if (auto s = model.lock()) up ? s->clickUp() : s->clickDown();
                });
            });
            (up ? up_ : down_) = arrow;
        }
    }

protected:
    void syncState(ui::View& view) override {
        int w = static_cast<int>(view.frame().width());
        int h = static_cast<int>(view.frame().height());
        up_->setGeometry(0, 0, w, h / 2);
        // The lower arrow takes what integer division leaves over: at height 27 the upper one gets
        // 13 and the lower 14, with no gap between them.
        down_->setGeometry(0, h / 2, w, h - h / 2);
    }

private:
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

class DateNode : public ViewNode {
public:
    DateNode(const std::shared_ptr<ui::DatePicker>& picker, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(picker, new QDateTimeEdit(parent), afterAction) {
        std::weak_ptr<ui::DatePicker> model = picker;
        auto* edit = static_cast<QDateTimeEdit*>(widget());
        QObject::connect(edit, &QDateTimeEdit::editingFinished, [model, afterAction, edit] {
            // Taken before act(), so the value is the date as the person left it, whatever the
            // action does to the widget. It is in whole seconds.
            double seconds = static_cast<double>(edit->dateTime().toSecsSinceEpoch());
            act(afterAction, [&] {
                // editingFinished also comes when the focus leaves without a change, so the model
                // may be handed the date it already shows.
                if (auto p = model.lock()) p->pickDate(Date{seconds});
            });
        });
    }

protected:
    void syncState(ui::View& view) override {
        auto& picker = static_cast<ui::DatePicker&>(view);
        auto* edit = static_cast<QDateTimeEdit*>(widget_.data());
        QSignalBlocker block(edit);
        // The cast drops fractions of a second, and the widget shows the moment in local time.
        edit->setDateTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(picker.dateValue().secondsSince1970)));
        bool time = picker.datePickerElements() & ui::kHourMinuteDatePickerElementFlag;
        bool date = picker.datePickerElements() & ui::kYearMonthDatePickerElementFlag;
        // Date and time appear together only when both flags are set. With neither flag the date
        // is shown.
        edit->setDisplayFormat(date && time ? "yyyy-MM-dd HH:mm" : time ? "HH:mm" : "yyyy-MM-dd");
    }
};

class ImageNode : public ViewNode {
public:
    ImageNode(const std::shared_ptr<ui::ImageView>& view, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(view, new QLabel(parent), afterAction) {
        static_cast<QLabel*>(widget())->setAlignment(Qt::AlignCenter);
    }

protected:
    void syncState(ui::View& view) override {
        auto& imageView = static_cast<ui::ImageView&>(view);
        QPixmap pixmap = pixmapOf(imageView.image());
        QSize size(static_cast<int>(view.frame().width()), static_cast<int>(view.frame().height()));
        // Images are only ever scaled down, with their proportions kept: 400 by 300 in a 200 by
        // 200 frame becomes 200 by 150. A smaller image keeps its size and is centred by the
        // label.
        if (!pixmap.isNull() && (pixmap.width() > size.width() || pixmap.height() > size.height())) {
            pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        // A null pixmap clears the label, so an image taken away in the model also disappears
        // here.
        static_cast<QLabel*>(widget_.data())->setPixmap(pixmap);
    }
};

// ---- Boxes -----------------------------------------------------------------------------------

class BoxNode : public ViewNode {
public:
    static QWidget* makeWidget(const ui::Box& box, QWidget* parent) {
        if (box.boxType() != ui::BoxType::Separator) return new QGroupBox(parent);
        auto* line = new QFrame(parent);
        // A separator has no direction of its own; the longer side of its frame decides, and a
        // square one is horizontal.
        line->setFrameShape(box.frame().width() >= box.frame().height() ? QFrame::HLine : QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    BoxNode(const std::shared_ptr<ui::Box>& box, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(box, makeWidget(*box, parent), afterAction) {}

protected:
    void syncState(ui::View& view) override {
        // A separator is a plain QFrame, so the cast gives null and its title is not shown.
        if (auto* group = qobject_cast<QGroupBox*>(widget_.data())) group->setTitle(qs(static_cast<ui::Box&>(view).title()));
    }
};

// ---- Tab views -------------------------------------------------------------------------------

class TabNode : public ViewNode {
public:
    TabNode(const std::shared_ptr<ui::TabView>& tabView, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(tabView, new QTabWidget(parent), afterAction) {
        std::weak_ptr<ui::TabView> model = tabView;
        // Clicks on the bar are used rather than currentChanged, which reports changes made in
        // code as well as a person's.
        QObject::connect(static_cast<QTabWidget*>(widget())->tabBar(), &QTabBar::tabBarClicked,
                         [model, afterAction](int index) {
                             act(afterAction, [&] {
                                 if (auto t = model.lock()) t->clickTabViewItemAtIndex(index);
                             });
                         });
    }

protected:
    void syncState(ui::View& view) override {
        auto& tabView = static_cast<ui::TabView&>(view);
        auto* tabs = static_cast<QTabWidget*>(widget_.data());
        QSignalBlocker block(tabs);
        // Relies on the order of the enumeration: NoTabsBezelBorder and everything declared after
        // it count as tabless, so a style with tabs has to be declared before it.
        bool tabless = tabView.tabViewType() >= ui::TabViewType::NoTabsBezelBorder;
        tabs->tabBar()->setVisible(!tabless);
        tabs->setDocumentMode(tabView.tabViewType() == ui::TabViewType::NoTabsNoBorder);
        const auto& items = tabView.tabViewItems();
        bool same = items.size() == items_.size();
        for (std::size_t i = 0; same && i < items.size(); ++i) {
            // Both the item and its view are compared, so an item that was given another view also
            // gets a new page.
            same = items_[i].item.lock() == items[i] && items_[i].view.lock() == items[i]->view();
        }
        if (!same) {
            tabs->clear();
            items_.clear();
            for (const auto& item : items) {
                // A page scrolls its item's view when the view is larger than the page.
                auto* page = new QScrollArea();
                page->setFrameShape(QFrame::NoFrame);
                // The content fills the page, but never goes below the minimum size set further
                // down; that minimum is what makes the page scroll.
                page->setWidgetResizable(true);
                auto* content = new QWidget();
                page->setWidget(content);
                tabs->addTab(page, qs(item->label()));
                // An item without a view gets an empty page and a null node, which the loops over
                // items_ have to test for.
                Page shown{item, item->view(), item->view() ? create(item->view(), content, afterAction_) : nullptr,
                           page};
                items_.push_back(std::move(shown));
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A label may change while the items stay the same, so it is set outside the rebuild.
            tabs->setTabText(static_cast<int>(i), qs(items[i]->label()));
            // The item's view starts at the page's top left and, as the toolkit fits an
            // item's view to its tab view, is at least as wide as the tab view. A view
            // taller (or wider) than the tab view scrolls that way; one that fits is cut
            // where the page ends, as the toolkit's content area cuts it.
            if (const auto& node = items_[i].node) {
                const ui::Rect& f = items[i]->view()->frame();
                if (QScrollArea* page = items_[i].page) {
                    QSize size(static_cast<int>(std::lround(f.width())), static_cast<int>(std::lround(f.height())));
                    // Set only when it differs, which spares the scroll area a new layout on each
                    // sync.
                    if (page->widget()->minimumSize() != size) page->widget()->setMinimumSize(size);
                    auto policy = [](bool larger) { return larger ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; };
                    // Measured against the whole tab view, not the smaller page inside it. In a
                    // tab view of 400 by 300, a view of 380 by 500 may scroll down but not
                    // sideways.
                    page->setVerticalScrollBarPolicy(policy(f.height() > view.frame().height()));
                    page->setHorizontalScrollBarPolicy(policy(f.width() > view.frame().width()));
                }
                // Passing the view's own height as the parent's puts its top at 0. The 380 by 500
                // view in a 400 wide tab view is placed at 0, 0 with size 400 by 500.
                node->sync(ui::Rect{0, 0, std::max(f.width(), view.frame().width()), f.height()}, f.height());
            }
        }
        // Comes after any rebuild, as the pages must exist before one can be selected.
        tabs->setCurrentIndex(static_cast<int>(tabView.indexOfSelectedTabViewItem()));
    }
    // The selected item's view is the tab view's subview; every page shows its own.
    void syncChildren(ui::View&) override {}

private:
    // One tab as it was built: item and view are held weakly, to be compared with the model's on
    // the next sync, the node is owned, and the page belongs to the tab widget.
    struct Page {
        std::weak_ptr<ui::TabViewItem> item;
        std::weak_ptr<ui::View> view;
        std::unique_ptr<ViewNode> node;
        QPointer<QScrollArea> page;
    };
    std::vector<Page> items_;

public:
    // Looks through all the pages and not just the selected one, so the widget found may be on a
    // page that isn't showing.
    QWidget* widgetFor(const ui::View* view) const override {
        if (view_.lock().get() == view) return widget_;
        for (const auto& page : items_) {
            if (!page.node) continue;
            if (QWidget* found = page.node->widgetFor(view)) return found;
        }
        return nullptr;
    }
};

// ---- Tables and outlines -----------------------------------------------------------------------

class TableNode : public ViewNode {
public:
    TableNode(const std::shared_ptr<ui::TableView>& table, QWidget* parent, const AfterAction& afterAction)
        : ViewNode(table, new QTreeWidget(parent), afterAction) {
        auto* tree = static_cast<QTreeWidget*>(widget());
        std::weak_ptr<ui::TableView> model = table;
        QObject::connect(tree, &QTreeWidget::itemClicked, [model, afterAction](QTreeWidgetItem* item, int) {
            // The row is read before the action, which may lead to a refill that deletes the item.
            // It is the number stored at the last fill, kept in column 0 whichever column was
            // clicked.
            long row = item->data(0, Qt::UserRole).toLongLong();
            act(afterAction, [&] {
                if (auto t = model.lock()) t->clickRow(row);
            });
        });
        // Builds the handler for either direction; open is fixed when the handler is made.
        auto expand = [model, afterAction](bool open) {
            return [model, afterAction, open](QTreeWidgetItem* item) {
                long row = item->data(0, Qt::UserRole).toLongLong();
                act(afterAction, [&] {
                    auto outline = std::dynamic_pointer_cast<ui::OutlineView>(model.lock());
                    // Null for a plain table as well as for a model that is gone; neither has
                    // anything to expand.
                    if (!outline) return;
                    auto shown = outline->itemAtRow(row);
                    open ? outline->expandItem(shown) : outline->collapseItem(shown);
                });
            };
        };
        QObject::connect(tree, &QTreeWidget::itemExpanded, expand(true));
        QObject::connect(tree, &QTreeWidget::itemCollapsed, expand(false));
    }

protected:
    void syncState(ui::View& view) override {
        auto& table = static_cast<ui::TableView&>(view);
        auto* outline = dynamic_cast<ui::OutlineView*>(&table);
        auto* tree = static_cast<QTreeWidget*>(widget_.data());
        // Needed for the refill below: setExpanded would otherwise emit itemExpanded and be passed
        // to the model as a person's action.
        QSignalBlocker block(tree);
        std::vector<ui::TableColumn*> columns;
        QStringList headers;
        bool anyHeader = false;
        for (const auto& column : table.tableColumns()) {
            // Hidden columns are left out, so column i of the tree is columns[i] and not the
            // model's column i.
            if (column->isHidden()) continue;
            columns.push_back(column.get());
            headers << qs(column->headerTitle());
            anyHeader = anyHeader || !column->headerTitle().empty();
        }
        // The rows as shown: level, expanded flag and the columns' texts of each.
        std::vector<std::string> rows;
        for (long row = 0; row < table.numberOfRows(); ++row) {
            std::string text = outline ? std::to_string(outline->levelForRow(row)) +
                                             (outline->isItemExpanded(outline->itemAtRow(row)) ? "+" : "-")
                                       : "";
            // Each text follows a tab, so an expanded outline row at level 1 with "Disk" and "3"
            // reads "1+\tDisk\t3"; rows of a plain table start with the tab.
            for (auto* column : columns) text += "\t" + cellText(table.objectValueForColumnRow(column, row));
            rows.push_back(std::move(text));
        }
        // The tree is refilled only when something shown has changed, since clear() deletes the
        // items and with them the scroll position.
        if (rows != shown_ || headers.size() != tree->columnCount()) {
            tree->clear();
            tree->setColumnCount(static_cast<int>(headers.size()));
            tree->setHeaderLabels(headers);
            tree->setHeaderHidden(!anyHeader);
            tree->setRootIsDecorated(outline != nullptr);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                tree->setColumnWidth(static_cast<int>(i), static_cast<int>(columns[i]->width()));
            }
            // The chain of ancestors of the row being added, outermost first.
            std::vector<QTreeWidgetItem*> parents;
            for (long row = 0; row < table.numberOfRows(); ++row) {
                long level = outline ? outline->levelForRow(row) : 0;
                // Cut to the row's level, so the last entry left is its parent. For levels 0, 1,
                // 1, 0 the third row drops the second and goes under the first, and the fourth
                // finds an empty chain and becomes a top-level item. A level may rise by only one
                // from row to row, as the parent must already be in the chain.
                parents.resize(static_cast<std::size_t>(level));
                auto* item = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
                item->setData(0, Qt::UserRole, static_cast<qlonglong>(row));
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    item->setText(static_cast<int>(c), qs(cellText(table.objectValueForColumnRow(columns[c], row))));
                }
                if (outline && outline->isExpandable(outline->itemAtRow(row))) {
                    // The children of a collapsed item are not among the rows, so Qt sees none and
                    // would draw no arrow to open it with.
                    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
                }
                items_.resize(static_cast<std::size_t>(row));
                items_.push_back(item);
                parents.push_back(item);
            }
            // A second pass, because the children of a row are added by later turns of the loop
            // above.
            for (long row = 0; outline && row < table.numberOfRows(); ++row) {
                items_[static_cast<std::size_t>(row)]->setExpanded(outline->isItemExpanded(outline->itemAtRow(row)));
            }
            shown_ = std::move(rows);
        }
        // Laid on again at each sync, as a click has moved Qt's own selection before the model
        // decided what is selected.
        tree->clearSelection();
        for (long row : table.selectedRowIndexes()) {
            if (row >= 0 && row < static_cast<long>(items_.size())) items_[static_cast<std::size_t>(row)]->setSelected(true);
        }
    }

private:
    // The text of a cell's value: a text or number as it is; a dictionary (a node of a
    // data source) by its first text entry.
    static std::string cellText(const Value& value) {
        if (const Dict* dict = value.dict()) {
            for (const auto& [key, entry] : *dict) {
                if (entry.string()) return *entry.string();
            }
            // A dictionary with no text entry leaves the cell empty.
            return "";
        }
        return value.stringValue();
    }

    // The encoded rows of the last fill, compared with the model's on the next sync.
    std::vector<std::string> shown_;
    // The tree owns the items; the index is the model's row.
    std::vector<QTreeWidgetItem*> items_;
};

}  // namespace

// The first match wins, so a branch for a subclass has to stand before its base's. Outlines are
// taken by the TableView branch and secure fields by the TextField one, and their nodes look for
// the subclass themselves.
std::unique_ptr<ViewNode> ViewNode::create(const std::shared_ptr<ui::View>& view, QWidget* parent,
                                           const AfterAction& afterAction) {
    std::unique_ptr<ViewNode> node;
    if (auto v = std::dynamic_pointer_cast<ui::Button>(view)) {
        node = std::make_unique<ButtonNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::PopUpButton>(view)) {
        node = std::make_unique<PopUpNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::Matrix>(view)) {
        node = std::make_unique<MatrixNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::TableView>(view)) {
        node = std::make_unique<TableNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::TextField>(view)) {
        node = std::make_unique<TextNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::Slider>(view)) {
        node = std::make_unique<SliderNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::Stepper>(view)) {
        node = std::make_unique<StepperNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::DatePicker>(view)) {
        node = std::make_unique<DateNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::ImageView>(view)) {
        node = std::make_unique<ImageNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::Box>(view)) {
        node = std::make_unique<BoxNode>(v, parent, afterAction);
    } else if (auto v = std::dynamic_pointer_cast<ui::TabView>(view)) {
        node = std::make_unique<TabNode>(v, parent, afterAction);
    } else {
        // Any other view becomes a bare container, whose children are still built by syncChildren.
        node = std::make_unique<ViewNode>(view, new QWidget(parent), afterAction);
    }
    // Qt keeps a child hidden when it is added to a visible parent. The view's own hidden flag is
    // applied by the sync that follows.
    node->widget()->show();
    return node;
}

// ---- WindowWidget ------------------------------------------------------------------------------

WindowWidget::WindowWidget(const std::shared_ptr<ui::Window>& window, AfterAction afterAction, QWidget* parent)
    : QDialog(parent), window_(window), afterAction_(std::move(afterAction)) {
    // The tree has to exist before sync(), which uses root_ without a test.
    root_ = ViewNode::create(window->contentView(), this, afterAction_);
    sync();
}

// The root's widget is the ancestor of the other nodes' widgets, so deleting it turns their
// QPointers null, and the nodes' destructors, which run afterwards, find nothing to hide or delete
// later.
WindowWidget::~WindowWidget() {
    // The widgets go with the window, at once (their nodes then have nothing to put away).
    if (root_) delete root_->widget();
}

void WindowWidget::sync() {
    auto window = model();
    if (!window) return;
    setWindowTitle(qs(window->title()));
    const ui::Rect& frame = window->frame();
    // A fixed size keeps a person from resizing the dialog away from the model's frame. Only the
    // size is taken over; the position is not set here.
    setFixedSize(static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height())));
    // The content view is rebuilt when the window was given another one.
    if (root_->widgetFor(window->contentView().get()) == nullptr) {
        // The new tree is built before the assignment destroys the old one, whose widgets are
        // hidden at once and deleted when control is back in the event loop.
        root_ = ViewNode::create(window->contentView(), this, afterAction_);
    }
    // The content view fills the window from its top left, whatever origin its own frame has.
    root_->sync(ui::Rect{0, 0, frame.width(), frame.height()}, frame.height());
}

QWidget* WindowWidget::widgetFor(const ui::View* view) const { return root_->widgetFor(view); }

void WindowWidget::sendKey(const std::string& characters) {
    // A local copy, so that the action uses no member of this widget, which may be gone before it
    // returns.
    std::weak_ptr<ui::Window> model = window_;
    act(
        afterAction_,
        [&] {
            // The same key is both the current event and the one sent, so what the window runs in
            // answer sees the key that caused it.
            if (auto w = model.lock()) w->sendEvent(ui::Event::keyDown(characters));
        },
        ui::Event::keyDown(characters));
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Return, the keypad's Enter and Escape go to the model and not to QDialog, which would
        // click its default button or reject the dialog by itself. Other keys keep Qt's handling.
        case Qt::Key_Return: sendKey("\r"); return;
        case Qt::Key_Enter: sendKey("\x03"); return;
        case Qt::Key_Escape: sendKey("\x1b"); return;
        default: QDialog::keyPressEvent(event);
    }
}

// QDialog's own reject hides the dialog and ends it. Sending Escape instead leaves it open until
// the model orders the window out.
void WindowWidget::reject() { sendKey("\x1b"); }

void WindowWidget::closeEvent(QCloseEvent* event) {
    // The window stays until the model orders it out: its cancel button answers the close,
    // or the model's own close when it has none.
    event->ignore();
    auto window = model();
    if (!window) return;
    // A window with a cancel button is closed through it, so the close box has the same effect as
    // Escape.
    if (window->buttonWithKeyEquivalent("\x1b")) {
        sendKey("\x1b");
        return;
    }
    // A modal run whose window the close put away ends, as it could not end otherwise.
    std::weak_ptr<ui::Window> weak = window_;
    act(afterAction_, [&] {
        auto w = weak.lock();
        // A close that the window refuses ends here, and a modal run goes on.
        if (!w || !w->performClose()) return;
        auto& application = ui::Application::shared();
        // The run is aborted only if the window is really off screen and is the one the run is
        // for; closing another window leaves the run alone.
        if (!w->isVisible() && application.modalWindow() == w) application.abortModal();
    });
}

}  // namespace halden::qt
