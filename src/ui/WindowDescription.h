// Window descriptions: the interface files of dialogs ("About", "JobName", ...), kept as
// property lists in a bundle's resources (name.plist), and the loader that builds their
// window and view tree and binds them to an owner.
//
//   NibOwner           - the object a description is loaded for: outlets (named slots
//                        the loader fills with views or the window) and actions (from
//                        ActionTarget); awakeFromNib runs once the tree is bound;
//   WindowDescription  - the loader and the table of view and window classes by name.
//
// Format (a dictionary):
//   "usesApplication"  boolean: the file refers to the application object, whose
//                      after-load hook then runs after the load (Application::awakeFromNib)
//   "window"           the window: "class" ("Window", "Panel" or a registered class),
//                      "title", "frame" [x, y, w, h], "styleMask", "level", "hasShadow",
//                      "outlet", "subviews" (the content view's subviews)
// Every view: "class" (a layer class below or a registered one), "frame" [x, y, w, h],
// "title", "tag", "identifier", "toolTip", "action", "outlet", "hidden", "enabled",
// "controlSize" ("regular", "small", "mini"), "subviews"; and by class:
//   Button       "buttonType" ("push", "checkBox", "radio", "toggle"), "state",
//                "keyEquivalent" ("return", "escape" or the characters), "bezelStyle",
//                "bordered"
//   PopUpButton  "items" (titles, or {"title", "tag", "representedObject", "separator"}),
//                "selectedIndex"
//   Matrix       "rows", "columns", "cells" ({"title", "tag", "representedObject",
//                "enabled"}, row by row), "selectedRow"
//   TextField, SecureTextField  "stringValue", "placeholder", "editable", "selectable",
//                "bezeled", "bordered", "drawsBackground"
//   Slider       "minValue", "maxValue", "value", "tickMarks", "tickValuesOnly"
//   Stepper      "minValue", "maxValue", "increment", "value", "valueWraps"
//   DatePicker   "style" ("textFieldAndStepper", "clockAndCalendar", "textField"), "elements"
//   ImageView    "image" (a png resource of the bundle)
//   Box          "title"; its "subviews" go into its content view
//   TabView      "tabs" ({"identifier", "label", "view"}), "tabViewType" (as describe() names it)
//   TableView, OutlineView  "columns" ({"identifier", "title", "width", "minWidth", "maxWidth"})
//
// A description that is not a dictionary, names an unknown class, or names an outlet the
// owner lacks (or of another type), or an action the owner does not answer, or asks for a
// matrix of more than 4096 cells, does not load: the loader answers null and the reason.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/Value.h"
#include "ui/Control.h"
#include "ui/Geometry.h"
#include "ui/Window.h"

namespace halden {
class Bundle;
}

namespace halden::ui {

class NibOwner : public ActionTarget {
public:
    // Registers an outlet: the loader stores the described object of that name in slot
    // when it is a T (a view class or a window class).
    template <class T>
    void registerOutlet(const std::string& name, std::shared_ptr<T>& slot) {
        outlets_[name] = [&slot](const std::shared_ptr<View>& view, const std::shared_ptr<Window>& window) {
            std::shared_ptr<T> typed;
            if constexpr (std::is_base_of_v<Window, T>) {
                typed = std::dynamic_pointer_cast<T>(window);
            } else {
                typed = std::dynamic_pointer_cast<T>(view);
            }
            if (!typed) return false;
            slot = std::move(typed);
            return true;
        };
    }
    bool hasOutlet(const std::string& name) const { return outlets_.count(name) != 0; }
    // Fills the named outlet; false when there is none or the object has another type.
    bool setOutlet(const std::string& name, const std::shared_ptr<View>& view, const std::shared_ptr<Window>& window);
    // Runs after every outlet and action of a loaded description is bound.
    virtual void awakeFromNib() {}

private:
    std::map<std::string, std::function<bool(const std::shared_ptr<View>&, const std::shared_ptr<Window>&)>> outlets_;
};

class WindowDescription {
public:
    using ViewFactory = std::function<std::shared_ptr<View>(const Rect& frame)>;
    using WindowFactory = std::function<std::shared_ptr<Window>(const Rect& frame, unsigned styleMask)>;

    // Registers (or replaces) a class that descriptions may name.
    static void registerViewClass(const std::string& name, ViewFactory factory);
    static void registerWindowClass(const std::string& name, WindowFactory factory);

    // Builds the window of a description for owner (may be null: nothing is bound;
    // outlets and actions are then ignored). Images come from bundle. Null and the
    // reason in error when it does not load.
    static std::shared_ptr<Window> load(const Value& description, const std::shared_ptr<NibOwner>& owner,
                                        const Bundle* bundle, std::string* error = nullptr);
    // Reads the description name.plist from the bundle's resources and loads it.
    static std::shared_ptr<Window> loadNamed(const std::string& name, const Bundle* bundle,
                                             const std::shared_ptr<NibOwner>& owner, std::string* error = nullptr);
};

}  // namespace halden::ui
