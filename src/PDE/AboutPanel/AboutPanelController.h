// AboutPanelController: the modal about panel, from the window description "About"
// (outlets versionField, copyrightField, backgroundImage). When the window loads, the
// background shows the image named by the bundle description's QVAboutImage (when
// present), the version field "%@.%@ (%@)" filled with CFBundleShortVersionString,
// QVBuildVersion and CFBundleVersion (a missing value shows as ""), and the copyright
// field NSHumanReadableCopyright. The description values come from the bundle that
// holds the window description (the panel's own), not from the host application's.
#pragma once

#include <memory>

#include "PDE/TDWindowController.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"

namespace halden {

class Bundle;

class AboutPanelController : public TDWindowController {
public:
    // bundle: where the "About" description is found (null: the main bundle).
    explicit AboutPanelController(std::shared_ptr<Bundle> bundle = nullptr);

    // Creates a controller and runs it; answers the modal code.
    static long runModal(std::shared_ptr<Bundle> bundle = nullptr);
    // Centres the window, clears its first responder, runs it modally, ends editing and
    // closes it; answers the modal code (kModalResponseAbort when the window does not load).
    long run();

    const std::shared_ptr<ui::TextField>& versionField() const { return versionField_; }
    const std::shared_ptr<ui::TextField>& copyrightField() const { return copyrightField_; }
    const std::shared_ptr<ui::ImageView>& backgroundImage() const { return backgroundImage_; }

protected:
    void windowDidLoad() override;

private:
    std::shared_ptr<ui::TextField> versionField_;
    std::shared_ptr<ui::TextField> copyrightField_;
    std::shared_ptr<ui::ImageView> backgroundImage_;
};

}  // namespace halden
