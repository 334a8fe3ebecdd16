// TeskUI: building and layout, the height, enabling, hiding, icons and pop-up lists.
//
// Coordinates are points in the control's own bounds (origin bottom left, y up). A
// build fills the bounds top-down, keeping "top", the y of the next free line.
#include <algorithm>
#include <cmath>

#include "controls/TeskFormat.h"
#include "controls/TeskSecureTextField.h"
#include "controls/TeskTextField.h"
#include "controls/TeskUI.h"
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
using tesk::textOf;

namespace {

// Child controls nest at most this deep and one build makes at most this many controls,
// so a description whose "other_controls" fan out or loop cannot run away.
constexpr int kMaxChildDepth = 16;
constexpr int kMaxControlsPerBuild = 4096;

// Unit codes of "text_type".
struct TextTypeUnit {
    const char* textType;
    unsigned unit;
};
constexpr TextTypeUnit kTextTypeUnits[] = {
    {"EMAIL", kTeskUnitEmail},
    {"NUMOFPAGE", kTeskUnitPageList},
    {"ASCII", kTeskUnitAscii},
};

unsigned unitForTextType(const std::optional<std::string>& textType) {
    for (const auto& entry : kTextTypeUnits) {
        if (textType == entry.textType) return entry.unit;
    }
    return kTeskUnitPlainText;
}

std::optional<std::size_t> placesAfterPoint(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    auto dot = s->find('.');
    if (dot == std::string::npos) return std::nullopt;
    return s->size() - dot - 1;
}

// The unit code (0: leave unset) and stepper increment of a numeric field from the
// texts of its minimum and maximum.
std::pair<unsigned, double> decimalRule(const std::optional<std::string>& min, const std::optional<std::string>& max) {
    auto a = placesAfterPoint(min);
    auto b = placesAfterPoint(max);
    if (!a && !b) return {0, 1};
    if (!a || !b) return {kTeskUnitThreeDecimals, 0.001};
    if (*a > 2 || *b > 2) return {kTeskUnitThreeDecimals, 0.001};
    if (*a <= 1 && *b <= 1) return {kTeskUnitOneDecimal, 0.1};
    return {kTeskUnitTwoDecimals, 0.01};
}

long integerOf(const std::optional<std::string>& s, long fallback) {
    if (!s) return fallback;
    return static_cast<long>(Value(*s).intValue());
}

}  // namespace

// What one build of a tree of controls shares: how many controls it may still make.
struct TeskUI::BuildContext {
    int remaining = kMaxControlsPerBuild;
};

// The derived metrics of one build.
struct TeskUI::Metrics {
    double W = 0, H = 0;
    double indent = 42;
    double hw = 0;
    double rowOff = 0;
    double btnW = 0;
    bool titled = false;
    std::string title;
};

// --- Building -------------------------------------------------------------------------------

void TeskUI::createControls(const Dict& description) { createControlsPaneName(description, ""); }

void TeskUI::createControlsPaneName(const Dict& description, const std::string& paneName) {
    control_dictionary = description;
    BuildContext context;
    build(paneName, context);
}

void TeskUI::updateControl() { updateControl(paneName_); }

void TeskUI::updateControl(const std::string& paneName) {
    BuildContext context;
    build(paneName, context);
}

void TeskUI::clearSubControls() {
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

void TeskUI::controlRemoveAll() {
    clearSubControls();
    condition_dictionary.clear();
    logical_sum_condition_dictionary.clear();
    cooperation_dictionary.clear();
    cooperationnoinit_dictionary.clear();
    hide_dictionary.clear();
    unrestorable_conflict_dictionary.clear();
    conflict_dictionary.clear();
    options_key.clear();
    options_text.clear();
    popupButtonArray_.clear();
    disableForPDE_.clear();
    theArray.clear();
    value_.reset();
    old_value.reset();
    unsportValue.reset();
}

void TeskUI::readDescription(const std::string& paneName) {
    isEnableIcon = false;
    isEnableSpread = false;
    const Dict& d = control_dictionary;
    auto dictOf = [&](const char* key) {
        const Dict* table = d[key].dict();
        return table ? *table : Dict{};
    };
    control_type = descText("control_type").value_or("");
    teskkeyword = descText("mainKeyword").value_or("");
    teskcokeyword = descText("maincoKeyword").value_or("");
    conflict_dictionary = dictOf("conflict");
    unrestorable_conflict_dictionary = dictOf("unrestorable_conflict");
    condition_dictionary = dictOf("condition");
    logical_sum_condition_dictionary = dictOf("logical_sum_condition");
    cooperation_dictionary = dictOf("cooperation");
    cooperationnoinit_dictionary = dictOf("cooperationnoinit");
    hide_dictionary = dictOf("hide");
    const Array* choices = d["choices"].array();
    theArray = choices ? *choices : Array{};
    disableForPDE_.clear();
    if (const Array* list = d["disableForPDE"].array()) {
        for (const auto& v : *list) {
            if (auto s = textOf(v)) disableForPDE_.push_back(*s);
        }
    }

    title_.reset();
    std::optional<std::string> paneTitle = paneName.empty() ? std::nullopt : textOf(d["text_" + paneName]);
    if (paneTitle) {
        title_ = localized(*paneTitle);
    } else if (auto t = descText("text")) {
        title_ = localized(*t);
    }
    if (auto m = descText("text_for_message")) {
        keyword_text = localized(*m);
    } else {
        keyword_text = title_.value_or("");
    }
    line_count = getLineCount(title_);

    options_key.clear();
    options_text.clear();
    bool keepsOptions = (control_type == "Slider" && !theArray.empty()) ||
                        (control_type == "PopupButton" && theArray.size() == 2);
    if (keepsOptions) {
        for (const auto& entry : theArray) {
            options_key.push_back(choiceOf(entry).value_or(""));
            options_text.push_back(choiceTextOf(entry).value_or(""));
        }
    }
    isEnableIcon = descFlag("isEnabledIcon");
    isEnableSpread = descFlag("isEnableSpread");
    isEnableButton = descFlag("isEnabledButton");
}

void TeskUI::build(const std::string& paneName, BuildContext& context) {
    clearSubControls();
    value_.reset();
    unsportValue.reset();
    paneName_ = paneName;
    readDescription(paneName);

    Metrics m;
    m.W = bounds().width();
    m.H = bounds().height();
    m.indent = descFlag("isParagraph") ? 24 : 42;
    auto head = descText("head_text");
    if (head && !head->empty()) {
        auto width = descText("head_text_width");
        m.hw = width && !width->empty() ? static_cast<double>(integerOf(width, 36)) : 36;
    }
    m.title = title_.value_or("");
    m.titled = !m.title.empty();
    m.rowOff = m.titled ? 24 : 0;
    m.btnW = isEnableButton ? 100 : 0;

    double top = m.H;
    buildGroupIcon(m);
    if (auto groupTitle = descText("groupTitle")) {
        groupTitleText = addLabel(localized(*groupTitle), ui::Rect(24, top - 24, m.W - 24, 20));
        top -= 24;
    }
    const std::string& type = control_type;
    if (!type.empty() && type != "CheckBox" && type != "TextField_number") buildCommonLabels(m, top);
    if (type == "TextField_text" || type == "SecureTextField_text") {
        buildTextField(m, top);
    } else if (type == "TextField_number") {
        buildNumberField(m, top);
    } else if (type == "Slider") {
        top = buildSlider(m, top);
    } else if (type == "RadioButton" || type == "HRadioButton") {
        buildRadio(m, top);
    } else if (type == "CheckBox") {
        buildCheckBox(m, top);
    } else if (type == "PopupButton") {
        buildPopup(m, top);
    } else if (type == "DatePicker") {
        buildDatePickers(m, top);
    }
    if (descFlag("isHidden")) setHidden(true);
    // The disabler list outlives the sub-controls: new ones start as it says.
    if (!theNameOfDisabledKey.empty()) setEnabled(false);
    buildChildren(m, top, paneName, context);
    setDefault();
}

void TeskUI::buildGroupIcon(const Metrics& m) {
    if (!descFlag("isGroupMain")) return;
    bool iconned = control_type == "CheckBox" || control_type == "RadioButton" || control_type == "HRadioButton";
    if (iconned && isEnableIcon) return;
    icon_group = bundleImage(descText("groupIcon").value_or("group_icon"));
    if (!icon_group) return;
    double y = control_type == "CheckBox" ? m.H - 12 * (line_count + 1) : m.H - 24;
    icon_imageview_group = addImageView(icon_group, ui::Rect(0, y, 24, 24));
}

void TeskUI::buildCommonLabels(const Metrics& m, double top) {
    if (m.titled) {
        auto headTitle = descText("head_title_text");
        if (headTitle && !headTitle->empty() && m.hw != 0) {
            headTitleText = addLabel(*headTitle, ui::Rect(m.indent, top - 24, m.hw, 20));
        }
        titleText = addLabel(m.title, ui::Rect(m.indent + m.hw, top - 24, m.W - m.indent - m.hw, 20));
    }
    if (m.hw != 0) {
        headText = addLabel(localized(descText("head_text").value_or("")), ui::Rect(m.indent, top - 24 - m.rowOff, m.hw, 20));
    }
}

void TeskUI::buildTextField(const Metrics& m, double top) {
    double x = m.indent + m.hw;
    ui::Rect frame(x, top - 24 - m.rowOff, m.W - x - 15 - (m.btnW != 0 ? m.btnW + 4 : 0), 24);
    std::shared_ptr<ui::TextField> field;
    if (control_type == "SecureTextField_text") {
        field = TeskSecureTextField::create(frame);
    } else {
        field = TeskTextField::create(frame);
    }
    text = field;
    TeskField* tesk = teskField();
    tesk->setKeyword(teskkeyword);
    field->setEditable(true);
    field->setBezeled(true);
    field->setDrawsBackground(true);
    field->setEnabled(true);
    field->setSelectable(true);
    field->setControlSize(ui::ControlSize::Regular);
    field->cell()->setWraps(false);
    field->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    field->setAction("textAction:");
    auto def = control_dictionary.contains("defchoice") ? descText("defchoice") : descText("default");
    field->setStringValue(def.value_or(""));
    long digits = control_dictionary["max_digit"].isNumber() || control_dictionary["max_digit"].isString()
                      ? static_cast<long>(control_dictionary["max_digit"].intValue())
                      : 0;
    tesk->setDigit(digits > 0 ? static_cast<unsigned>(std::min<long>(digits, 0x7fffffff)) : 256);
    tesk->setUnit(unitForTextType(descText("text_type")));
    tesk->setNum(false);
    addSubview(field);
    if (isEnableButton) {
        button = std::make_shared<ui::Button>(ui::Rect(m.W - 115, frame.minY(), 100, 24),
                                              localized(descText("button_text").value_or("")));
        button->setBezelStyle(ui::kRoundedBezelStyle);
        button->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
        button->setAction("buttonAction:");
        addSubview(button);
    }
    if (descFlag("isTargetOnlyHidden")) field->setHidden(true);
}

void TeskUI::buildNumberField(const Metrics& m, double top) {
    double iconW = isEnableIcon ? 48 : 0;
    if (isEnableIcon) {
        if (auto image = bundleImage(teskkeyword)) {
            icon_imageview_number = addImageView(image, ui::Rect(24, top - 48, 48, 48));
        }
    }
    double rowOff = 0;
    if (m.titled) {
        auto headTitle = descText("head_title_text");
        if (headTitle && !headTitle->empty() && m.hw != 0) {
            headTitleText = addLabel(*headTitle, ui::Rect(m.indent + iconW, top - 24, m.hw, 20));
        }
        titleText = addLabel(m.title, ui::Rect(m.indent + iconW + m.hw, top - 24, m.W - m.indent - m.hw, 20));
        rowOff = 24;
    }
    if (m.hw != 0) {
        headText = addLabel(localized(descText("head_text").value_or("")),
                            ui::Rect(m.indent + iconW, top - 24 - rowOff, m.hw, 20));
    }
    auto minText = descText("min");
    auto maxText = descText("max");
    double fw = 100;
    if (minText && maxText) fw = 7.0 * static_cast<double>(std::max(ui::utf16Length(*minText), ui::utf16Length(*maxText))) + 14;
    double x0 = m.indent + m.hw + iconW;
    double y = top - 24 - rowOff;

    auto field = TeskTextField::create(ui::Rect(x0, y, fw, 24));
    text = field;
    field->setNum(true);
    auto [unit, increment] = decimalRule(minText, maxText);
    if (unit != 0) field->setUnit(unit);
    double maximum = tesk::leadingNumber(maxText.value_or(""));
    double minimum = tesk::leadingNumber(minText.value_or(""));
    field->setMax(maximum);
    field->setMin(minimum);
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    field->setKeyword(teskkeyword);
    field->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    field->setAction("textAction:");
    field->ui::TextField::setStringValue("1");
    auto def = control_dictionary.contains("defchoice") ? descText("defchoice") : descText("default");
    field->ui::TextField::setStringValue(def.value_or(""));
    addSubview(field);

    stepper = std::make_shared<ui::Stepper>(ui::Rect(x0 + fw, y, 24, 24));
    stepper->setControlSize(ui::ControlSize::Regular);
    stepper->setMinValue(minimum);
    stepper->setMaxValue(maximum);
    stepper->setIncrement(increment);
    stepper->setAutorepeat(true);
    stepper->setValueWraps(false);
    stepper->setDoubleValue(field->numberValue());
    stepper->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    stepper->setAction("stepperAction:");
    addSubview(stepper);

    if (auto desc = descText("desc_text")) {
        std::string shown = *desc;
        if (shown.find("%@") != std::string::npos && minText && !minText->empty() && maxText && !maxText->empty()) {
            shown = tesk::formatWithStrings(shown, {*minText, *maxText});
        }
        double x = x0 + fw + 24;
        descText_ = addLabel(shown, ui::Rect(x, y, m.W - x, 24));
        descText_->setControlSize(ui::ControlSize::Small);
    }
}

double TeskUI::buildSlider(const Metrics& m, double top) {
    if (isEnableIcon) {
        auto iconName = descText("icon");
        auto iconPath = iconName && bundle_ ? bundle_->pathForResource(*iconName, "png") : std::nullopt;
        std::shared_ptr<ui::Image> icon = iconPath ? getIconImage(*iconPath) : nullptr;
        if (icon) {
            min_icon = icon;
        } else {
            if (auto name = descText("min_icon")) min_icon = bundleImage(*name);
            if (auto name = descText("max_icon")) max_icon = bundleImage(*name);
            if (max_icon) icon_imageview_slider_max = addImageView(max_icon, ui::Rect(m.W - 44, top - 42, 24, 24));
        }
        if (min_icon) icon_imageview_slider_min = addImageView(min_icon, ui::Rect(24, top - 42, 24, 24));
    }
    slider = std::make_shared<ui::Slider>(ui::Rect(48, top - 50, m.W - 92, 30));
    slider->setTickMarkPosition(ui::TickMarkPosition::Below);
    if (options_key.empty()) {
        slider->setMinValue(static_cast<double>(integerOf(descText("min"), 0)));
        slider->setMaxValue(static_cast<double>(integerOf(descText("max"), 100)));
        slider->setNumberOfTickMarks(10);
        auto def = control_dictionary.contains("defchoice") ? descText("defchoice") : descText("default");
        slider->setDoubleValue(static_cast<double>(integerOf(def, 50)));
    } else {
        auto n = static_cast<long>(options_key.size());
        slider->setMinValue(0);
        slider->setMaxValue(static_cast<double>(n - 1));
        slider->setNumberOfTickMarks(n);
        slider->setAllowsTickMarkValuesOnly(true);
        double step = n > 1 ? std::trunc((slider->frame().width() - 13) / static_cast<double>(n - 1)) : 0;
        double x = 48;
        for (const auto& label : options_text) {
            std::string shown = ui::utf16Length(label) == 1 ? " " + label : label;
            sliderLavelTextArray.push_back(addLabel(shown, ui::Rect(x, top - 67.2, 40, 20)));
            x += step;
        }
    }
    slider->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    slider->setAction("sliderAction:");
    addSubview(slider);

    top -= 24;
    auto measureFont = ui::Font::named("Helvetica Neue Bold", 15);
    auto widthOf = [&](const std::string& s) { return measureFont ? measureFont->sizeOfString(s).width : 0.0; };
    if (auto start = descText("min_icon_text")) {
        std::string shown = localized(*start);
        sliderStartLavelText = addLabel(shown, ui::Rect(m.indent - 12, top - 33.6, widthOf(shown), 20));
        sliderStartLavelText->setControlSize(ui::ControlSize::Mini);
        sliderStartLavelText->setAlignment(ui::TextAlignment::Left);
    }
    if (auto end = descText("max_icon_text")) {
        std::string shown = localized(*end);
        double w = widthOf(shown);
        sliderEndLavelText = addLabel(shown, ui::Rect(m.W - w, top - 33.6, w, 20));
        sliderEndLavelText->setControlSize(ui::ControlSize::Mini);
        sliderEndLavelText->setAlignment(ui::TextAlignment::Right);
    }
    return top;
}

void TeskUI::buildRadio(const Metrics& m, double top) {
    if (isEnableIcon) {
        // The view is made even while the default's image is missing: the action shows
        // the image of each newly chosen option in it.
        icon_group = bundleImage(teskkeyword + "_" + descText("default").value_or(""));
        icon_imageview_group = addImageView(icon_group, ui::Rect(0, top - 24, 24, 24));
    }
    auto n = static_cast<long>(theArray.size());
    radioButton = std::make_shared<ui::ButtonCell>("radioButton", ui::ButtonType::Radio);
    double h = 24.0 * static_cast<double>(n);
    radioButtonMatrix = std::make_shared<ui::Matrix>(ui::Rect(24, top - h - m.rowOff, m.W - 24, h), ui::MatrixMode::Radio,
                                                     radioButton, n, 1);
    const auto& cells = radioButtonMatrix->cells();
    for (std::size_t i = 0; i < cells.size() && i < theArray.size(); ++i) {
        cells[i]->setTitle(localized(choiceTextOf(theArray[i]).value_or("")));
    }
    radioButtonMatrix->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    radioButtonMatrix->setAction("radioButtonAction:");
    radioButtonMatrix->setCellSize(ui::Size{m.W - 24, radioButtonMatrix->cellSize().height});
    addSubview(radioButtonMatrix);
}

void TeskUI::buildCheckBox(const Metrics& m, double top) {
    auto def = getDefault();
    const Value* first = choiceAt(0);
    const Value* second = choiceAt(1);
    if (isEnableIcon) {
        ui::Rect frame(0, top - 12.0 * (line_count + 1), 24, 24);
        icon_true = bundleImage(teskkeyword + "_True");
        icon_false = bundleImage(teskkeyword + "_False");
        if (icon_true) icon_imageview_true = addImageView(icon_true, frame);
        if (icon_false) icon_imageview_false = addImageView(icon_false, frame);
        bool showTrue = def && first && choiceOf(*first) == *def;
        bool showFalse = def && second && choiceOf(*second) == *def;
        if (icon_imageview_true) icon_imageview_true->setHidden(!showTrue);
        if (icon_imageview_false) icon_imageview_false->setHidden(!showFalse);
    }
    double h = 24.0 * line_count;
    checkbox = std::make_shared<ui::Button>(ui::Rect(m.indent, top - h, m.W - m.indent, h), m.title, ui::ButtonType::Switch);
    checkbox->setBordered(true);
    checkbox->setBezelStyle(ui::kThickSquareBezelStyle);
    checkbox->setControlSize(ui::ControlSize::Regular);
    checkbox->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    checkbox->setAction("checkboxAction:");
    checkbox->setState(def == "True" ? ui::kOnState : ui::kOffState);
    addSubview(checkbox);
}

void TeskUI::buildPopup(const Metrics& m, double top) {
    popupButton = std::make_shared<ui::PopUpButton>(ui::Rect(m.indent + m.hw, top - 24 - m.rowOff, m.W - m.indent - m.hw, 24));
    popupButton->cell()->setBordered(true);
    popupButton->setControlSize(ui::ControlSize::Regular);
    if (!popupButtonArray_.empty()) {
        std::vector<std::string> titles;
        for (const auto& pair : popupButtonArray_) titles.push_back(textOf(pair[0]).value_or(""));
        rebuildPopupItems(titles, isEnableIcon);
    } else {
        for (std::size_t i = 0; i < theArray.size(); ++i) {
            const Value& entry = theArray[i];
            auto title = choiceTextOf(entry);
            if ((!title || title->empty()) && entry.dict() && entry.dict()->contains("separator")) {
                popupButton->addSeparator();
                continue;
            }
            auto item = std::make_shared<ui::MenuItem>(localized(title.value_or("")));
            if (isEnableIcon) item->setImage(bundleIconImage(teskkeyword + "_" + choiceOf(entry).value_or("")));
            popupButton->addItem(item);
        }
    }
    popupButton->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    popupButton->setAction("popupButtonAction:");
    addSubview(popupButton);
}

void TeskUI::buildDatePickers(const Metrics& m, double top) {
    double x0 = m.indent + m.hw;
    double y = top - 24 - m.rowOff;
    struct PickerLayout {
        ui::Rect frame;
        ui::DatePickerStyle style;
        unsigned elements;
    };
    const PickerLayout layouts[] = {
        {ui::Rect(x0 + 22, y, 110, 24), ui::DatePickerStyle::TextFieldAndStepper, ui::kYearMonthDayDatePickerElementFlag},
        {ui::Rect(x0 + 172, y, 95, 24), ui::DatePickerStyle::TextFieldAndStepper, ui::kHourMinuteDatePickerElementFlag},
        {ui::Rect(x0, y - 155, 155, 155), ui::DatePickerStyle::ClockAndCalendar, ui::kYearMonthDayDatePickerElementFlag},
        {ui::Rect(x0 + 155, y - 130, 130, 130), ui::DatePickerStyle::ClockAndCalendar, ui::kHourMinuteDatePickerElementFlag},
    };
    auto def = getDefault();
    auto minText = descText("min");
    auto maxText = descText("max");
    bool targetOnlyHidden = descFlag("isTargetOnlyHidden");
    for (const auto& layout : layouts) {
        auto picker = std::make_shared<ui::DatePicker>(layout.frame);
        picker->setBezeled(true);
        picker->setDrawsBackground(true);
        picker->setEnabled(true);
        picker->setControlSize(ui::ControlSize::Regular);
        picker->setDatePickerStyle(layout.style);
        picker->setDatePickerElements(layout.elements);
        if (minText) picker->setMinDate(datePickerDictionaryValueToDate(*minText));
        if (maxText) picker->setMaxDate(datePickerDictionaryValueToDate(*maxText));
        if (def) picker->setDateValue(Date{tesk::leadingNumber(*def)});
        picker->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
        picker->setAction("datePickerAction:");
        if (targetOnlyHidden) picker->setHidden(true);
        datePickers.push_back(picker);
        addSubview(picker);
    }
}

void TeskUI::buildChildren(const Metrics& m, double top, const std::string& paneName, BuildContext& context) {
    const Array* keys = control_dictionary["other_controls"].array();
    if (!keys || keys->empty()) return;
    std::shared_ptr<const Dict> file = uiDescription_;
    if (!file) {
        if (auto path = uiDescriptionFilePath(bundle_.get())) file = readUIDescriptionFile(*path);
    }
    if (!file) return;

    // The children that can be built: keys naming a description, not one of the
    // controls this one is built inside, within the depth and count bounds.
    std::vector<std::string> ancestry = ancestry_;
    if (!teskkeyword.empty()) ancestry.push_back(teskkeyword);
    if (static_cast<int>(ancestry.size()) > kMaxChildDepth) return;
    struct Child {
        std::string key;
        const Dict* description;
    };
    std::vector<Child> children;
    for (const auto& k : *keys) {
        auto key = textOf(k);
        if (!key) continue;
        const Dict* d = (*file)[*key].dict();
        if (!d || std::find(ancestry.begin(), ancestry.end(), *key) != ancestry.end()) continue;
        children.push_back({*key, d});
    }
    auto holizontally = [](const Child& c) { return tesk::flagOf((*c.description)["holizontally"]); };

    double offset = 72;
    double indentPrev = 0;
    long group = 1;
    long column = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (context.remaining <= 0) break;
        --context.remaining;
        const Dict& d = *children[i].description;
        double ind = tesk::flagOf(d["isParagraph"]) ? 18 : indentPrev;
        if (group == 1) {
            long run = 0;
            for (std::size_t j = i; j < children.size() && holizontally(children[j]); ++j) ++run;
            group = 1 + run;
        }
        if (group >= 2) ++column;
        if (i == 0 && group == 1) offset += getControlHeight();

        auto child = TeskUI::create(ui::Rect(static_cast<double>(column) * m.W / static_cast<double>(group),
                                             top - offset + ind, m.W, 72 - ind));
        child->uiDescription_ = uiDescription_;
        child->ancestry_ = ancestry;
        child->ancestry_.push_back(children[i].key);
        child->setControlDictionaryPluginBundle(d, bundle_);
        child->build(paneName, context);

        if (group > 1 && group <= column + 1) {
            group = 1;
            column = 0;
        }
        if (i + 1 < children.size() && !holizontally(children[i + 1])) {
            offset += child->getControlHeight();
            if (child->controlType() == "Slider") offset += 24;
        }
        addSubview(child);
        child_controls.push_back(child);
        indentPrev = ind;
    }
}

// --- Height ---------------------------------------------------------------------------------

unsigned TeskUI::getLineCount(const std::optional<std::string>& text) {
    if (!text) return 1;
    return static_cast<unsigned>(std::count(text->begin(), text->end(), '\r')) + 1;
}

double TeskUI::getControlHeight() const {
    const Dict& d = control_dictionary;
    bool groupLine = d.contains("isGroupMain") && !descFlag("isGroupMain") && d.contains("groupTitle");
    auto title = descText("text");
    bool hasText = title && !title->empty();
    const std::string& type = control_type;
    double height = 0;
    if (type == "CheckBox") {
        height = 24.0 * (groupLine ? line_count + 1 : line_count);
    } else if (tesk::isTextType(type)) {
        height = (groupLine ? 48 : 24) + (hasText ? 24 : 0);
    } else if (type == "PopupButton" || type == "Slider") {
        height = hasText ? 48 : 24;
    } else if (type == "RadioButton") {
        height = 20.0 * static_cast<double>(theArray.size()) + (hasText ? 24 : 0);
    } else if (type == "DatePicker") {
        height = title && title->empty() ? 179 : 203;
    }
    const Value& blank = d["blank_line_count"];
    long blankLines = blank.isNumber() || blank.isString() ? static_cast<long>(blank.intValue()) : 0;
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

std::shared_ptr<ui::Image> TeskUI::bundleIconImage(const std::string& name) const {
    if (!bundle_ || name.empty()) return nullptr;
    auto path = bundle_->pathForResource(name, "png");
    return path ? getIconImage(*path) : nullptr;
}

std::shared_ptr<ui::Image> TeskUI::getIconImage(const std::string& path) {
    auto image = ui::Image::fromFile(path);
    if (!image) return nullptr;
    ui::Size size = image->size();
    if (size.width > 16 || size.height > 16) return image->drawnAtSize(ui::Size{16, 16});
    return image->drawnAtSize(size);
}

void TeskUI::setIconImage(bool on) {
    if (icon_imageview_true) icon_imageview_true->setHidden(!on);
    if (icon_imageview_false) icon_imageview_false->setHidden(on);
}

// --- Enabling and hiding --------------------------------------------------------------------

std::shared_ptr<ui::Control> TeskUI::firstSubControl() const {
    if (checkbox) return checkbox;
    if (popupButton) return popupButton;
    if (radioButtonMatrix) return radioButtonMatrix;
    if (text) return text;
    if (stepper) return stepper;
    if (slider) return slider;
    if (button) return button;
    if (!datePickers.empty()) return datePickers.front();
    return nullptr;
}

void TeskUI::setEnabled(bool enabled) {
    std::shared_ptr<ui::Control> controls[] = {checkbox, popupButton, radioButtonMatrix, text, stepper, slider, button};
    for (const auto& c : controls) {
        if (c) c->setEnabled(enabled);
    }
    for (const auto& picker : datePickers) picker->setEnabled(enabled);
    ui::Color colour = enabled ? ui::Color::selectedControlText() : ui::Color::disabledControlText();
    std::shared_ptr<ui::TextField> labels[] = {titleText,      descText_,           headText, headTitleText,
                                               groupTitleText, sliderStartLavelText, sliderEndLavelText};
    for (const auto& label : labels) {
        if (label) label->setTextColor(colour);
    }
    for (const auto& label : sliderLavelTextArray) label->setTextColor(colour);
}

void TeskUI::setEnabledFrom(bool enabled, const std::string& keyword) {
    auto& list = theNameOfDisabledKey;
    if (!enabled) {
        if (std::find(list.begin(), list.end(), keyword) == list.end()) list.push_back(keyword);
        setEnabled(false);
        return;
    }
    auto it = std::find(list.begin(), list.end(), keyword);
    if (it != list.end()) list.erase(it);
    if (list.empty()) setEnabled(true);
}

void TeskUI::setEnabledPositivelyFrom(bool enabled, const std::string& keyword) {
    static const std::string kLogicalSum = "logical_sum_condition";
    auto& list = theNameOfEnabledKey;
    if (enabled) {
        if (std::find(list.begin(), list.end(), keyword) == list.end()) list.push_back(keyword);
        setEnabledFrom(true, kLogicalSum);
        return;
    }
    if (list.empty()) {
        setEnabledFrom(false, kLogicalSum);
        return;
    }
    auto it = std::find(list.begin(), list.end(), keyword);
    if (it == list.end()) return;
    list.erase(it);
    if (list.empty()) setEnabledFrom(false, kLogicalSum);
}

void TeskUI::setEnabledChildControl(bool enabled) {
    for (const auto& child : child_controls) child->setEnabled(enabled);
}

void TeskUI::setEnabledByDictionary(const Dict& enabledByChoice) {
    if (control_type != "PopupButton" || !popupButton) return;
    popupButton->setAutoenablesItems(false);
    for (long i = 0; i < popupButton->numberOfItems(); ++i) {
        auto choice = itemChoice(i);
        bool on = choice && tesk::flagOf(enabledByChoice[*choice]);
        popupButton->itemAtIndex(i)->setEnabled(on);
    }
    auto selected = popupButton->selectedItem();
    if (selected && selected->isEnabled()) return;
    for (long i = 0; i < popupButton->numberOfItems(); ++i) {
        auto item = popupButton->itemAtIndex(i);
        if (!item->isEnabled() || item->isSeparatorItem()) continue;
        popupButton->selectItemAtIndex(i);
        popupButtonAction(popupButton);
        return;
    }
}

void TeskUI::disableForPDE() {
    if (!radioButtonMatrix || disableForPDE_.empty()) return;
    const auto& cells = radioButtonMatrix->cells();
    for (std::size_t i = 0; i < cells.size() && i < theArray.size(); ++i) {
        auto choice = choiceOf(theArray[i]);
        if (choice && std::find(disableForPDE_.begin(), disableForPDE_.end(), *choice) != disableForPDE_.end()) {
            cells[i]->setEnabled(false);
        }
    }
}

bool TeskUI::isEnabled() const {
    auto first = firstSubControl();
    return first ? first->isEnabled() : true;
}

std::vector<std::shared_ptr<ui::View>> TeskUI::allSubControls() const {
    std::vector<std::shared_ptr<ui::View>> views = {
        icon_imageview_group, groupTitleText, checkbox, popupButton, radioButtonMatrix, text, stepper, slider,
        sliderStartLavelText, sliderEndLavelText, icon_imageview_slider_min, icon_imageview_slider_max, button,
        titleText, descText_, headText, headTitleText, icon_imageview_number};
    for (const auto& label : sliderLavelTextArray) views.push_back(label);
    for (const auto& picker : datePickers) views.push_back(picker);
    return views;
}

void TeskUI::setHidden(bool hidden) {
    for (const auto& v : allSubControls()) {
        if (v) v->setHidden(hidden);
    }
    // Of the two state icons only the one of the box's state comes back.
    if (hidden) {
        if (icon_imageview_true) icon_imageview_true->setHidden(true);
        if (icon_imageview_false) icon_imageview_false->setHidden(true);
    } else if (checkbox) {
        setIconImage(checkbox->state() == ui::kOnState);
    }
}

bool TeskUI::isHidden() const {
    auto first = firstSubControl();
    return first ? first->isHidden() : true;
}

// --- Pop-up item lists ----------------------------------------------------------------------

void TeskUI::rebuildPopupItems(const std::vector<std::string>& titles, bool withIcons) {
    if (!popupButton) return;
    popupButton->removeAllItems();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto item = std::make_shared<ui::MenuItem>(titles[i]);
        if (withIcons) {
            if (auto choice = itemChoice(static_cast<long>(i))) item->setImage(bundleIconImage(teskkeyword + "_" + *choice));
        }
        popupButton->addItem(item);
    }
}

namespace {

// The well-formed [title, choice] pairs of a list.
Array validPairs(const Array& pairs) {
    Array out;
    for (const auto& pair : pairs) {
        const Array* p = pair.array();
        if (!p || p->size() < 2 || !textOf((*p)[0]) || !textOf((*p)[1])) continue;
        out.push_back(Array{Value(*textOf((*p)[0])), Value(*textOf((*p)[1]))});
    }
    return out;
}

}  // namespace

void TeskUI::setPopupButtonArray(const Array& pairs) {
    if (pairs.empty() || control_type != "PopupButton") return;
    Array list = validPairs(pairs);
    if (list.empty()) return;
    popupButtonArray_ = list;
    std::vector<std::string> titles;
    for (const auto& pair : popupButtonArray_) titles.push_back(localized(textOf(pair[0]).value_or("")));
    rebuildPopupItems(titles, false);
}

void TeskUI::addPopupButtonArray(const Array& pairs) {
    if (pairs.empty() || control_type != "PopupButton") {
        SystemLog::log("##### Invalid list!");
        return;
    }
    Array list;
    for (const auto& entry : theArray) {
        auto choice = choiceOf(entry);
        if (!choice) continue;
        list.push_back(Array{Value(localized(choiceTextOf(entry).value_or(""))), Value(*choice)});
    }
    for (auto& pair : validPairs(pairs)) list.push_back(std::move(pair));
    popupButtonArray_ = list;
    std::vector<std::string> titles;
    for (const auto& pair : popupButtonArray_) titles.push_back(textOf(pair[0]).value_or(""));
    rebuildPopupItems(titles, false);
}

void TeskUI::removePopupButtonArray(const Array& keywords) {
    if (keywords.empty() || control_type != "PopupButton") {
        SystemLog::log("##### Invalid list!");
        return;
    }
    std::vector<std::string> removed;
    for (const auto& k : keywords) {
        if (auto s = textOf(k)) removed.push_back(*s);
    }
    Array list;
    for (const auto& entry : theArray) {
        auto choice = choiceOf(entry);
        if (!choice || std::find(removed.begin(), removed.end(), *choice) != removed.end()) continue;
        list.push_back(Array{Value(localized(choiceTextOf(entry).value_or(""))), Value(*choice)});
    }
    popupButtonArray_ = list;
    std::vector<std::string> titles;
    for (const auto& pair : popupButtonArray_) titles.push_back(textOf(pair[0]).value_or(""));
    rebuildPopupItems(titles, isEnableIcon);
}

}  // namespace halden
