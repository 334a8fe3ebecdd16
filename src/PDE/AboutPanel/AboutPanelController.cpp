/*
 * Fills and runs the modal about window. Loading the window triggers windowDidLoad(), which copies
 * values from the bundle description into the outlets registered by the constructor. run() then
 * blocks until something stops the modal run and passes that code back. An outlet missing from the
 * window description is skipped.
 */
#include "PDE/AboutPanel/AboutPanelController.h"

#include "platform/Bundle.h"
#include "platform/SystemLog.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Window.h"

namespace halden {

namespace {

// The image resource named name: "About.png" names the whole file, "About" a png.
std::shared_ptr<ui::Image> imageNamed(const Bundle* bundle, const std::string& name) {
    if (!bundle || name.empty()) return nullptr;
    auto dot = name.find_last_of('.');
    // A leading dot does not count as an extension: ".About" is looked up whole as a png, while
    // "About.v2.png" splits at its last dot into "About.v2" and "png".
    if (dot == std::string::npos || dot == 0) return ui::Image::fromBundle(bundle, name, "png");
    auto path = bundle->pathForResource(name.substr(0, dot), name.substr(dot + 1));
    return path ? ui::Image::fromFile(*path) : nullptr;
}

}  // namespace

AboutPanelController::AboutPanelController(std::shared_ptr<Bundle> bundle)
    : TDWindowController("About", std::move(bundle)) {
    registerOutlet("versionField", versionField_);
    registerOutlet("copyrightField", copyrightField_);
    registerOutlet("backgroundImage", backgroundImage_);
}

long AboutPanelController::runModal(std::shared_ptr<Bundle> bundle) {
    // The local pointer keeps the controller, and with it the outlets, alive until the modal run
    // has returned.
    auto controller = std::make_shared<AboutPanelController>(std::move(bundle));
    return controller->run();
}

long AboutPanelController::run() {
    auto w = window();
    if (!w) return ui::kModalResponseAbort;
    w->center();
    w->makeFirstResponder(nullptr);
    long code = ui::Application::shared().runModalForWindow(w);
    // The code is already stored, so nothing that closing the window sets off can change the
    // answer.
    w->endEditingFor();
    w->close();
    return code;
}

void AboutPanelController::windowDidLoad() {
    // The panel's own description: inside a print dialog the main bundle is the printing
    // application, whose version is not ours.
    auto info = bundle() ? bundle() : Bundle::mainBundle();
    if (!info) return;
    const Dict& d = info->infoDictionary();
    if (backgroundImage_) {
        if (auto name = d.getString("QVAboutImage")) {
            if (auto image = imageNamed(info.get(), *name)) backgroundImage_->setImage(image);
        }
    }
    if (versionField_) {
        // Values "2.1", "7" and "305" give "2.1.7 (305)"; with all three missing the punctuation
        // remains, as ". ()".
        versionField_->setStringValue(d.getString("CFBundleShortVersionString").value_or("") + "." +
                                      d.getString("QVBuildVersion").value_or("") + " (" +
                                      d.getString("CFBundleVersion").value_or("") + ")");
    }
    if (copyrightField_) copyrightField_->setStringValue(d.getString("NSHumanReadableCopyright").value_or(""));
}

}  // namespace halden
