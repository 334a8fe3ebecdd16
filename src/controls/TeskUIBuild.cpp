// TeskUI: building the tree of controls (the description read, then the kind's
// construction in TeskUIBuildKinds.cpp, then the children), the height, labels and icons.
//
// Coordinates are points in the control's own bounds (origin bottom left, y up). A
// build fills the bounds top-down, keeping "top", the y of the next free line.
#include <algorithm>
#include <cmath>

#include "controls/TeskFormat.h"
#include "controls/TeskSecureTextField.h"
#include "controls/TeskTextField.h"
#include "controls/TeskUI.h"
#include "controls/TeskUIBuild_p.h"
#include "controls/TeskUI_p.h"
#include "platform/Bundle.h"
#include "platform/SystemLog.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Slider.h"

namespace halden {

using tesk::choiceOf;
using tesk::choiceTextOf;
using tesk::integerOf;
using tesk::textOf;

namespace {

// Child controls nest at most this deep and one build makes at most this many controls,
// so a description whose "other_controls" fan out or loop cannot run away.
constexpr int kMaxChildDepth = 16;
constexpr int kMaxControlsPerBuild = 4096;

}  // namespace

// What one build of a tree of controls shares: how many controls it may still make.
struct TeskUI::BuildContext {
    // The control that starts a build is not counted. buildChildren takes one from here for each
    // child before creating it, and passes the same object down by reference, so all levels draw
    // on one budget.
    int remaining = kMaxControlsPerBuild;
};

// --- Building -------------------------------------------------------------------------------

void TeskUI::createControls(const Dict& description) { createControlsPaneName(description, ""); }

// The description is taken in before build runs, because build reads everything through it.
void TeskUI::createControlsPaneName(const Dict& description, const std::string& paneName) {
    takeDescription(description);
    BuildContext context;
    build(paneName, context);
}

void TeskUI::updateControl() { updateControl(paneName_); }

// Rebuilds from the description already held, without taking a new one. The sub-controls are
// thrown away and made again, so pointers to them kept elsewhere no longer refer to what is on
// show.
void TeskUI::updateControl(const std::string& paneName) {
    BuildContext context;
    build(paneName, context);
}

// Takes the views off the screen and drops the references to them, but keeps the description and
// what was read from it. build calls this first, because the slider labels, date pickers and
// children are appended to their lists and would otherwise pile up with each rebuild.
void TeskUI::clearSubControls() {
    // The list is copied before the loop, since removing a view changes the superview's own list.
    auto views = subviews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) (*it)->removeFromSuperview();
    icon_imageview_group.reset();
    icon_group.reset();
    groupTitleText.reset();
    titleText.reset();
    descText_.reset();
    headText.reset();
    headTitleText.reset();
    sliderStartLavelText.reset();
    sliderEndLavelText.reset();
    sliderLavelTextArray.clear();
    checkbox.reset();
    popupButton.reset();
    radioButton.reset();
    radioButtonMatrix.reset();
    text.reset();
    stepper.reset();
    slider.reset();
    datePickers.clear();
    icon_imageview_true.reset();
    icon_imageview_false.reset();
    button.reset();
    icon_imageview_slider_min.reset();
    icon_imageview_slider_max.reset();
    icon_imageview_number.reset();
    icon_true.reset();
    icon_false.reset();
    min_icon.reset();
    max_icon.reset();
    child_controls.clear();
}

// Goes further than clearSubControls: the rules, options, pop-up choices and values read or kept
// for the control go too. The lists of enabling and disabling keywords and the pane name are left
// as they are.
void TeskUI::controlRemoveAll() {
    clearSubControls();
    built_ = SharedControlDescription::empty();
    rules_.reset();
    options_key.clear();
    options_text.clear();
    popupButtonArray_.clear();
    disableForPDE_.clear();
    popupChoices_.clear();
    value_.reset();
    old_value.reset();
    unsportValue.reset();
}

// Copies the description into the members that the later steps of the build use. It has to run
// before the metrics are worked out, because they depend on title_, kind_ and isEnableButton set
// here.
void TeskUI::readDescription(const std::string& paneName) {
    const ControlDescription& d = desc();
    control_type = d.type;
    kind_ = d.kind;
    teskkeyword = d.mainKeyword;
    teskcokeyword = d.coKeyword;
    built_ = description_;
    rules_ = d.rules;
    refreshPopupChoices();
    disableForPDE_ = d.disableForPDE;

    // A title for the pane is written under "text_" and the pane's name.
    title_.reset();
    // For a pane named "Basic" the key is "text_Basic". An empty pane name skips the lookup, and a
    // pane without such a key falls back to the description's own text.
    std::optional<std::string> paneTitle =
        paneName.empty() ? std::nullopt : textOf(controlDictionary()["text_" + paneName]);
    if (paneTitle) {
        title_ = localized(*paneTitle);
    } else if (d.text) {
        title_ = localized(*d.text);
    }
    if (const auto& m = d.textForMessage) {
        keyword_text = localized(*m);
    } else {
        // Without a text of its own for messages the control is named by its title, or by an empty
        // string when it has none.
        keyword_text = title_.value_or("");
    }
    // Counted on the localized title, as a translation may break into a different number of lines.
    // The check box takes its height and icon position from this.
    line_count = getLineCount(title_);

    options_key.clear();
    options_text.clear();
    // Options are kept for a slider with at least one choice and for a pop-up with exactly two. A
    // filled options_key is also what makes buildSlider choose a stepped slider over a range, so
    // the lists are emptied first.
    bool keepsOptions = (kind_ == ControlKind::Slider && !theArray().empty()) ||
                        (kind_ == ControlKind::PopupButton && theArray().size() == 2);
    if (keepsOptions) {
        for (const auto& entry : theArray()) {
            // Both lists get an entry for each choice, an empty string where one is missing, so
            // that an index means the same choice in both.
            options_key.push_back(choiceOf(entry).value_or(""));
            options_text.push_back(choiceTextOf(entry).value_or(""));
        }
    }
    isEnableIcon = d.isEnabledIcon;
    isEnableSpread = d.isEnableSpread;
    isEnableButton = d.isEnabledButton;
}

// Makes the whole control anew. The old views go first, then the description is read, the metrics
// derived and the parts laid out from the top down. Hiding and disabling follow once the parts
// exist, then the children are built and the default is set last.
void TeskUI::build(const std::string& paneName, BuildContext& context) {
    // A build shows many texts of the bundle's "UI" table: it is looked up once.
    struct Strings {
        const TeskUI& control;
        const Dict* saved;
        // Puts the earlier pointer back on every way out, an exception included, so the table
        // fetched for this build is not left behind in the member.
        ~Strings() { control.buildStrings_ = saved; }
    } strings{*this, buildStrings_};
    buildStrings_ = bundle_ ? &bundle_->stringTable("UI") : nullptr;
    clearSubControls();
    value_.reset();
    unsportValue.reset();
    paneName_ = paneName;
    readDescription(paneName);

    Metrics m;
    m.W = bounds().width();
    m.H = bounds().height();
    m.indent = desc().isParagraph ? 24 : 42;
    const auto& head = desc().headText;
    // The width of the head text counts only if there is a head text. An hw of 0 therefore means
    // "no head column", and the construction of each kind tests it that way. A missing or empty
    // width gives 36.
    if (head && !head->empty()) {
        const auto& width = desc().headTextWidth;
        m.hw = width && !width->empty() ? static_cast<double>(integerOf(width, 36)) : 36;
    }
    m.title = title_.value_or("");
    m.titled = !m.title.empty();
    // A title takes a line of 24 points above the field, so the field's row moves down by that
    // much.
    m.rowOff = m.titled ? 24 : 0;
    m.btnW = isEnableButton ? 100 : 0;

    double top = m.H;
    buildGroupIcon(m);
    if (const auto& groupTitle = desc().groupTitle) {
        // With H = 100 the label's bottom is at y = 76, and 76 is also the new top from which the
        // kind's own parts are laid out.
        groupTitleText = addLabel(localized(*groupTitle), ui::Rect(24, top - 24, m.W - 24, 20));
        top -= 24;
    }
    // A check box draws its title itself, and a number field places its labels further right to
    // make room for its icon, so both are left out here.
    if (kind_ != ControlKind::None && kind_ != ControlKind::CheckBox && kind_ != ControlKind::TextFieldNumber) {
        buildCommonLabels(m, top);
    }
    switch (kind_) {
        case ControlKind::TextFieldText:
        case ControlKind::SecureTextFieldText:
            buildTextField(m, top);
            break;
        case ControlKind::TextFieldNumber:
            buildNumberField(m, top);
            break;
        case ControlKind::Slider:
            // The slider alone hands back a lower top, and the children are placed below that.
            top = buildSlider(m, top);
            break;
        case ControlKind::RadioButton:
        case ControlKind::HRadioButton:
            buildRadio(m, top);
            break;
        case ControlKind::CheckBox:
            buildCheckBox(m, top);
            break;
        case ControlKind::PopupButton:
            buildPopup(m, top);
            break;
        case ControlKind::DatePicker:
            buildDatePickers(m, top);
            break;
        default:
            break;
    }
    // Called only to hide. Calling setHidden(false) here would bring back the fields and pickers
    // that were hidden on their own by isTargetOnlyHidden.
    if (desc().isHidden) setHidden(true);
    // The disabler list outlives the sub-controls: new ones start as it says.
    if (!theNameOfDisabledKey.empty()) setEnabled(false);
    buildChildren(m, top, paneName, context);
    setDefault();
}

// Lays the children out in rows below this control, or beside it when the first ones are marked
// "holizontally". Each child is a full TeskUI that builds its own children in turn, depth first.
void TeskUI::buildChildren(const Metrics& m, double top, const std::string& paneName, BuildContext& context) {
    const auto& keys = desc().otherControls;
    if (keys.empty()) return;
    std::shared_ptr<const Dict> file = uiDescription_;
    if (!file) {
        if (auto path = uiDescriptionFilePath(bundle_.get())) file = readUIDescriptionFile(*path);
    }
    if (!file) return;

    // The children that can be built: keys naming a description, not one of the
    // controls this one is built inside, within the depth and count bounds.
    std::vector<std::string> ancestry = ancestry_;
    if (!teskkeyword.empty()) ancestry.push_back(teskkeyword);
    // The size counts names, not levels: each level adds its key and, if set, its keyword. With
    // both set the sizes run 1, 3, 5 and so on, so the control eight levels down has 17 and gets
    // no children.
    if (static_cast<int>(ancestry.size()) > kMaxChildDepth) return;
    struct Child {
        std::string key;
        // Points into the dictionary held by file, which stays alive until the children have been
        // built.
        const Dict* description;
    };
    std::vector<Child> children;
    for (const auto& key : keys) {
        const Dict* d = (*file)[key].dict();
        // Only ancestors are barred, which breaks loops. A key listed twice among the siblings is
        // built twice.
        if (!d || std::find(ancestry.begin(), ancestry.end(), key) != ancestry.end()) continue;
        children.push_back({key, d});
    }
    auto holizontally = [](const Child& c) { return tesk::flagOf((*c.description)["holizontally"]); };

    // The distance from top down to the bottom edge of the child's frame. A frame is 72 high, so
    // at 72 its upper edge is exactly at top.
    double offset = 72;
    double indentPrev = 0;
    long group = 1;
    long column = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // When the budget is used up, by earlier siblings or by anything built inside them, the
        // remaining children are left out and the build still ends normally.
        if (context.remaining <= 0) break;
        --context.remaining;
        const Dict& d = *children[i].description;
        // A child that is not a paragraph inherits the value of the one before it, so after the
        // first paragraph the rest also get 18. It raises the frame's bottom edge and shortens the
        // frame, leaving the upper edge in place.
        double ind = tesk::flagOf(d["isParagraph"]) ? 18 : indentPrev;
        if (group == 1) {
            long run = 0;
            // Counts the "holizontally" children in a row from here; the item before them takes
            // the first column. For A, B, C with B and C marked, A sits at 0, then group becomes 3
            // and B and C go to W/3 and 2W/3.
            for (std::size_t j = i; j < children.size() && holizontally(children[j]); ++j) ++run;
            group = 1 + run;
        }
        if (group >= 2) ++column;
        // Skips past this control's own height. If the first child is horizontal this is not
        // added, and the child shares the row with its parent.
        if (i == 0 && group == 1) offset += getControlHeight();

        auto child = TeskUI::create(ui::Rect(static_cast<double>(column) * m.W / static_cast<double>(group),
                                             top - offset + ind, m.W, 72 - ind));
        child->uiDescription_ = uiDescription_;
        child->ancestry_ = ancestry;
        child->ancestry_.push_back(children[i].key);
        child->setControlDictionaryPluginBundle(d, bundle_);
        // Must come before the height is asked for below, since the child's kind and line count
        // are known only after its build.
        child->build(paneName, context);

        // The last column of the row has been filled, so the next child starts counting afresh.
        if (group > 1 && group <= column + 1) {
            group = 1;
            column = 0;
        }
        // The row ends only if the next child is not horizontal; otherwise the offset stays and
        // both share the line.
        if (i + 1 < children.size() && !holizontally(children[i + 1])) {
            offset += child->getControlHeight();
            if (child->controlKind() == ControlKind::Slider) offset += 24;
        }
        addSubview(child);
        child_controls.push_back(child);
        indentPrev = ind;
    }
}

// --- Height ---------------------------------------------------------------------------------

unsigned TeskUI::getLineCount(const std::optional<std::string>& text) {
    // Only carriage returns count as breaks: "a\rb" gives 2, while "a\nb" gives 1. A missing or
    // empty text still takes one line.
    if (!text) return 1;
    return static_cast<unsigned>(std::count(text->begin(), text->end(), '\r')) + 1;
}

// Worked out from the description and the line count, not from the views, so it needs a completed
// readDescription but no layout. Kinds without a branch here, such as HRadioButton, give 0.
double TeskUI::getControlHeight() const {
    const ControlDescription& d = desc();
    bool groupLine = d.hasGroupMainEntry && !d.isGroupMain && d.hasGroupTitleEntry;
    const auto& title = d.text;
    bool hasText = title && !title->empty();
    double height = 0;
    if (kind_ == ControlKind::CheckBox) {
        // A title of two lines in a control with a group line gives 24 * 3 = 72.
        height = 24.0 * (groupLine ? line_count + 1 : line_count);
    } else if (isTextKind(kind_)) {
        height = (groupLine ? 48 : 24) + (hasText ? 24 : 0);
    } else if (kind_ == ControlKind::PopupButton || kind_ == ControlKind::Slider) {
        height = hasText ? 48 : 24;
    } else if (kind_ == ControlKind::RadioButton) {
        height = 20.0 * static_cast<double>(theArray().size()) + (hasText ? 24 : 0);
    } else if (kind_ == ControlKind::DatePicker) {
        // 179 is the row of fields, 24, plus the calendar of 155 below it; 203 adds a title row.
        // The smaller value applies only to a text that is present and empty, so a missing text
        // gives 203.
        height = title && title->empty() ? 179 : 203;
    }
    long blankLines = d.blankLineCount;
    // A height of 0 stays 0, so blank lines do not give room to a control that takes none.
    if (blankLines != 0 && height != 0) height += 24.0 * static_cast<double>(blankLines);
    return height;
}

// --- Labels and images ----------------------------------------------------------------------

std::shared_ptr<ui::TextField> TeskUI::addLabel(const std::string& shown, ui::Rect frame) {
    auto label = ui::TextField::label(shown, frame);
    label->setEnabled(false);
    label->setControlSize(ui::ControlSize::Regular);
    addSubview(label);
    return label;
}

// The image may be null: buildRadio makes its view that way and relies on the image being filled
// in later.
std::shared_ptr<ui::ImageView> TeskUI::addImageView(const std::shared_ptr<ui::Image>& image, ui::Rect frame) {
    auto view = std::make_shared<ui::ImageView>();
    view->setFrame(frame);
    view->setEnabled(true);
    view->setImage(image);
    addSubview(view);
    return view;
}

std::shared_ptr<ui::Image> TeskUI::bundleImage(const std::string& name) const {
    if (!bundle_ || name.empty()) return nullptr;
    return ui::Image::fromBundle(bundle_.get(), name, "png");
}

// Differs from bundleImage in that the picture is brought down to icon size by getIconImage.
std::shared_ptr<ui::Image> TeskUI::bundleIconImage(const std::string& name) const {
    if (!bundle_ || name.empty()) return nullptr;
    auto path = bundle_->pathForResource(name, "png");
    return path ? getIconImage(*path) : nullptr;
}

std::shared_ptr<ui::Image> TeskUI::getIconImage(const std::string& path) {
    auto image = ui::Image::fromFile(path);
    if (!image) return nullptr;
    ui::Size size = image->size();
    // Both sides become 16 as soon as one exceeds it, so 40 by 10 is drawn as 16 by 16 without
    // keeping its proportions. Smaller images keep their size.
    if (size.width > 16 || size.height > 16) return image->drawnAtSize(ui::Size{16, 16});
    return image->drawnAtSize(size);
}

// Shows one of the two state icons and hides the other. Either view may be missing when the bundle
// lacks its image.
void TeskUI::setIconImage(bool on) {
    if (icon_imageview_true) icon_imageview_true->setHidden(!on);
    if (icon_imageview_false) icon_imageview_false->setHidden(on);
}

}  // namespace halden
