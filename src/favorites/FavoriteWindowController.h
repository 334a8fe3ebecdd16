// FavoriteWindowController: the Favourites dialog, from the window description "Favorite".
// It lists the current settings, the default settings and every favourite file, shows
// the settings of the selected row in a summary tree, and lets the user rename a
// favourite, change its comment, delete it, import a favourite file from elsewhere and
// export one. Renames, comments, deletions and imports stay in memory until OK; the
// finish then applies them to the files (deleted ones go to the Trash). A step of the
// finish that fails leaves that favourite's file as it was, and every failure is told in
// one alert naming each favourite and the reason.
//
// One controller per process (sharedInstance), bound to the shared pane manager and the
// principal bundle; tests and tools may create their own with createWithManager.
// ShowFavoriteModalDialog runs the shared one for callers outside the class.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "favorites/FavoriteDialogController.h"
#include "favorites/FavoriteItem.h"
#include "platform/Value.h"
#include "ui/Button.h"
#include "ui/OutlineView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace halden {

class PanePlugInMgr;
class PrintOptionTreeDataSource;

namespace ui {
class Image;
}

class FavoriteWindowController : public FavoriteDialogController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    // The rows before the first favourite (current settings, default settings).
    static constexpr long kFixedRowCount = 2;

    // A step of the finish that failed: the favourite's name and why.
    struct Failure {
        std::string name;
        std::string reason;
    };

    static std::shared_ptr<FavoriteWindowController> sharedInstance();
    static void releaseSharedInstance();
    // A controller of its own for manager (its defaults and panes), described by bundle;
    // the window is loaded at once.
    static std::shared_ptr<FavoriteWindowController> createWithManager(std::shared_ptr<PanePlugInMgr> manager,
                                                                       std::shared_ptr<Bundle> bundle);
    ~FavoriteWindowController() override;

    // Builds the rows from the favourite folders, keeps a copy of profilePath, takes the
    // current settings (the defaults overlaid with printOption, or the values of all
    // panes without one), runs the dialog modally and finishes with its code: 1 OK, 0
    // Cancel (also when the window does not load).
    int showAsModalDialogPrintOption(const std::optional<std::string>& profilePath,
                                     const std::optional<Dict>& printOption);
    // The same as a sheet on parent; didEnd is called with the controller after an OK.
    void showSheetProfilePathDidEndSelector(const std::shared_ptr<ui::Window>& parent,
                                            const std::optional<std::string>& profilePath,
                                            std::function<void(FavoriteWindowController&)> didEnd);

    // Button actions.
    void deleteFavorite(const std::shared_ptr<ui::Control>& sender);
    void importFavorite(const std::shared_ptr<ui::Control>& sender);
    void exportFavorite(const std::shared_ptr<ui::Control>& sender);
    void ok(const std::shared_ptr<ui::Control>& sender);
    void cancel(const std::shared_ptr<ui::Control>& sender);
    // The name field's action, sent when its editing ends with Return or Enter.
    void nameEditingEnded(const std::shared_ptr<ui::Control>& sender);

    // Whether the selected row is valid: rows 0 and 1 always are; a favourite row takes
    // the name field's text when it passes the name check and the same-name check, then
    // the comment field's text when it passes the comment check. A refusal is shown in
    // an alert sheet and the focus goes to the offending field.
    bool isValidSelectedItem();
    // The same-name message for name (nullopt: no conflict). Without path any other row
    // of that name conflicts; with one, only a row whose path is the file the rename
    // would produce (name.pfj in path's folder) and that exists.
    std::optional<std::string> checkSameNamePath(const std::string& name, const std::optional<std::string>& path) const;

    // Table data source and delegate.
    long numberOfRowsInTableView(ui::TableView& tableView) override;
    Value objectValueForTableColumnRow(ui::TableView& tableView, ui::TableColumn* column, long row) override;
    // A change caused by a left mouse press leaves the row only when it is valid.
    bool selectionShouldChangeInTableView(ui::TableView& tableView) override;
    void tableViewSelectionDidChange(ui::TableView& tableView) override;
    // The image of a row's cells: the classic icon for a favourite outside the home
    // folder, else the normal document icon.
    std::shared_ptr<ui::Image> imageForRow(long row) const;

    // The option dictionary the tree shows for a row: the defaults overlaid with the
    // favourite's options (in internal form), the defaults, or the current settings.
    Dict printOptionForRow(long row) const;

    const std::vector<FavoriteItem>& favoriteItemArray() const { return _favoriteItemArray; }
    const std::vector<FavoriteItem>& removedItemArray() const { return _removedItemArray; }
    // What the last finish could not do (empty after a clean one or a Cancel).
    const std::vector<Failure>& lastFailures() const { return lastFailures_; }
    const std::shared_ptr<ui::TableView>& favoriteListView() const { return _favoriteListView; }
    const std::shared_ptr<ui::OutlineView>& treeView() const { return _treeView; }
    const std::shared_ptr<ui::TextField>& nameField() const { return _nameField; }
    const std::shared_ptr<ui::TextField>& commentField() const { return _commentField; }
    const std::shared_ptr<PrintOptionTreeDataSource>& dataSource() const { return _dataSource; }

protected:
    FavoriteWindowController(std::shared_ptr<PanePlugInMgr> manager, std::shared_ptr<Bundle> bundle);
    void windowDidLoad() override;

private:
    // The controller as sheet and panel completions hold it.
    std::weak_ptr<FavoriteWindowController> weakSelf();
    void prepare(const std::optional<std::string>& profilePath, const std::optional<Dict>& printOption);
    void buildItems();
    void sortItems();
    void selectRow(long row);
    long selectedRow() const;
    FavoriteItem* selectedItem();
    void finish(long code);
    void finishFiles();
    void tellFailures();
    // Adds the favourite file at path as a row; the message that refuses it, or nullopt.
    std::optional<std::string> importPath(const std::string& path);
    void exportToPath(const FavoriteItem& item, const std::string& path);
    // An alert sheet shown on a later turn in the modal-panel mode, once an open or save
    // panel shown as a sheet has gone.
    void alertOnceThePanelHasGone(const std::string& message, const std::string& informative);

    std::shared_ptr<PanePlugInMgr> manager_;
    std::vector<FavoriteItem> _favoriteItemArray;
    std::vector<FavoriteItem> _removedItemArray;
    std::optional<std::string> _profilePath;
    std::optional<Dict> _currentPrintOption;
    std::shared_ptr<PrintOptionTreeDataSource> _dataSource;
    bool _isOccurEnterOrReturnKeyEventOnNameEditField = false;
    std::shared_ptr<ui::Image> _normalItemIcon;
    std::shared_ptr<ui::Image> _classicIcon;
    std::function<void(FavoriteWindowController&)> _didEndSelector;
    std::vector<Failure> lastFailures_;

    std::shared_ptr<ui::TableView> _favoriteListView;
    std::shared_ptr<ui::OutlineView> _treeView;
    std::shared_ptr<ui::TextField> _favoriteListCaption;
    std::shared_ptr<ui::TextField> _treeCaption;
    std::shared_ptr<ui::TextField> _nameCaption;
    std::shared_ptr<ui::TextField> _nameField;
    std::shared_ptr<ui::TextField> _commentCaption;
    std::shared_ptr<ui::TextField> _commentField;
    std::shared_ptr<ui::Button> _deleteButton;
    std::shared_ptr<ui::Button> _importButton;
    std::shared_ptr<ui::Button> _exportButton;
    std::shared_ptr<ui::Button> _cancelButton;
    std::shared_ptr<ui::Button> _okButton;
};

// Runs the shared dialog for the profile path and the print option dictionary; true on OK.
bool ShowFavoriteModalDialog(const std::optional<std::string>& profilePath, const std::optional<Dict>& printOption);

}  // namespace halden
