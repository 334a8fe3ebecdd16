// TeskUI: the declarative control. One view that builds its own sub-controls (check
// box, radio group, pop-up, text or numeric field, slider, date pickers, labels, icons)
// from a control description, holds the option keyword chosen for one PPD main keyword
// and reads and writes it as a string.
//
// The description is read once, when it is set, into a ControlDescription; the class is
// spread over files by concern:
//   TeskUIValues.cpp      - the description, the UI description file, values (reading,
//                           writing, defaults, option texts), the shared print option
//                           snapshot;
//   TeskUIBuild.cpp       - building the tree, the height, labels and icons;
//   TeskUIBuildKinds.cpp  - the construction of each kind of control;
//   TeskUIEnabling.cpp    - enabling and hiding;
//   TeskUIPopupLists.cpp  - the pop-up item lists set from outside;
//   TeskUIActions.cpp     - the actions of the sub-controls and what each announces.
//
// Every announcement goes through NotifyUnit under the main keyword (the pop-up under
// its co-keyword when it has one), which is how the constraint engine observes the
// control; the engine then calls the value operations below.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/ControlDescription.h"
#include "platform/Value.h"
#include "ui/Control.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace halden {

class Bundle;
class TeskField;

namespace ui {
class Button;
class ButtonCell;
class DatePicker;
class Image;
class ImageView;
class Matrix;
class PopUpButton;
class Slider;
class Stepper;
}  // namespace ui

class TeskUI : public ui::View, public ui::ActionTarget, public ui::TextFieldDelegate {
public:
    using Ptr = std::shared_ptr<TeskUI>;

    // initWithFrame: every field empty, line_count 1. Controls are shared: use create().
    explicit TeskUI(ui::Rect frame = {});
    ~TeskUI() override;
    static Ptr create(ui::Rect frame = {});
    std::string className() const override { return "TeskUI"; }

    // --- Description -------------------------------------------------------------------

    // Keeps the description (one read-only copy shared by the controls given an equal
    // one) and the bundle of the pane that owns it.
    void setControlDictionaryPluginBundle(const Dict& description, std::shared_ptr<Bundle> bundle);
    void setControlDictionary(const Dict& description);
    const Dict& controlDictionary() const { return description_->dictionary; }
    // The description read into typed values when it was set.
    const ControlDescription& description() const { return description_->description; }
    const std::shared_ptr<Bundle>& bundle() const { return bundle_; }
    void setBundle(std::shared_ptr<Bundle> bundle) { bundle_ = std::move(bundle); }

    // The UI description file the child controls are read from. Normally found through
    // the bundle (uiDescriptionFilePath); a host that has the file at hand (the command
    // line, tests) may give it, and children inherit it.
    void setUIDescription(std::shared_ptr<const Dict> file) { uiDescription_ = std::move(file); }
    const std::shared_ptr<const Dict>& uiDescription() const { return uiDescription_; }
    // The path of the UI description file for a control of bundle: the host bundle's
    // "QVPOD" file when it exists, else the bundle's resource "UI.plist"; nullopt when
    // neither exists.
    static std::optional<std::string> uiDescriptionFilePath(const Bundle* bundle);
    // The file read as a dictionary (none when it does not read as one); kept per path
    // and read again when the file changes.
    static std::shared_ptr<const Dict> readUIDescriptionFile(const std::string& path);

    // Builds the sub-controls (TeskUIBuild.cpp) for the pane name ("" for none); ends
    // with setDefault. updateControl rebuilds from the kept description.
    void createControls(const Dict& description);
    void createControlsPaneName(const Dict& description, const std::string& paneName);
    void updateControl();
    void updateControl(const std::string& paneName);
    // Removes every subview, last first, and drops the kept tables, lists and values.
    void controlRemoveAll();

    // --- Accessors ---------------------------------------------------------------------

    const std::string& mainKeyword() const { return teskkeyword; }
    const std::string& maincoKeyword() const { return teskcokeyword; }
    const std::string& mainKeywordText() const { return keyword_text; }
    const std::string& controlType() const { return control_type; }
    // The kind of the control as last built (None before a build).
    ControlKind controlKind() const { return kind_; }
    const std::vector<Ptr>& childControls() const { return child_controls; }
    bool getSpreadValue() const { return isEnableSpread; }
    const std::vector<std::shared_ptr<ui::DatePicker>>& getDatePickers() const { return datePickers; }
    const std::optional<std::string>& getOldValue() const { return old_value; }
    const std::optional<std::string>& getUnsportValue() const { return unsportValue; }
    void setUnsportValue(std::optional<std::string> value) { unsportValue = std::move(value); }
    const std::optional<std::string>& value() const { return value_; }
    void setValue(std::optional<std::string> value) { value_ = std::move(value); }
    std::optional<std::string> minValue() const;
    std::optional<std::string> maxValue() const;
    // The number of choices; -1 when the description has no "choices".
    long getChoicesCount() const;
    unsigned lineCount() const { return line_count; }
    const Array& popupButtonArray() const { return popupButtonArray_; }
    const std::vector<std::string>& enablerList() const { return theNameOfEnabledKey; }
    const std::vector<std::string>& disablerList() const { return theNameOfDisabledKey; }

    const Dict& getConflictDictionary() const { return built_->description.conflict; }
    const Dict& getUnrestorableConflictDictionary() const { return built_->description.unrestorableConflict; }
    const Dict& getConditionDictionary() const { return built_->description.condition; }
    const Dict& getLogicalSumConditionDictionary() const { return built_->description.logicalSumCondition; }
    const Dict& getCooperationDictionary() const { return built_->description.cooperation; }
    const Dict& getCooperationNoInitDictionary() const { return built_->description.cooperationNoInit; }
    const Dict& getHideDictionary() const { return built_->description.hide; }
    // The same tables as typed tables, as the engine walks them.
    const RuleTables& ruleTables() const { return rules_ ? *rules_ : RuleTables::none(); }

    // The first child control whose main keyword is keyword; null when none.
    Ptr getChildTeskUI(const std::string& keyword) const;

    // The title the control was last built with (localised), when it has one.
    const std::optional<std::string>& title() const { return title_; }
    // Sub-controls (null until built).
    const std::shared_ptr<ui::Button>& checkboxControl() const { return checkbox; }
    const std::shared_ptr<ui::PopUpButton>& popupButtonControl() const { return popupButton; }
    const std::shared_ptr<ui::Matrix>& radioButtonMatrixControl() const { return radioButtonMatrix; }
    const std::shared_ptr<ui::TextField>& textControl() const { return text; }
    TeskField* teskField() const;
    const std::shared_ptr<ui::Stepper>& stepperControl() const { return stepper; }
    const std::shared_ptr<ui::Slider>& sliderControl() const { return slider; }
    const std::shared_ptr<ui::Button>& buttonControl() const { return button; }
    const std::vector<std::shared_ptr<ui::TextField>>& sliderTickLabels() const { return sliderLavelTextArray; }

    // --- Values (TeskUIValues.cpp) -----------------------------------------------------

    // Reads the sub-controls, stores the result in value and answers it.
    std::optional<std::string> getStringValue();
    // Stores v (when given) and shows it.
    void setStringValue(const std::optional<std::string>& v);
    // The action path: stores s when nothing is stored yet, else shows it when it differs.
    void updateValue(const std::string& s);
    // Stores s when nothing is stored yet, then shows it in any case.
    void updateValueFont(const std::string& s);
    // Text-based controls: writes number formatted with the field's unit format.
    void setDoubleValue(double number);
    // "defchoice", else "default"; nothing when absent or empty; a date picker's in
    // seconds since 1970.
    std::optional<std::string> getDefault() const;
    // Writes the default when there is one, then posts the main keyword in every case.
    void setDefault();
    void updateOldValue();
    std::optional<std::string> getOptionText(const std::string& keyword) const;
    std::optional<std::string> getSelectedOptionText() const;
    // 0 or 1 (mixed passes through), both after "isInvert".
    int checkBoxState() const;
    void setCheckBoxState(bool checked);
    // "checkbox" when key's description has a "defchoice" of "True" or "False" and two
    // choices, else "unknown".
    static std::string getMainKeywordTypeKeyword(const Dict& uiDescription, const std::string& key);
    // NO only when the control has an enabled text field whose text is empty.
    bool isEmptycheck() const;

    // The print option snapshot shared by every control (none clears it).
    static void setUpdateWithPrintOption(const std::optional<Dict>& printOption);
    static const std::optional<Dict>& printOptionSnapshot();
    // Writes the snapshot's value for the main keyword and takes it as the old value;
    // false when the snapshot lacks the keyword.
    bool updateWithPrintOption();

    // Date values: seconds since 1970, "now", or "now" with a signed number of seconds.
    static Date datePickerDictionaryValueToDate(const std::string& value);
    static std::string datePickerDictionaryValueToStringValue(const std::string& value);

    // --- Construction, layout, enabling (TeskUIBuild*.cpp, TeskUIEnabling.cpp) ----------

    double getControlHeight() const;
    static unsigned getLineCount(const std::optional<std::string>& text);
    void setEnabled(bool enabled);
    void setEnabledFrom(bool enabled, const std::string& keyword);
    void setEnabledPositivelyFrom(bool enabled, const std::string& keyword);
    void setEnabledChildControl(bool enabled);
    void setEnabledByDictionary(const Dict& enabledByChoice);
    void disableForPDE();
    bool isEnabled() const;
    void setHidden(bool hidden) override;
    bool isHidden() const;
    void setIconImage(bool on);
    static std::shared_ptr<ui::Image> getIconImage(const std::string& path);
    void setPopupButtonArray(const Array& pairs);
    void addPopupButtonArray(const Array& pairs);
    void removePopupButtonArray(const Array& keywords);

    // --- Actions (TeskUIActions.cpp) ---------------------------------------------------

    void popupButtonAction(const std::shared_ptr<ui::Control>& sender);
    void checkboxAction(const std::shared_ptr<ui::Control>& sender);
    void radioButtonAction(const std::shared_ptr<ui::Control>& sender);
    void radioAction(const std::shared_ptr<ui::Control>& sender);
    void sliderAction(const std::shared_ptr<ui::Control>& sender);
    void stepperAction(const std::shared_ptr<ui::Control>& sender);
    void textAction(const std::shared_ptr<ui::Control>& sender);
    void datePickerAction(const std::shared_ptr<ui::Control>& sender);
    void buttonAction(const std::shared_ptr<ui::Control>& sender);
    void controlTextDidChange(const ui::ControlTextNote& note) override;
    // The actions above answer by name beside any handler registered on the control; a
    // registered handler of the same name takes precedence.
    bool respondsToAction(const std::string& name) const override;
    bool performAction(const std::string& name, const std::shared_ptr<ui::Control>& sender) override;

private:
    struct BuildContext;
    struct Metrics;
    void readDescription(const std::string& paneName);
    void build(const std::string& paneName, BuildContext& context);
    void clearSubControls();
    void buildGroupIcon(const Metrics& m);
    void buildCommonLabels(const Metrics& m, double top);
    void buildTextField(const Metrics& m, double top);
    void buildNumberField(const Metrics& m, double top);
    double buildSlider(const Metrics& m, double top);
    void buildRadio(const Metrics& m, double top);
    void buildCheckBox(const Metrics& m, double top);
    void buildPopup(const Metrics& m, double top);
    void buildDatePickers(const Metrics& m, double top);
    void buildChildren(const Metrics& m, double top, const std::string& paneName, BuildContext& context);
    void rebuildPopupItems(const std::vector<std::string>& titles, bool withIcons);
    std::shared_ptr<ui::TextField> addLabel(const std::string& text, ui::Rect frame);
    std::shared_ptr<ui::ImageView> addImageView(const std::shared_ptr<ui::Image>& image, ui::Rect frame);
    std::shared_ptr<ui::Image> bundleImage(const std::string& name) const;
    std::shared_ptr<ui::Image> bundleIconImage(const std::string& name) const;
    std::string localized(const std::string& key) const;
    std::vector<std::shared_ptr<ui::View>> allSubControls() const;
    std::shared_ptr<ui::Control> firstSubControl() const;
    void selectRadioRow(long row);
    void postChange(const std::string& name, bool withParameter);
    void takeDescription(const Dict& description);
    const Value* choiceAt(std::size_t index) const;
    std::optional<std::string> itemChoice(long index) const;
    // itemChoice(index) == choice, without a copy of the choice.
    bool itemChoiceIs(long index, const std::string& choice) const;
    void refreshPopupChoices();
    std::shared_ptr<TeskUI> self();

    // Fields of the control (the description's copies and state). The ones every change
    // of the value reads come first, so that a change touches few cache lines.
    ControlKind kind_ = ControlKind::None;
    std::optional<std::string> value_;
    std::optional<std::string> old_value;
    std::optional<std::string> unsportValue;
    // The choice of each pop-up item: the pair list's when it has one, else the
    // description's (kept in step with both by refreshPopupChoices()).
    std::vector<std::optional<std::string>> popupChoices_;
    std::shared_ptr<ui::PopUpButton> popupButton;
    std::shared_ptr<const RuleTables> rules_;
    // Whether the description as set names "other_controls_enable_choice", which every
    // value change asks.
    bool hasEnableChoice_ = false;
    // The description as set (never null), and the one the last build read (the empty one
    // before a build and after the sub-controls are cleared).
    std::shared_ptr<const SharedControlDescription> description_;
    std::shared_ptr<const SharedControlDescription> built_;
    const ControlDescription& desc() const { return description_->description; }
    std::vector<Ptr> child_controls;
    std::string control_type;
    std::string teskkeyword;
    std::string teskcokeyword;
    std::string keyword_text;
    std::vector<std::string> options_key;
    std::vector<std::string> options_text;
    unsigned line_count = 1;
    bool isEnableIcon = false;
    bool isEnableSpread = false;
    bool isEnableButton = false;
    // The "UI" strings of the bundle while a build runs (null otherwise).
    mutable const Dict* buildStrings_ = nullptr;
    std::shared_ptr<Bundle> bundle_;
    Array popupButtonArray_;
    std::vector<std::string> disableForPDE_;
    // The choices of the description the control was last built from.
    const Array& theArray() const { return built_->description.choices; }
    std::vector<std::string> theNameOfEnabledKey;
    std::vector<std::string> theNameOfDisabledKey;

    // Sub-controls.
    double maxHeight = 0;
    std::shared_ptr<ui::ImageView> icon_imageview_group;
    std::shared_ptr<ui::Image> icon_group;
    std::shared_ptr<ui::TextField> groupTitleText;
    std::shared_ptr<ui::TextField> titleText;
    std::shared_ptr<ui::TextField> descText_;
    std::shared_ptr<ui::TextField> headText;
    std::shared_ptr<ui::TextField> headTitleText;
    std::shared_ptr<ui::TextField> sliderStartLavelText;
    std::shared_ptr<ui::TextField> sliderEndLavelText;
    std::vector<std::shared_ptr<ui::TextField>> sliderLavelTextArray;
    std::shared_ptr<ui::Button> checkbox;
    std::shared_ptr<ui::ButtonCell> radioButton;
    std::shared_ptr<ui::Matrix> radioButtonMatrix;
    std::shared_ptr<ui::TextField> text;
    std::shared_ptr<ui::Stepper> stepper;
    std::shared_ptr<ui::Slider> slider;
    std::vector<std::shared_ptr<ui::DatePicker>> datePickers;
    std::shared_ptr<ui::ImageView> icon_imageview_true;
    std::shared_ptr<ui::ImageView> icon_imageview_false;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::ImageView> icon_imageview_slider_min;
    std::shared_ptr<ui::ImageView> icon_imageview_slider_max;
    std::shared_ptr<ui::Image> icon_true;
    std::shared_ptr<ui::Image> icon_false;
    std::shared_ptr<ui::Image> min_icon;
    std::shared_ptr<ui::Image> max_icon;

    std::shared_ptr<ui::ImageView> icon_imageview_number;  // the numeric field's icon

    std::optional<std::string> title_;  // the title of the last build
    std::string paneName_;              // the pane of the last build
    std::shared_ptr<const Dict> uiDescription_;
    // Keys of the controls this one is built inside (guards cyclic "other_controls").
    std::vector<std::string> ancestry_;
};

}  // namespace halden
