#include "ui/WindowDescription.h"

#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/SystemLog.h"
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

namespace halden::ui {

namespace {

// A matrix of more cells than this does not load: every cell is an object of its own.
constexpr long kMaxMatrixCells = 4096;

// The table is a local static, made on the first call, so a registration that runs during static
// initialisation of another source file still finds it ready. It is returned by reference because
// registerViewClass changes it in place.
std::map<std::string, WindowDescription::ViewFactory>& viewClasses() {
    static std::map<std::string, WindowDescription::ViewFactory> table = {
        {"View", [](const Rect& f) { return std::make_shared<View>(f); }},
        {"Button", [](const Rect& f) { return std::make_shared<Button>(f); }},
        {"PopUpButton", [](const Rect& f) { return std::make_shared<PopUpButton>(f); }},
        {"Matrix", [](const Rect& f) { return std::make_shared<Matrix>(f); }},
        {"TextField", [](const Rect& f) { return std::make_shared<TextField>(f); }},
        {"SecureTextField", [](const Rect& f) { return std::make_shared<SecureTextField>(f); }},
        {"Slider", [](const Rect& f) { return std::make_shared<Slider>(f); }},
        {"Stepper", [](const Rect& f) { return std::make_shared<Stepper>(f); }},
        {"DatePicker", [](const Rect& f) { return std::make_shared<DatePicker>(f); }},
        {"ImageView", [](const Rect& f) { return std::make_shared<ImageView>(f); }},
        {"Box", [](const Rect& f) { return std::make_shared<Box>(f); }},
        {"TabView", [](const Rect& f) { return std::make_shared<TabView>(f); }},
        {"TableView", [](const Rect& f) { return std::make_shared<TableView>(f); }},
        {"OutlineView", [](const Rect& f) { return std::make_shared<OutlineView>(f); }},
    };
    return table;
}

std::map<std::string, WindowDescription::WindowFactory>& windowClasses() {
    static std::map<std::string, WindowDescription::WindowFactory> table = {
        {"Window", [](const Rect& f, unsigned m) { return std::make_shared<Window>(f, m); }},
        {"Panel", [](const Rect& f, unsigned m) { return std::make_shared<Panel>(f, m); }},
    };
    return table;
}

// A frame that is missing or does not have exactly four entries becomes a default Rect and does
// not fail the load. [10, 20, 300, 200] becomes x 10, y 20, width 300, height 200.
Rect frameOf(const Value& d) {
    const Value& f = d["frame"];
    if (!f.isArray() || f.array()->size() != 4) return Rect{};
    return Rect{f[0].doubleValue(), f[1].doubleValue(), f[2].doubleValue(), f[3].doubleValue()};
}

// Callers often pass the object's current setting as fallback, so an absent key keeps what the
// class chose for itself. A value that is present but no boolean is converted by boolValue.
bool flag(const Value& d, const char* key, bool fallback) {
    const Value& v = d[key];
    if (v.isNone()) return fallback;
    if (auto b = v.boolean()) return *b;
    return v.boolValue();
}

// A name outside these four gives nullopt, which configureButton turns into a failed load.
std::optional<ButtonType> buttonTypeNamed(const std::string& name) {
    if (name == "push") return ButtonType::MomentaryPushIn;
    if (name == "checkBox") return ButtonType::Switch;
    if (name == "radio") return ButtonType::Radio;
    if (name == "toggle") return ButtonType::Toggle;
    return std::nullopt;
}

// Names are compared with what describe() returns, so changing its texts changes the accepted
// format. A new TabViewType must also be added to this list before descriptions can use it.
std::optional<TabViewType> tabViewTypeNamed(const std::string& name) {
    for (auto t : {TabViewType::TopTabsBezelBorder, TabViewType::LeftTabsBezelBorder, TabViewType::BottomTabsBezelBorder,
                   TabViewType::RightTabsBezelBorder, TabViewType::NoTabsBezelBorder, TabViewType::NoTabsLineBorder,
                   TabViewType::NoTabsNoBorder}) {
        if (name == describe(t)) return t;
    }
    return std::nullopt;
}

// Builds one description: views first, then outlets and actions, then the awakening.
class Builder {
public:
    // A Builder serves one description: the reason and the collected lists are not reset between
    // builds.
    Builder(const std::shared_ptr<NibOwner>& owner, const Bundle* bundle) : owner_(owner), bundle_(bundle) {}

    // Every failure returns before the awakening starts, so no awakeFromNib runs for a description
    // that does not load.
    std::shared_ptr<Window> build(const Value& description) {
        if (!description.isDict()) return fail("the description is no dictionary");
        const Value& w = description["window"];
        if (!w.isDict()) return fail("no \"window\" dictionary");
        std::string cls = w["class"].stringOr("Window");
        auto factory = windowClasses().find(cls);
        if (factory == windowClasses().end()) return fail("unknown window class \"" + cls + "\"");
        // The default mask applies only when the key is absent; an explicit 0 is kept as 0.
        unsigned mask = w["styleMask"].isNone() ? (kTitledWindowMask | kClosableWindowMask)
                                                : static_cast<unsigned>(w["styleMask"].intValue());
        auto window = factory->second(frameOf(w), mask);
        if (!window) return fail("window class \"" + cls + "\" made nothing");
        window->setTitle(w["title"].stringValue());
        if (!w["level"].isNone()) window->setLevel(static_cast<int>(w["level"].intValue()));
        window->setHasShadow(flag(w, "hasShadow", window->hasShadow()));
        // The window's outlet is noted before those of its subviews, so it is bound first. Binding
        // waits until the whole tree stands.
        if (auto outlet = w["outlet"].string()) bindings_.push_back({*outlet, nullptr, window});
        if (!addSubviews(*window->contentView(), w["subviews"])) return nullptr;
        if (!bind()) return nullptr;
        // Views awake first, then the window, then the application if asked for, and the owner
        // last. The owner's awakeFromNib can therefore rely on bound outlets and on views that
        // have already been awakened.
        for (auto& v : built_) v->awakeFromNib();
        window->awakeFromNib();
        // This is the after-load hook that loadWindowInHost suspends.
        if (flag(description, "usesApplication", false)) Application::shared().awakeFromNib();
        if (owner_) owner_->awakeFromNib();
        return window;
    }

    std::string error;

private:
    // One of view and window is set and the other is null. Both go to setOutlet, where the type of
    // the registered slot decides which is looked at, so a view offered to a window slot fails.
    struct Binding {
        std::string outlet;
        std::shared_ptr<View> view;
        std::shared_ptr<Window> window;
    };

    // Keeps the first reason, the one nearest the cause, if several are reported. The nullptr
    // result lets functions that return a shared pointer write "return fail(...)"; those that
    // return bool add ", false" after it.
    std::nullptr_t fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return nullptr;
    }

    // An absent list counts as no subviews, while another type is an error. The list order is the
    // order of the addSubview calls, and one bad entry fails the whole load.
    bool addSubviews(View& parent, const Value& list) {
        if (list.isNone()) return true;
        if (!list.isArray()) return fail("\"subviews\" is no array"), false;
        for (const Value& d : *list.array()) {
            auto view = buildView(d);
            if (!view) return false;
            parent.addSubview(view);
        }
        return true;
    }

    std::shared_ptr<View> buildView(const Value& d) {
        if (!d.isDict()) return fail("a view description is no dictionary");
        std::string cls = d["class"].stringOr("View");
        auto factory = viewClasses().find(cls);
        if (factory == viewClasses().end()) return fail("unknown view class \"" + cls + "\"");
        auto view = factory->second(frameOf(d));
        if (!view) return fail("view class \"" + cls + "\" made nothing");
        built_.push_back(view);
        view->setHidden(flag(d, "hidden", false));
        view->setTag(static_cast<long>(d["tag"].intValue()));
        view->setIdentifier(d["identifier"].stringValue());
        view->setToolTip(d["toolTip"].stringValue());
        if (auto outlet = d["outlet"].string()) bindings_.push_back({*outlet, view, nullptr});
        if (Control* control = view->asControl()) {
            if (!configureControl(*control, d)) return nullptr;
        }
        if (Box* box = view->asBox()) {
            box->setTitle(d["title"].stringValue());
            if (!addSubviews(*box->contentView(), d["subviews"])) return nullptr;
            return view;
        }
        if (TabView* tabs = view->asTabView()) {
            if (!configureTabs(*tabs, d)) return nullptr;
        }
        if (!addSubviews(*view, d["subviews"])) return nullptr;
        return view;
    }

    // Applies the keys shared by controls, then goes down a chain of casts. The first match ends
    // the chain, so the order matters: a class derived from one tested earlier is configured as
    // that earlier class.
    bool configureControl(Control& control, const Value& d) {
        if (auto title = d["title"].string()) control.setTitle(*title);
        control.setEnabled(flag(d, "enabled", true));
        const std::string size = d["controlSize"].stringValue();
        // Other names, "regular" among them, leave the size the control was made with.
        if (size == "small") control.setControlSize(ControlSize::Small);
        if (size == "mini") control.setControlSize(ControlSize::Mini);
        if (auto action = d["action"].string()) {
            // The action is stored with its control, since bind checks later whether the owner
            // answers it. shared_from_this needs a control held by a shared pointer, which the
            // factory's result is.
            actions_.push_back({std::static_pointer_cast<Control>(control.shared_from_this()), *action});
        }
        if (auto button = dynamic_cast<Button*>(&control)) return configureButton(*button, d);
        if (auto popUp = dynamic_cast<PopUpButton*>(&control)) return configurePopUp(*popUp, d);
        if (auto matrix = dynamic_cast<Matrix*>(&control)) return configureMatrix(*matrix, d);
        if (auto field = dynamic_cast<TextField*>(&control)) {
            // The text and placeholder are set even when their keys are absent, whereas the flags
            // below then keep the field's own settings.
            field->setStringValue(d["stringValue"].stringValue());
            field->setPlaceholderString(d["placeholder"].stringValue());
            field->setEditable(flag(d, "editable", field->isEditable()));
            field->setSelectable(flag(d, "selectable", field->isSelectable()));
            field->setBezeled(flag(d, "bezeled", field->isBezeled()));
            field->setBordered(flag(d, "bordered", field->isBordered()));
            field->setDrawsBackground(flag(d, "drawsBackground", field->drawsBackground()));
            return true;
        }
        if (auto slider = dynamic_cast<Slider*>(&control)) {
            // Absent bounds become 0 and 1 here, while the stepper below keeps its own. The value
            // is set last, when range and tick marks are in place.
            slider->setMinValue(d["minValue"].isNone() ? 0 : d["minValue"].doubleValue());
            slider->setMaxValue(d["maxValue"].isNone() ? 1 : d["maxValue"].doubleValue());
            slider->setNumberOfTickMarks(static_cast<long>(d["tickMarks"].intValue()));
            slider->setAllowsTickMarkValuesOnly(flag(d, "tickValuesOnly", false));
            slider->setDoubleValue(d["value"].doubleValue());
            return true;
        }
        if (auto stepper = dynamic_cast<Stepper*>(&control)) {
            if (!d["minValue"].isNone()) stepper->setMinValue(d["minValue"].doubleValue());
            if (!d["maxValue"].isNone()) stepper->setMaxValue(d["maxValue"].doubleValue());
            if (!d["increment"].isNone()) stepper->setIncrement(d["increment"].doubleValue());
            stepper->setValueWraps(flag(d, "valueWraps", stepper->valueWraps()));
            stepper->setDoubleValue(d["value"].doubleValue());
            return true;
        }
        if (auto picker = dynamic_cast<DatePicker*>(&control)) {
            const std::string style = d["style"].stringValue();
            // A style not tested here, such as "textFieldAndStepper", leaves the picker's initial
            // style.
            if (style == "clockAndCalendar") picker->setDatePickerStyle(DatePickerStyle::ClockAndCalendar);
            if (style == "textField") picker->setDatePickerStyle(DatePickerStyle::TextField);
            if (!d["elements"].isNone()) picker->setDatePickerElements(static_cast<unsigned>(d["elements"].intValue()));
            return true;
        }
        if (auto imageView = dynamic_cast<ImageView*>(&control)) {
            if (auto name = d["image"].string()) imageView->setImage(Image::fromBundle(bundle_, *name));
            return true;
        }
        if (auto table = dynamic_cast<TableView*>(&control)) return configureTable(*table, d);
        // A control of another kind, for instance a registered class, is accepted with the common
        // keys alone.
        return true;
    }

    bool configureButton(Button& button, const Value& d) {
        // An unknown type fails the load, unlike an unknown "controlSize", which is ignored.
        if (auto type = d["buttonType"].string()) {
            auto t = buttonTypeNamed(*type);
            if (!t) return fail("unknown button type \"" + *type + "\""), false;
            button.setButtonType(*t);
        }
        if (!d["state"].isNone()) button.setState(static_cast<int>(d["state"].intValue()));
        if (auto key = d["keyEquivalent"].string()) {
            // The two words stand for control characters: "return" becomes a carriage return and
            // "escape" the character 0x1b. Other text, such as "q", is used unchanged.
            button.setKeyEquivalent(*key == "return" ? "\r" : *key == "escape" ? "\x1b" : *key);
        }
        if (!d["bezelStyle"].isNone()) button.setBezelStyle(static_cast<int>(d["bezelStyle"].intValue()));
        button.setBordered(flag(d, "bordered", true));
        return true;
    }

    bool configurePopUp(PopUpButton& popUp, const Value& d) {
        const Value& items = d["items"];
        if (!items.isNone() && !items.isArray()) return fail("\"items\" is no array"), false;
        if (items.isArray()) {
            for (const Value& item : *items.array()) {
                // A plain string is short for an item that has just a title.
                if (auto title = item.string()) {
                    popUp.addItem(std::make_shared<MenuItem>(*title));
                    continue;
                }
                // Tested before the title is read, so a separator's other keys are ignored.
                if (flag(item, "separator", false)) {
                    popUp.addSeparator();
                    continue;
                }
                auto menuItem = std::make_shared<MenuItem>(item["title"].stringValue());
                menuItem->setTag(static_cast<long>(item["tag"].intValue()));
                menuItem->setRepresentedObject(item["representedObject"]);
                popUp.addItem(menuItem);
            }
        }
        // The index refers to the items, so it is applied after they have been added.
        if (!d["selectedIndex"].isNone()) popUp.selectItemAtIndex(static_cast<long>(d["selectedIndex"].intValue()));
        return true;
    }

    // Settles the size, makes the cells, fills them from "cells" and selects last, since both
    // later steps need the cells to exist.
    bool configureMatrix(Matrix& matrix, const Value& d) {
        long rows = static_cast<long>(d["rows"].intValue());
        long columns = d["columns"].isNone() ? 1 : static_cast<long>(d["columns"].intValue());
        const Value& cells = d["cells"];
        // Without "rows" the count follows from the cells: 6 cells in 3 columns give 2 rows. max
        // keeps a column count of 0 from dividing by zero.
        if (cells.isArray() && d["rows"].isNone()) rows = static_cast<long>(cells.array()->size()) / std::max(1L, columns);
        // Dividing avoids the overflow that rows * columns could have with huge numbers from the
        // file. With 3 columns, 4096 / 3 is 1365, so 1365 rows (4095 cells) pass and 1366 (4098
        // cells) fail. With 5000 columns the quotient is 0 and a single row is already too much.
        if (rows > 0 && columns > 0 && rows > kMaxMatrixCells / columns)
            return fail("a matrix of " + std::to_string(rows) + " x " + std::to_string(columns) + " cells is larger than " +
                        std::to_string(kMaxMatrixCells)),
                   false;
        matrix.renewRowsColumns(rows, columns);
        if (cells.isArray()) {
            std::size_t i = 0;
            for (const Value& c : *cells.array()) {
                // Entries beyond the matrix's own cells are ignored; cells without an entry stay
                // as they were made.
                if (i >= matrix.cells().size()) break;
                auto& cell = matrix.cells()[i++];
                cell->setTitle(c["title"].stringValue());
                cell->setTag(static_cast<long>(c["tag"].intValue()));
                cell->setRepresentedObject(c["representedObject"]);
                cell->setEnabled(flag(c, "enabled", true));
            }
        }
        // The format names just a row, so the selection is made in column 0.
        if (!d["selectedRow"].isNone()) matrix.selectCellAtRowColumn(static_cast<long>(d["selectedRow"].intValue()), 0);
        return true;
    }

    // A table without "columns" is valid and keeps the columns it was made with.
    bool configureTable(TableView& table, const Value& d) {
        const Value& columns = d["columns"];
        if (columns.isNone()) return true;
        if (!columns.isArray()) return fail("\"columns\" is no array"), false;
        for (const Value& c : *columns.array()) {
            auto column = std::make_shared<TableColumn>(c["identifier"].stringValue());
            column->setHeaderTitle(c["title"].stringValue());
            // The limits are set before the width, so setWidth meets the column's final limits.
            // Absent keys leave the column's defaults.
            if (!c["minWidth"].isNone()) column->setMinWidth(c["minWidth"].doubleValue());
            if (!c["maxWidth"].isNone()) column->setMaxWidth(c["maxWidth"].doubleValue());
            if (!c["width"].isNone()) column->setWidth(c["width"].doubleValue());
            table.addTableColumn(column);
        }
        return true;
    }

    // Sets the type, then builds the tabs in list order. An unknown type fails the load, but a
    // missing "tabs" list does not.
    bool configureTabs(TabView& tabs, const Value& d) {
        if (auto type = d["tabViewType"].string()) {
            auto t = tabViewTypeNamed(*type);
            if (!t) return fail("unknown tab view type \"" + *type + "\""), false;
            tabs.setTabViewType(*t);
        }
        const Value& list = d["tabs"];
        if (list.isNone()) return true;
        if (!list.isArray()) return fail("\"tabs\" is no array"), false;
        for (const Value& t : *list.array()) {
            auto item = std::make_shared<TabViewItem>(t["identifier"].stringValue());
            item->setLabel(t["label"].stringValue());
            // A tab without a view dictionary is still added, with its label and no view set here.
            if (t["view"].isDict()) {
                // Going through buildView enters the tab's views in built_, bindings_ and
                // actions_, so their outlets, actions and awakening work as elsewhere, including
                // in tabs that are not showing.
                auto view = buildView(t["view"]);
                if (!view) return false;
                item->setView(view);
            }
            tabs.addTabViewItem(item);
        }
        return true;
    }

    // Fills the outlets first, then connects the actions, stopping at the first one the owner
    // refuses. If two objects name the same outlet, the later one stays in the slot.
    bool bind() {
        if (!owner_) return true;
        for (auto& b : bindings_) {
            if (!owner_->setOutlet(b.outlet, b.view, b.window)) {
                return fail("the owner has no outlet \"" + b.outlet + "\" of that type"), false;
            }
        }
        for (auto& [control, action] : actions_) {
            // Checked before target and action are set, so a misspelt action name shows up at load
            // time and not at the first click.
            if (!owner_->respondsToAction(action)) return fail("the owner has no action \"" + action + "\""), false;
            control->setTarget(owner_);
            control->setAction(action);
        }
        return true;
    }

    std::shared_ptr<NibOwner> owner_;
    // Not owned: the bundle must outlive the Builder, which uses it to find images.
    const Bundle* bundle_;
    // Holds the views in the order they were made, which is the order they awake in.
    std::vector<std::shared_ptr<View>> built_;
    std::vector<Binding> bindings_;
    std::vector<std::pair<std::shared_ptr<Control>, std::string>> actions_;
};

}  // namespace

// False covers both an unregistered name and an object of the wrong type; in the second case the
// slot keeps its old content. The stored function refers to the slot itself, so the slot must live
// as long as the owner can be loaded for.
bool NibOwner::setOutlet(const std::string& name, const std::shared_ptr<View>& view,
                         const std::shared_ptr<Window>& window) {
    auto it = outlets_.find(name);
    return it != outlets_.end() && it->second(view, window);
}

// An empty factory is ignored, so an earlier entry survives and buildView does not call an empty
// function. Built-in names can be replaced too: registering "Button" changes later loads.
void WindowDescription::registerViewClass(const std::string& name, ViewFactory factory) {
    if (factory) viewClasses()[name] = std::move(factory);
}

void WindowDescription::registerWindowClass(const std::string& name, WindowFactory factory) {
    if (factory) windowClasses()[name] = std::move(factory);
}

// error is written on failure only, so a caller that reuses the string must clear it after a
// success, as WindowController does with its own reason.
std::shared_ptr<Window> WindowDescription::load(const Value& description, const std::shared_ptr<NibOwner>& owner,
                                                const Bundle* bundle, std::string* error) {
    Builder builder(owner, bundle);
    auto window = builder.build(description);
    if (!window && error) *error = builder.error;
    return window;
}

std::shared_ptr<Window> WindowDescription::loadNamed(const std::string& name, const Bundle* bundle,
                                                     const std::shared_ptr<NibOwner>& owner, std::string* error) {
    // A null bundle is treated like a missing file.
    auto path = bundle ? bundle->pathForResource(name, "plist") : std::nullopt;
    if (!path) {
        if (error) *error = "no window description \"" + name + "\"";
        return nullptr;
    }
    std::string why;
    const std::shared_ptr<const Value> description = PropertyList::readFileShared(*path, &why);
    // Success is judged by the empty reason, not by the pointer. With no error string to fill, the
    // reason goes to the system log instead.
    if (!why.empty()) {
        if (error) *error = why;
        else SystemLog::log(why);
        return nullptr;
    }
    // The local shared pointer keeps the Value alive while load reads it by reference. A null
    // pointer is passed on as an empty Value, for build to judge.
    return load(description ? *description : Value(), owner, bundle, error);
}

}  // namespace halden::ui
