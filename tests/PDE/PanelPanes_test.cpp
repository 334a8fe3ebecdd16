// The panel's start-up with the pane manager behind it, on the test panel bundle: the
// panes load, the panel becomes their source of device data, and the lists come from
// the job's PPD through sendCommand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PDE/DeviceDataWriter.h"
#include "PDE/VoskPDEByCocoa.h"
#include "panes/PanePlugInMgr.h"
#include "platform/CupsHost.h"
#include "platform/FileSystem.h"
#include "platform/MemoryHost.h"
#include "platform/PrincipalBundle.h"
#include "platform/SystemLog.h"
#include "support/ScratchDir.h"

using namespace halden;
namespace fs = std::filesystem;

TEST(PanelPanes, StartUpLoadsThePanesAndServesListsFromTheJobsPpd) {
    const std::string plugin = std::string(HALDEN_TEST_BUNDLES) + "/Panes.plugin";
    const test::ScratchDir folder("halden-panel-panes");
    const fs::path ppd = folder / "Panes.ppd";
    auto text = FileSystem::readFile(plugin + "/Contents/Resources/Panes.ppd");
    ASSERT_TRUE(text);
    const std::string feeders = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><array><string>1</string></array></array></plist>)";
    std::string error;
    auto withList = DeviceData::putList(*text, "FeederInfoList", feeders, &error);
    ASSERT_TRUE(withList) << error;
    std::ofstream(ppd) << *withList;

    auto host = std::make_shared<MemoryHost>();
    host->setChoiceMarking(true);
    ASSERT_TRUE(host->openPpdFile(ppd.string()));
    PanePlugInMgr::releaseSharedInstance();
    std::shared_ptr<VoskPDEByCocoa> panel;
    {
        SystemLog::Capture quiet;
        panel = VoskPDEByCocoa::createWithCallbackBundle(host, Bundle::open(plugin));
    }
    auto mgr = PanePlugInMgr::sharedInstance();
    EXPECT_TRUE(mgr->plugInTable().count("Multi+Color"));
    EXPECT_EQ(mgr->getFeederInfoList(), Value(Array{Value(Array{Value("1")})}));
    EXPECT_TRUE(mgr->getStackerInfoList().isNone());
    // The defaults are the registered controls' values (none are built yet) and the
    // bridge's PPD question goes to the manager's PPD copy.
    EXPECT_EQ(panel->defaultPrintOption(), mgr->defaultSettings());
    EXPECT_TRUE(panel->optionMachinery()->isExistsInPpdOptionKeyword("ColorMode", "Gray"));

    panel.reset();
    EXPECT_TRUE(mgr->getFeederInfoList().isNone());  // the panel is not owned
    PanePlugInMgr::releaseSharedInstance();
    SetNSBundleForPrincipalBundle(nullptr);
    SetNSBundleForLocalizedString(nullptr);
}

// The job's PPD answers the bridge's PPD questions for the plug-in's PPD only when both
// were parsed from the same bytes: a job PPD without the Gray choice leaves the question
// to the plug-in's own PPD.
TEST(PanelPanes, TheJobsPpdStandsInForThePlugInsOnlyWithTheSameBytes) {
    const std::string plugin = std::string(HALDEN_TEST_BUNDLES) + "/Panes.plugin";
    const test::ScratchDir folder("halden-panel-standin");
    auto text = FileSystem::readFile(plugin + "/Contents/Resources/Panes.ppd");
    ASSERT_TRUE(text);
    std::string withoutGray = *text;
    const std::string gray = "*ColorMode Gray/Greyscale: \"\"\n";
    const auto at = withoutGray.find(gray);
    ASSERT_NE(at, std::string::npos);
    withoutGray.erase(at, gray.size());
    struct Case {
        const char* name;
        std::string ppd;
    } cases[] = {{"same bytes", *text}, {"other bytes", withoutGray}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path ppd = folder / (std::string(c.name) + ".ppd");
        std::ofstream(ppd) << c.ppd;
        std::string why;
        std::shared_ptr<CupsHost> host = CupsHost::openPpdFile(ppd.string(), why);
        ASSERT_TRUE(host) << why;
        ASSERT_TRUE(host->ppdFileBytes());
        PanePlugInMgr::releaseSharedInstance();
        std::shared_ptr<VoskPDEByCocoa> panel;
        {
            SystemLog::Capture quiet;
            panel = VoskPDEByCocoa::createWithCallbackBundle(host, Bundle::open(plugin));
        }
        EXPECT_TRUE(panel->optionMachinery()->isExistsInPpdOptionKeyword("ColorMode", "Gray"));
        EXPECT_TRUE(panel->optionMachinery()->isExistsInPpdOptionKeyword("ColorMode", std::nullopt));
        EXPECT_FALSE(panel->optionMachinery()->isExistsInPpdOptionKeyword("ColorMode", "Sepia"));
        EXPECT_FALSE(panel->optionMachinery()->isExistsInPpdOptionKeyword("NoSuchOption", std::nullopt));
        panel.reset();
        PanePlugInMgr::releaseSharedInstance();
    }
    SetNSBundleForPrincipalBundle(nullptr);
    SetNSBundleForLocalizedString(nullptr);
}
