// PrintWindow: the print dialog around the panel, as a window of the widget layer: the
// printer's name on top, the favourites row below it, the panel's main pane (sized by its
// window description) in the middle, Cancel and Print at the bottom.
//
// The favourites row is the dialog's own, as a print dialog offers presets: the panel
// hides its favourites row when shown. The row's pop-up shows the panel's favourites
// pop-up (its items and selection, brought up to date on every update of the window);
// choosing an entry, Save... and Favorites... send the panel's own actions of its pop-up
// and buttons, so every rule of favourites stays the panel's.
//
// Print saves the panel into the job; on a host with a CUPS queue it then submits the
// document to the queue (a setting that cannot travel, or a job the scheduler refuses,
// is told in an alert and the dialog stays open), on a host without one it shows the
// job's settings. Cancel leaves the job as it was. Either ends the dialog through
// finished(printed).
//
// The window's own texts follow the user's language (English or Japanese).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Control.h"
#include "ui/Window.h"

namespace halden {
class CupsHost;
class VoskPDEByCocoa;
namespace ui {
class Button;
class PopUpButton;
class TextField;
}
}  // namespace halden

namespace halden::gui {

class PrintWindow : public ui::ActionTarget,
                    public ui::WindowDelegate,
                    public std::enable_shared_from_this<PrintWindow> {
public:
    // What Print submits on a host with a queue: the file, its title and MIME type ("":
    // the scheduler types it).
    struct Document {
        std::string path;
        std::string title;
        std::string format;
    };

    // The window for panel (shown and restored by the caller) on host, naming printer.
    static std::shared_ptr<PrintWindow> create(std::shared_ptr<VoskPDEByCocoa> panel, std::shared_ptr<CupsHost> host,
                                               const std::string& printer, Document document = {});

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::shared_ptr<ui::Button>& printButton() const { return print_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancel_; }
    const std::shared_ptr<ui::PopUpButton>& favoritesPopUp() const { return favorites_; }
    const std::shared_ptr<ui::Button>& saveFavoriteButton() const { return saveFavorite_; }
    const std::shared_ptr<ui::Button>& browseFavoritesButton() const { return browseFavorites_; }
    // Called once the dialog ends: true after Print, false after Cancel.
    void setFinished(std::function<void(bool printed)> finished) { finished_ = std::move(finished); }
    // The job as the lp command line, once Print has saved it on a host without a queue
    // ("" before).
    const std::string& printedJob() const { return printedJob_; }
    // The scheduler's id of the job Print submitted (0 before).
    int jobId() const { return jobId_; }

    // The button actions.
    void print();
    void cancel();

    // Brings the favourites row in step with the panel's favourites pop-up and buttons.
    void windowDidUpdate(ui::Window& window) override;

private:
    PrintWindow(std::shared_ptr<VoskPDEByCocoa> panel, std::shared_ptr<CupsHost> host, Document document);
    bool submit();
    void build(const std::string& printer);
    void finish(bool printed);
    void buildFavoritesRow(double top, double width);
    void refreshFavorites();

    std::shared_ptr<VoskPDEByCocoa> panel_;
    std::shared_ptr<CupsHost> host_;
    Document document_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::Button> print_;
    std::shared_ptr<ui::Button> cancel_;
    std::shared_ptr<ui::TextField> favoritesLabel_;
    std::shared_ptr<ui::PopUpButton> favorites_;
    std::shared_ptr<ui::Button> saveFavorite_;
    std::shared_ptr<ui::Button> browseFavorites_;
    std::function<void(bool)> finished_;
    std::string printedJob_;
    int jobId_ = 0;
};

}  // namespace halden::gui
