// halden-gui [FILE] [--ppd PPD | --printer QUEUE] [--title TITLE] [--format MIME] [--bundle DIR]
//            [--show detailed|tray|favorites|jobname] [--screenshot OUT.png] [--verbose]
//
// The desktop front end: a print window hosting the panel's main pane, on a host holding
// the PPD (default: the bundle's sample printer) or the CUPS queue QUEUE's PPD and device
// URI, rendered with Qt. The main pane's buttons open Detailed Settings, the tray and job
// name dialogs, the window's favourites row chooses, saves and manages favourites; --show
// opens one of those dialogs at start.
// Print stores the settings in the job. With --printer it prints the document FILE on the
// queue as `halden print` does (TITLE default: the file's name; MIME default: the
// scheduler types the file) and writes on stdout
//   {"printed": true, "job": the scheduler's job id, "printer": QUEUE}
// without it, it writes the job as options of lp:
//   {"printed": true, "lp": "lp -o ..."}
// Cancel writes {"printed": false}.
//
// --screenshot renders offscreen (QT_QPA_PLATFORM=offscreen unless the environment names a
// platform), writes a PNG of the print window, or of the dialog --show opened, and ends.
//
// Exit 1 for a bundle, PPD, queue or FILE that cannot be used, no display to show the
// window on (without --screenshot), or a picture that cannot be written; exit 2 for a
// malformed argument, and for --printer without FILE (unless --screenshot). Messages are
// one line "halden-gui: WHAT: WHY" on stderr; the system log's lines reach stderr only
// with --verbose.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTimer>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "PDE/VoskPDEByCocoa.h"
#include "PanelHost.h"
#include "PrintWindow.h"
#include "platform/CupsHost.h"
#include "platform/SystemLog.h"
#include "qt/QtPresenter.h"
#include "qt/WindowWidget.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace {

using namespace halden;

[[noreturn]] void fail(const std::string& what, const std::string& why, int code = 1) {
    std::fprintf(stderr, "halden-gui: %s: %s\n", what.c_str(), why.c_str());
    std::exit(code);
}

struct Options {
    std::string file;
    std::string title;
    std::string format;
    std::string ppd;
    std::string printer;
    std::string bundle;
    std::string show;
    std::string screenshot;
};

// The printer's name: the queue, else the name the PPD gives it.
std::string printerName(CupsHost& host, const std::string& ppdPath) {
    if (!host.queue().empty()) return host.queue();
    const ppd_file_t* ppd = host.ppdFile();
    if (ppd && ppd->nickname) return ppd->nickname;
    if (ppd && ppd->modelname) return ppd->modelname;
    return ppdPath;
}

// The button (of the main pane, or the window's Favorites...) that opens the dialog --show
// names.
std::shared_ptr<ui::Button> buttonToShow(const VoskPDEByCocoa& panel, const gui::PrintWindow& window,
                                         const std::string& show) {
    if (show == "detailed") return panel.showDetailedSettingsButton();
    if (show == "tray") return panel.automaticPaperTraySelectionButton();
    if (show == "favorites") return window.browseFavoritesButton();
    if (show == "jobname") return panel.jobNameButton();
    return nullptr;
}

void writePicture(QWidget& widget, const std::string& path) {
    if (!widget.grab().save(QString::fromStdString(path), "PNG")) {
        fail(apphost::shown(path), "the picture cannot be written");
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.bundle = apphost::defaultBundlePath();
    CLI::App cli{"Halden Controller: the print dialog with the panel, on the desktop"};
    cli.add_option("FILE", o.file, "the document Print prints on the --printer queue");
    auto* ppd = cli.add_option("--ppd", o.ppd, "the printer's PPD (default: the bundle's sample printer)");
    cli.add_option("--printer", o.printer, "a CUPS queue whose PPD and jobs to use")->excludes(ppd);
    cli.add_option("--title", o.title, "the job's title (default: the file's name)");
    cli.add_option("--format", o.format, "the document's MIME type (default: the print server types the file)");
    cli.add_option("--bundle", o.bundle, "the panel bundle (default: " + o.bundle + ")");
    cli.add_option("--show", o.show, "open this dialog at start")
        ->check(CLI::IsMember({"detailed", "tray", "favorites", "jobname"}));
    cli.add_option("--screenshot", o.screenshot, "render offscreen, write a PNG of the window shown and end");
    bool verbose = false;
    cli.add_flag("--verbose", verbose, "also write system-log diagnostics to stderr");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        fail("usage", e.what(), 2);
    }
    if (!o.printer.empty() && o.file.empty() && o.screenshot.empty()) {
        fail("usage", "--printer needs FILE, the document to print", 2);
    }

    SystemLog::enableSyslog("halden-gui");
    if (!verbose) SystemLog::setSink([](std::string_view) {});
    // Qt's own diagnostics are the system log's too. One that ends the program (no
    // platform to show windows on) is told in the one line before it does.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        const std::string text = message.toStdString();
        SystemLog::log(text + "\n");
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "halden-gui: qt: %s\n", text.substr(0, text.find('\n')).c_str());
            std::_Exit(1);
        }
    });
    if (!o.screenshot.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        fail("display", "there is none to show the window on (DISPLAY is not set; --screenshot needs none)");
    }
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");

    std::shared_ptr<CupsHost> host;
    std::shared_ptr<VoskPDEByCocoa> panel;
    std::string ppdPath;
    try {
        auto bundle = apphost::openBundle(o.bundle);
        auto plugIn = apphost::loadPanelPlugIn(bundle);
        if (!o.file.empty()) apphost::requireFile(o.file);
        if (o.printer.empty()) ppdPath = o.ppd.empty() ? apphost::samplePrinter(bundle) : o.ppd;
        host = apphost::createCupsHost(o.printer, ppdPath);
        panel = apphost::createPanel(*plugIn, host, o.bundle);
    } catch (const apphost::SetupError& e) {
        fail(e.what, e.why);
    }

    auto presenter = std::make_shared<qt::QtPresenter>();
    ui::Application::shared().setPresenter(presenter);
    if (!panel->restoreValuesAndReturnError()) fail("restore", "the panel could not read the job's settings");
    panel->willShow();

    std::string title = o.title.empty() ? std::filesystem::path(o.file).filename().string() : o.title;
    auto printWindow = gui::PrintWindow::create(panel, host, printerName(*host, ppdPath), {o.file, title, o.format});
    printWindow->setFinished([&](bool printed) {
        nlohmann::ordered_json out = {{"printed", printed}};
        if (printed && printWindow->jobId() != 0) {
            out["job"] = printWindow->jobId();
            out["printer"] = o.printer;
        } else if (printed) {
            out["lp"] = printWindow->printedJob();
        }
        std::cout << out.dump(2) << std::endl;
        QCoreApplication::exit(0);
    });
    qt::WindowWidget* widget = presenter->widgetFor(printWindow->window());
    printWindow->window()->makeKeyAndOrderFront();
    presenter->syncAll();

    auto opener = buttonToShow(*panel, *printWindow, o.show);
    if (!o.show.empty() && (!opener || !opener->isEnabled() || opener->isHidden())) {
        fail("--show " + o.show, "the main pane offers no such dialog for this printer");
    }
    if (!o.screenshot.empty() && o.show.empty()) {
        QTimer::singleShot(0, [&] {
            writePicture(*widget, o.screenshot);
            QCoreApplication::exit(0);
        });
    } else if (!o.screenshot.empty()) {
        // The dialog is pictured once it is on screen, then closed as a person would.
        presenter->whenNextDialogShows([&](QDialog& dialog) {
            writePicture(dialog, o.screenshot);
            dialog.close();
        });
    }
    if (!o.show.empty()) {
        QTimer::singleShot(0, [&] {
            if (auto* button = qobject_cast<QAbstractButton*>(widget->widgetFor(opener.get()))) button->click();
            if (!o.screenshot.empty()) QCoreApplication::exit(0);
        });
    }
    int code = app.exec();
    // The presenter's widgets go before the application does.
    ui::Application::shared().setPresenter(nullptr);
    return code;
}
