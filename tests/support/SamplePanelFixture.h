// A panel on the built sample bundle for the panel tests: a memory host that holds the
// sample printer's PPD, marks choices and has the host's copies and collate controls, a
// scripted presenter, and fresh shared pane manager and Detailed Settings controller;
// everything shared is put back at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PDE/BundleStuffInPde.h"
#include "PDE/DetailedSettingsWinController.h"
#include "PDE/LocalizedStringInPde.h"
#include "PDE/VoskPDEByCocoa.h"
#include "panes/PanePlugInMgr.h"
#include "platform/MemoryHost.h"
#include "platform/SystemLog.h"
#include "ui/Application.h"
#include "ui/Presenter.h"

namespace halden::testing {

inline const std::string kSampleBundle = HALDEN_BUNDLE;

class SamplePanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousPresenter_ = ui::Application::shared().setPresenter(presenter_);
        PanePlugInMgr::releaseSharedInstance();
        DetailedSettingsWinController::releaseSharedInstance();
        host_ = std::make_shared<MemoryHost>();
        host_->setChoiceMarking(true);
        host_->addHostControls();
        ASSERT_TRUE(host_->openPpdFile(kSampleBundle + "/Contents/Resources/Halden.ppd"));
    }
    void TearDown() override {
        panel_.reset();
        DetailedSettingsWinController::releaseSharedInstance();
        PanePlugInMgr::releaseSharedInstance();
        ui::Application::shared().setPresenter(previousPresenter_);
        SetNSBundleForPrincipalBundle(nullptr);
        SetNSBundleForLocalizedString(nullptr);
    }
    std::shared_ptr<VoskPDEByCocoa> open(std::shared_ptr<PanelOptionMachinery> machinery = nullptr,
                                         const std::string& bundle = kSampleBundle) {
        SystemLog::Capture quiet;
        return VoskPDEByCocoa::createWithCallbackBundle(host_, Bundle::open(bundle), std::move(machinery));
    }
    // Opens the panel, restores and shows it, as the print dialog does.
    void openAndShow(std::shared_ptr<PanelOptionMachinery> machinery = nullptr,
                     const std::string& bundle = kSampleBundle) {
        panel_ = open(std::move(machinery), bundle);
        SystemLog::Capture quiet;
        ASSERT_TRUE(panel_->restoreValuesAndReturnError());
        panel_->willShow();
        ASSERT_TRUE(panel_->isMyPluginPDE());
    }

    std::shared_ptr<ui::ScriptedPresenter> presenter_ = std::make_shared<ui::ScriptedPresenter>();
    std::shared_ptr<ui::Presenter> previousPresenter_;
    std::shared_ptr<MemoryHost> host_;
    std::shared_ptr<VoskPDEByCocoa> panel_;
};

}  // namespace halden::testing
