// DetailedSettingsWinController: the Detailed Settings dialog, from the window description
// "DetailedSettings". It shows every option pane the pane manager loaded, as tabs or as a
// tree beside the pane area (the tree served by DataSource over TabViewItem nodes), runs
// modally, gathers the values of all panes on OK and stays open while they are
// inconsistent. It also completes a print option dictionary from all panes for the save
// path and the favourites comparison (reformatPrintOption).
//
// One controller per process (sharedInstance), bound to the shared pane manager and the
// principal bundle; tests and tools may create their own with createWithManager.
#pragma once

#include <memory>
#include <string>

#include "PDE/TDWindowController.h"
#include "platform/Value.h"
#include "ui/Button.h"
#include "ui/OutlineView.h"
#include "ui/PopUpButton.h"
#include "ui/TabView.h"

namespace halden {

class Bundle;
class DataSource;
class PanePlugInMgr;

class DetailedSettingsWinController : public TDWindowController {
public:
    // Tags of the view style pop-up's items.
    static constexpr long kTabStyle = 1;
    static constexpr long kTreeStyle = 2;
    // The x origin the pane area moves by (and is compared with) between the styles.
    static constexpr double kTreeWidth = 200;

    // The shared controller, created on first use for the shared pane manager and the
    // principal bundle; its window description is loaded at once.
    static std::shared_ptr<DetailedSettingsWinController> sharedInstance();
    // Drops the shared controller, so that the next sharedInstance creates a new one.
    static void releaseSharedInstance();
    // A controller of its own for manager, with its description read from bundle; the
    // window is loaded at once (a description that does not load leaves it unloaded).
    static std::shared_ptr<DetailedSettingsWinController> createWithManager(std::shared_ptr<PanePlugInMgr> manager,
                                                                            std::shared_ptr<Bundle> bundle);
    ~DetailedSettingsWinController() override;

    // Runs the dialog modally until Cancel, or OK with settings that end editing and pass
    // the consistency check. On each OK attempt the gathered values replace printOption's
    // contents (kept even when the user cancels afterwards). Answers 1 for OK, 0 for
    // Cancel (also when the window does not load).
    int showAsModalDialog(Dict& printOption);
    // Completes printOption from all panes: the values of every pane with printOption's
    // own entries put over them.
    void reformatPrintOption(Dict& printOption);

    // Actions of the window's buttons and the view style pop-up.
    void okButton(const std::shared_ptr<ui::Control>& sender);
    void cancelButton(const std::shared_ptr<ui::Control>& sender);
    void clickedRevertToDefault(const std::shared_ptr<ui::Control>& sender);
    void clickedVersionInfo(const std::shared_ptr<ui::Control>& sender);
    void setupViewStylePopupButton(const std::shared_ptr<ui::Control>& sender);

    const std::shared_ptr<PanePlugInMgr>& manager() const { return manager_; }
    const std::shared_ptr<ui::TabView>& tabView() const { return _tabView; }
    const std::shared_ptr<ui::OutlineView>& outlineview() const { return _outlineview; }
    const std::shared_ptr<ui::PopUpButton>& viewStyle() const { return _viewStyle; }
    const std::shared_ptr<DataSource>& dataSource() const { return dataSource_; }
    const std::string& prevSelectedProfileName() const { return _prevSelectedProfileName; }

protected:
    DetailedSettingsWinController(std::shared_ptr<PanePlugInMgr> manager, std::shared_ptr<Bundle> bundle);
    void windowDidLoad() override;
    std::shared_ptr<ui::TextView> windowWillReturnFieldEditorToObject(ui::Window& window,
                                                                      const std::shared_ptr<ui::View>& object) override;

private:
    void setUpPanes();
    // The container of the tree (the outline's enclosing view), or the outline itself.
    std::shared_ptr<ui::View> treeContainer() const;

    std::shared_ptr<PanePlugInMgr> manager_;
    std::shared_ptr<ui::Button> _cancelButton;
    std::shared_ptr<ui::Button> _downloadButton;
    std::shared_ptr<ui::Button> _versionInfoButton;
    std::shared_ptr<ui::Button> _okButton;
    std::shared_ptr<ui::Button> _revertToDefaultButton;
    std::string _prevSelectedProfileName;
    std::shared_ptr<ui::TabView> _tabView;
    std::shared_ptr<ui::OutlineView> _outlineview;
    std::shared_ptr<ui::PopUpButton> _viewStyle;
    std::shared_ptr<DataSource> dataSource_;
};

}  // namespace halden
