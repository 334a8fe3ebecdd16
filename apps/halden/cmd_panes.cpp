// halden panes list [--bundle DIR]
//
// Loads the panel bundle DIR (default: the one the help names) through its
// entry point as a print dialog would: its principal object gives the panel for the
// general print dialog, whose start-up has the shared pane manager load the option panes.
// Prints every registered pane as
//   [{"name", "base", "role" (null when none), "title", "keywords"}, ...]
// where keywords are the main keywords of the pane's declarative controls, in order.
// The system log's lines (load failures of panes) reach stderr only with halden's
// --verbose.
// Exits 1 when DIR is no panel bundle.
#include <unistd.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "Commands.h"
#include "PDE/VoskPDEByCocoa.h"
#include "PDE/VoskPDEPlugIn.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/MemoryHost.h"

namespace {

using namespace halden;
using halden::cli::exitAfter;
using halden::cli::fail;
using json = nlohmann::ordered_json;

int listPanes(const std::string& bundlePath) {
    auto bundle = halden::cli::openBundle(bundlePath);
    auto plugIn = std::dynamic_pointer_cast<VoskPDEPlugIn>(bundle->createPrincipalObject());
    if (!plugIn) fail(halden::cli::shown(bundlePath), std::string("not a panel bundle (") + describe(bundle->load()) + ")");
    plugIn->initWithBundle(bundle);
    std::optional<std::vector<std::shared_ptr<VoskPDEByCocoa>>> panels;
    {
        halden::cli::OutputToSystemLog redirect(STDOUT_FILENO);
        panels = plugIn->PDEPanelsForTypeWithHostInfo(kGeneralPrintDialogPanelType, std::make_shared<MemoryHost>());
    }
    if (!panels || panels->empty()) fail(halden::cli::shown(bundlePath), "the bundle gives no panel");

    auto mgr = PanePlugInMgr::sharedInstance();
    json out = json::array();
    for (const auto& [name, entry] : mgr->plugInTable()) {
        auto [base, role] = PanePlugInMgr::_separateBundleNameRoleName(name);
        std::shared_ptr<PanePlugInInterface> controller;
        {
            halden::cli::OutputToSystemLog redirect(STDOUT_FILENO);
            controller = mgr->paneControllerOfBundleName(name);  // builds the view
        }
        json keywords = json::array();
        for (const auto& control : controller->getListTeskUI()) {
            if (control && !control->mainKeyword().empty()) keywords.push_back(control->mainKeyword());
        }
        out.push_back({{"name", name},
                       {"base", base},
                       {"role", role ? json(*role) : json(nullptr)},
                       {"title", controller->panelName()},
                       {"keywords", keywords}});
    }
    std::cout << out.dump(2) << "\n";
    return std::cout.flush() ? 0 : 1;
}

halden::cli::Registrar panesCommand("panes", [](CLI::App& app) {
    auto* group = halden::cli::commandGroup(app, "panes", "Option panes of the panel bundle");
    auto* list = group->add_subcommand("list", "List the option panes the panel bundle loads");
    static std::string bundlePath;
    halden::cli::addBundleOption(list, bundlePath, "the panel bundle");
    list->callback([] { exitAfter(listPanes(bundlePath)); });
});

}  // namespace
