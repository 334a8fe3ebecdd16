// TeskUI: the construction of each kind of control: the labels, the field, slider,
// radio group, check box, pop-up or date pickers, and their icons.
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
#include "controls/TeskUIBuild_p.h"

namespace halden {

using tesk::choiceOf;
using tesk::choiceTextOf;
using tesk::integerOf;
using tesk::textOf;

namespace {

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

// The match is exact, including case. A missing or unlisted text type yields the plain text unit.
unsigned unitForTextType(const std::optional<std::string>& textType) {
    for (const auto& entry : kTextTypeUnits) {
        if (textType == entry.textType) return entry.unit;
    }
    return kTeskUnitPlainText;
}

// Counts the characters after the first point: "1.25" gives 2 and "5." gives 0. A text without a
// point gives no value, which decimalRule treats differently from 0.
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
    // No point in either bound means whole numbers: the unit is left unset and the stepper moves
    // by 1.
    if (!a && !b) return {0, 1};
    // With a point in just one bound, as in "0" and "1.5", the finest step is used, whatever the
    // number of places.
    if (!a || !b) return {kTeskUnitThreeDecimals, 0.001};
    if (*a > 2 || *b > 2) return {kTeskUnitThreeDecimals, 0.001};
    // "0.5" and "9.5" step by 0.1. One bound with two places, as in "0.25" and "4.0", falls
    // through to 0.01.
    if (*a <= 1 && *b <= 1) return {kTeskUnitOneDecimal, 0.1};
    return {kTeskUnitTwoDecimals, 0.01};
}

}  // namespace

// Places the icon of a group's main control at the left edge. It runs before the group title
// lowers top and measures from m.H, so the icon stands at the very top of the bounds.
void TeskUI::buildGroupIcon(const Metrics& m) {
    if (!desc().isGroupMain) return;
    bool iconned = kind_ == ControlKind::CheckBox || kind_ == ControlKind::RadioButton || kind_ == ControlKind::HRadioButton;
    // These kinds put their own icon at the left edge too, so the group's icon gives way to it.
    if (iconned && isEnableIcon) return;
    icon_group = bundleImage(desc().groupIcon.value_or("group_icon"));
    if (!icon_group) return;
    // Centres the 24-point icon on the lines of a check box: one line gives H - 24, and three
    // lines, 72 points high, give H - 48, whose middle is 36 below the top.
    double y = kind_ == ControlKind::CheckBox ? m.H - 12 * (line_count + 1) : m.H - 24;
    icon_imageview_group = addImageView(icon_group, ui::Rect(0, y, 24, 24));
}

void TeskUI::buildCommonLabels(const Metrics& m, double top) {
    if (m.titled) {
        const auto& headTitle = desc().headTitleText;
        // The title above the head column is shown only if that column exists, because it takes
        // its width from it.
        if (headTitle && !headTitle->empty() && m.hw != 0) {
            headTitleText = addLabel(*headTitle, ui::Rect(m.indent, top - 24, m.hw, 20));
        }
        // Starts where the field below it starts: with an indent of 42 and a head column of 36, at
        // x = 78.
        titleText = addLabel(m.title, ui::Rect(m.indent + m.hw, top - 24, m.W - m.indent - m.hw, 20));
    }
    if (m.hw != 0) {
        // Stands on the field's row, not the title's, hence the shift by rowOff.
        headText = addLabel(localized(desc().headText.value_or("")), ui::Rect(m.indent, top - 24 - m.rowOff, m.hw, 20));
    }
}

void TeskUI::buildTextField(const Metrics& m, double top) {
    double x = m.indent + m.hw;
    // Keeps 15 points free on the right and, with a button, its width and a gap of 4. For W = 400,
    // an indent of 42 and no head column, the field ends at 281 and the button runs from 285 to
    // 385.
    ui::Rect frame(x, top - 24 - m.rowOff, m.W - x - 15 - (m.btnW != 0 ? m.btnW + 4 : 0), 24);
    std::shared_ptr<ui::TextField> field;
    if (kind_ == ControlKind::SecureTextFieldText) {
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
    field->setStringValue(desc().defaultText.value_or(""));
    long digits = desc().maxDigit;
    // Zero or a negative count means no limit was given and becomes 256. Larger values are capped
    // before the cast so that they cannot wrap around in the unsigned type.
    tesk->setDigit(digits > 0 ? static_cast<unsigned>(std::min<long>(digits, 0x7fffffff)) : 256);
    tesk->setUnit(unitForTextType(desc().textType));
    tesk->setNum(false);
    addSubview(field);
    if (isEnableButton) {
        // The 115 is the button's width of 100 plus the right margin of 15, which has to agree
        // with the space taken off the field's frame above.
        button = std::make_shared<ui::Button>(ui::Rect(m.W - 115, frame.minY(), 100, 24),
                                              localized(desc().buttonText.value_or("")));
        button->setBezelStyle(ui::kRoundedBezelStyle);
        button->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
        button->setAction("buttonAction:");
        addSubview(button);
    }
    // Hides the field alone; its labels and button stay visible.
    if (desc().isTargetOnlyHidden) field->setHidden(true);
}

void TeskUI::buildNumberField(const Metrics& m, double top) {
    // The space is reserved whenever icons are enabled, even if the image turns out to be missing,
    // so the fields keep their column.
    double iconW = isEnableIcon ? 48 : 0;
    if (isEnableIcon) {
        if (auto image = bundleImage(teskkeyword)) {
            // The icon is two rows high, covering the title's line and the field's line.
            icon_imageview_number = addImageView(image, ui::Rect(24, top - 48, 48, 48));
        }
    }
    double rowOff = 0;
    if (m.titled) {
        const auto& headTitle = desc().headTitleText;
        if (headTitle && !headTitle->empty() && m.hw != 0) {
            headTitleText = addLabel(*headTitle, ui::Rect(m.indent + iconW, top - 24, m.hw, 20));
        }
        titleText = addLabel(m.title, ui::Rect(m.indent + iconW + m.hw, top - 24, m.W - m.indent - m.hw, 20));
        rowOff = 24;
    }
    if (m.hw != 0) {
        headText = addLabel(localized(desc().headText.value_or("")),
                            ui::Rect(m.indent + iconW, top - 24 - rowOff, m.hw, 20));
    }
    const auto& minText = desc().min;
    const auto& maxText = desc().max;
    double fw = 100;
    // Makes the field as wide as the longer bound needs: "1" and "1000" give 7 * 4 + 14 = 42. If
    // either bound is missing the width stays 100.
    if (minText && maxText) fw = 7.0 * static_cast<double>(std::max(ui::utf16Length(*minText), ui::utf16Length(*maxText))) + 14;
    double x0 = m.indent + m.hw + iconW;
    double y = top - 24 - rowOff;

    auto field = TeskTextField::create(ui::Rect(x0, y, fw, 24));
    text = field;
    field->setNum(true);
    auto [unit, increment] = decimalRule(minText, maxText);
    // A unit of 0 is a sign from decimalRule, not a code to set, so the field keeps the unit it
    // was created with.
    if (unit != 0) field->setUnit(unit);
    double maximum = tesk::leadingNumber(maxText.value_or(""));
    double minimum = tesk::leadingNumber(minText.value_or(""));
    field->setMax(maximum);
    field->setMin(minimum);
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    field->setKeyword(teskkeyword);
    field->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    field->setAction("textAction:");
    // Naming the base class calls its setter directly, so an override in TeskTextField would not
    // run for these initial texts.
    field->ui::TextField::setStringValue("1");
    field->ui::TextField::setStringValue(desc().defaultText.value_or(""));
    addSubview(field);

    stepper = std::make_shared<ui::Stepper>(ui::Rect(x0 + fw, y, 24, 24));
    stepper->setControlSize(ui::ControlSize::Regular);
    stepper->setMinValue(minimum);
    stepper->setMaxValue(maximum);
    stepper->setIncrement(increment);
    stepper->setAutorepeat(true);
    stepper->setValueWraps(false);
    // Starts from the number in the field, so it has to follow the setting of the default text.
    // The stepper also gets the same bounds as the field, which keeps the two in agreement.
    stepper->setDoubleValue(field->numberValue());
    stepper->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    stepper->setAction("stepperAction:");
    addSubview(stepper);

    if (const auto& descText = desc().descText) {
        std::string shown = *descText;
        // The bounds are filled in as minimum, then maximum: "%@ - %@" with 1 and 99 shows "1 -
        // 99". If either is missing or empty the text is shown as written.
        if (shown.find("%@") != std::string::npos && minText && !minText->empty() && maxText && !maxText->empty()) {
            shown = tesk::formatWithStrings(shown, {*minText, *maxText});
        }
        double x = x0 + fw + 24;
        descText_ = addLabel(shown, ui::Rect(x, y, m.W - x, 24));
        // Set again here because addLabel gives each label the regular size.
        descText_->setControlSize(ui::ControlSize::Small);
    }
}

// Builds either a slider over a range or one that stops at each option, with optional icons and
// end labels. Returns the top lowered by the line those labels need, which build passes on to the
// children.
double TeskUI::buildSlider(const Metrics& m, double top) {
    if (isEnableIcon) {
        const auto& iconName = desc().icon;
        auto iconPath = iconName && bundle_ ? bundle_->pathForResource(*iconName, "png") : std::nullopt;
        std::shared_ptr<ui::Image> icon = iconPath ? getIconImage(*iconPath) : nullptr;
        // A single icon takes the place of the pair: it goes on the left and nothing is placed on
        // the right. The minimum and maximum icons are tried only if it is not named or cannot be
        // loaded.
        if (icon) {
            min_icon = icon;
        } else {
            if (desc().minIcon) min_icon = bundleImage(*desc().minIcon);
            if (desc().maxIcon) max_icon = bundleImage(*desc().maxIcon);
            if (max_icon) icon_imageview_slider_max = addImageView(max_icon, ui::Rect(m.W - 44, top - 42, 24, 24));
        }
        if (min_icon) icon_imageview_slider_min = addImageView(min_icon, ui::Rect(24, top - 42, 24, 24));
    }
    slider = std::make_shared<ui::Slider>(ui::Rect(48, top - 50, m.W - 92, 30));
    slider->setTickMarkPosition(ui::TickMarkPosition::Below);
    // Without options the bounds come from the description, with 0, 100 and a start of 50 when
    // they are missing.
    if (options_key.empty()) {
        slider->setMinValue(static_cast<double>(integerOf(desc().min, 0)));
        slider->setMaxValue(static_cast<double>(integerOf(desc().max, 100)));
        slider->setNumberOfTickMarks(10);
        slider->setDoubleValue(static_cast<double>(integerOf(desc().defaultText, 50)));
    } else {
        auto n = static_cast<long>(options_key.size());
        slider->setMinValue(0);
        // With options the slider's value is the index of the option, from 0 to n - 1, and only
        // tick marks can be chosen.
        slider->setMaxValue(static_cast<double>(n - 1));
        slider->setNumberOfTickMarks(n);
        slider->setAllowsTickMarkValuesOnly(true);
        // Spreads the labels over the track: a width of 300 and five options give trunc(287 / 4) =
        // 71, so they start at 48, 119, 190 and so on. A single option has no gap to divide by and
        // gets 0.
        double step = n > 1 ? std::trunc((slider->frame().width() - 13) / static_cast<double>(n - 1)) : 0;
        double x = 48;
        for (const auto& label : options_text) {
            // A label of one character gets a leading space, which moves it slightly right under
            // its tick mark.
            std::string shown = ui::utf16Length(label) == 1 ? " " + label : label;
            sliderLavelTextArray.push_back(addLabel(shown, ui::Rect(x, top - 67.2, 40, 20)));
            x += step;
        }
    }
    slider->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    slider->setAction("sliderAction:");
    addSubview(slider);

    // Done after the slider and its tick labels are placed, since those measure from the old top.
    // The end labels below already use the lowered one.
    top -= 24;
    auto measureFont = ui::Font::named("Helvetica Neue Bold", 15);
    // If the font is not available the width is 0 and the label's frame is empty.
    auto widthOf = [&](const std::string& s) { return measureFont ? measureFont->sizeOfString(s).width : 0.0; };
    if (const auto& start = desc().minIconText) {
        std::string shown = localized(*start);
        sliderStartLavelText = addLabel(shown, ui::Rect(m.indent - 12, top - 33.6, widthOf(shown), 20));
        sliderStartLavelText->setControlSize(ui::ControlSize::Mini);
        sliderStartLavelText->setAlignment(ui::TextAlignment::Left);
    }
    if (const auto& end = desc().maxIconText) {
        std::string shown = localized(*end);
        double w = widthOf(shown);
        // The frame ends at the right edge of the bounds, so its left edge depends on the measured
        // width.
        sliderEndLavelText = addLabel(shown, ui::Rect(m.W - w, top - 33.6, w, 20));
        sliderEndLavelText->setControlSize(ui::ControlSize::Mini);
        sliderEndLavelText->setAlignment(ui::TextAlignment::Right);
    }
    return top;
}

// Makes one matrix of radio cells for both radio kinds, with a row for each option and a single
// column.
void TeskUI::buildRadio(const Metrics& m, double top) {
    if (isEnableIcon) {
        // The view is made even while the default's image is missing: the action shows
        // the image of each newly chosen option in it.
        icon_group = bundleImage(teskkeyword + "_" + desc().plainDefault.value_or(""));
        icon_imageview_group = addImageView(icon_group, ui::Rect(0, top - 24, 24, 24));
    }
    auto n = static_cast<long>(theArray().size());
    radioButton = std::make_shared<ui::ButtonCell>("radioButton", ui::ButtonType::Radio);
    double h = 24.0 * static_cast<double>(n);
    // Rows are 24 high: three options under a title fill the space from top - 96 to top - 24.
    radioButtonMatrix = std::make_shared<ui::Matrix>(ui::Rect(24, top - h - m.rowOff, m.W - 24, h), ui::MatrixMode::Radio,
                                                     radioButton, n, 1);
    const auto& cells = radioButtonMatrix->cells();
    // Cell i stands for option i, which disableForPDE relies on as well. The loop stops at the
    // shorter of the two lists.
    for (std::size_t i = 0; i < cells.size() && i < theArray().size(); ++i) {
        cells[i]->setTitle(localized(choiceTextOf(theArray()[i]).value_or("")));
    }
    radioButtonMatrix->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    radioButtonMatrix->setAction("radioButtonAction:");
    // Widens the cells to the matrix and keeps the height they already have.
    radioButtonMatrix->setCellSize(ui::Size{m.W - 24, radioButtonMatrix->cellSize().height});
    addSubview(radioButtonMatrix);
}

// The title belongs to the button itself, so no separate label is made. The first choice stands
// for the checked state's icon and the second for the unchecked one.
void TeskUI::buildCheckBox(const Metrics& m, double top) {
    auto def = getDefault();
    const Value* first = choiceAt(0);
    const Value* second = choiceAt(1);
    if (isEnableIcon) {
        // Centred on the lines of the title by the same sum as the group icon, but measured from
        // top, so it follows a group title downwards.
        ui::Rect frame(0, top - 12.0 * (line_count + 1), 24, 24);
        icon_true = bundleImage(teskkeyword + "_True");
        icon_false = bundleImage(teskkeyword + "_False");
        if (icon_true) icon_imageview_true = addImageView(icon_true, frame);
        if (icon_false) icon_imageview_false = addImageView(icon_false, frame);
        // Each icon is shown only if the default equals its choice. With no default, or one that
        // matches neither choice, both start hidden.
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
    // Only the exact text "True" checks the box; a missing default compares unequal and leaves it
    // off.
    checkbox->setState(def == "True" ? ui::kOnState : ui::kOffState);
    addSubview(checkbox);
}

void TeskUI::buildPopup(const Metrics& m, double top) {
    popupButton = std::make_shared<ui::PopUpButton>(ui::Rect(m.indent + m.hw, top - 24 - m.rowOff, m.W - m.indent - m.hw, 24));
    popupButton->cell()->setBordered(true);
    popupButton->setControlSize(ui::ControlSize::Regular);
    // A filled popupButtonArray_ takes precedence over the description's options; the first
    // element of each entry is the title.
    if (!popupButtonArray_.empty()) {
        std::vector<std::string> titles;
        for (const auto& pair : popupButtonArray_) titles.push_back(textOf(pair[0]).value_or(""));
        rebuildPopupItems(titles, isEnableIcon);
    } else {
        for (std::size_t i = 0; i < theArray().size(); ++i) {
            const Value& entry = theArray()[i];
            auto title = choiceTextOf(entry);
            // An option counts as a separator only if it has no title as well as the key. It still
            // takes a place in the menu, so item and option indexes stay the same.
            if ((!title || title->empty()) && entry.dict() && entry.dict()->contains("separator")) {
                popupButton->addSeparator();
                continue;
            }
            auto item = std::make_shared<ui::MenuItem>(localized(title.value_or("")));
            // The image is named after the keyword and the choice: keyword "Tray" and choice
            // "Upper" look for "Tray_Upper". Without an image the item shows its title alone.
            if (isEnableIcon) item->setImage(bundleIconImage(teskkeyword + "_" + choiceOf(entry).value_or("")));
            popupButton->addItem(item);
        }
    }
    popupButton->setTarget(std::static_pointer_cast<ui::ActionTarget>(self()));
    popupButton->setAction("popupButtonAction:");
    addSubview(popupButton);
}

// Shows date and time twice: as two fields in a row and, below them, as a calendar and a clock.
// All four get the same limits, start value and action.
void TeskUI::buildDatePickers(const Metrics& m, double top) {
    double x0 = m.indent + m.hw;
    double y = top - 24 - m.rowOff;
    struct PickerLayout {
        ui::Rect frame;
        ui::DatePickerStyle style;
        unsigned elements;
    };
    // The order matters: the date field comes first, and firstSubControl uses the front picker to
    // speak for the whole control. The calendar's 155 points below the row match the height that
    // getControlHeight reckons with.
    const PickerLayout layouts[] = {
        {ui::Rect(x0 + 22, y, 110, 24), ui::DatePickerStyle::TextFieldAndStepper, ui::kYearMonthDayDatePickerElementFlag},
        {ui::Rect(x0 + 172, y, 95, 24), ui::DatePickerStyle::TextFieldAndStepper, ui::kHourMinuteDatePickerElementFlag},
        {ui::Rect(x0, y - 155, 155, 155), ui::DatePickerStyle::ClockAndCalendar, ui::kYearMonthDayDatePickerElementFlag},
        {ui::Rect(x0 + 155, y - 130, 130, 130), ui::DatePickerStyle::ClockAndCalendar, ui::kHourMinuteDatePickerElementFlag},
    };
    auto def = getDefault();
    const auto& minText = desc().min;
    const auto& maxText = desc().max;
    bool targetOnlyHidden = desc().isTargetOnlyHidden;
    for (const auto& layout : layouts) {
        auto picker = std::make_shared<ui::DatePicker>(layout.frame);
        picker->setBezeled(true);
        picker->setDrawsBackground(true);
        picker->setEnabled(true);
        picker->setControlSize(ui::ControlSize::Regular);
        picker->setDatePickerStyle(layout.style);
        picker->setDatePickerElements(layout.elements);
        // The limits are set before the value, so each picker already has its range when the
        // default arrives. Without a default the picker keeps its own initial date.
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

}  // namespace halden
