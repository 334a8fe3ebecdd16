// Window descriptions of any shape: the bytes are read as a description file and loaded
// for an owner with the outlets and actions of the panel's dialogs, and once more without
// an owner; a window that loads is rendered as a tree and its controls' actions are sent.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/TabView.h"
#include "ui/TextField.h"
#include "ui/WindowDescription.h"

namespace {

using namespace halden::ui;

// Owner that a description can be loaded against: it registers outlets of several control types
// and four actions by name. The entry point parses the input into a property list, loads a window
// for a new owner, renders it and sends the actions of its controls. The same description is then
// loaded without an owner and only rendered.
class Owner : public NibOwner {
public:
    Owner() {
        registerOutlet("window", window);
        registerOutlet("radio", radio);
        registerOutlet("caption", caption);
        registerOutlet("field", field);
        registerOutlet("versionField", version);
        registerOutlet("copyrightField", copyright);
        registerOutlet("backgroundImage", image);
        registerOutlet("button", button);
        registerOutlet("popup", popup);
        registerOutlet("tabs", tabs);
        registerOutlet("view", view);
        // The handlers do nothing, so sending an action exercises the lookup by name and the call
        // alone.
        for (const char* action : {"selectRatio:", "sheetOk:", "sheetCancel:", "changed:"})
            registerAction(action, [](const std::shared_ptr<Control>&) {});
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<Matrix> radio;
    std::shared_ptr<TextField> caption, field, version, copyright;
    std::shared_ptr<ImageView> image;
    std::shared_ptr<Button> button;
    std::shared_ptr<PopUpButton> popup;
    std::shared_ptr<TabView> tabs;
    std::shared_ptr<View> view;
};

// Visits the view before its subviews, and goes on below views that are not controls. The
// recursion is as deep as the views are nested.
void sendActions(const std::shared_ptr<View>& view, Owner& owner) {
    if (auto control = std::dynamic_pointer_cast<Control>(view)) {
        if (!control->action().empty()) (void)owner.performAction(control->action(), control);
    }
    for (const auto& child : view->subviews()) sendActions(child, owner);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    halden::fuzz::silenceSystemLog();
    // Opened on the first input and kept for all later ones.
    static auto bundle = halden::Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin");
    halden::Value description = halden::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // A new owner for each input, so no outlet carries over from an earlier window.
    auto owner = std::make_shared<Owner>();
    std::string error;
    if (auto window = WindowDescription::load(description, owner, bundle.get(), &error)) {
        (void)window->dumpTree();
        // A loaded window may have no content view, and then there is nothing to walk.
        if (window->contentView()) sendActions(window->contentView(), *owner);
    }
    // No actions are sent this time, since sending them takes an owner.
    if (auto window = WindowDescription::load(description, nullptr, bundle.get(), &error)) (void)window->dumpTree();
    return 0;
}
