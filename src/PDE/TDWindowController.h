// TDWindowController: the base of the bundle's dialog controllers. It loads its window
// description safely inside a host application: while the load runs, the host
// application object's own after-load hook is replaced by one that does nothing, and
// it is put back afterwards, also when the load throws (the exception is then logged
// and swallowed, and the window stays unloaded).
#pragma once

#include <memory>
#include <string>

#include "ui/WindowController.h"

namespace halden {

class Bundle;

class TDWindowController : public ui::WindowController {
public:
    explicit TDWindowController(std::string windowNibName, std::shared_ptr<Bundle> bundle = nullptr)
        : ui::WindowController(std::move(windowNibName), std::move(bundle)) {}

protected:
    void loadWindow() override;
};

}  // namespace halden
