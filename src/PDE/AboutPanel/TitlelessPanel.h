// Title-less panels: a panel without a title bar (style mask 0) and with a shadow that
// may become the key and the main window. On every display it sits at the main-menu
// level while the host application is active and at the normal level otherwise; it
// redisplays whenever the application becomes or resigns active, observing the two
// notifications from the moment it is loaded until it goes away.
//
//   TitlelessPanel   - the panel (window-description class "OrvanePde_TitlelessPanel");
//   Tesk_AboutPanel  - the about window: a mouse press (left or right) or a key press
//                      in it ends the modal run with -1000, closing it ends the run
//                      with -1001 (class "Tesk_AboutPanel").
#pragma once

#include "ui/Window.h"

namespace halden {

class TitlelessPanel : public ui::Panel {
public:
    // Makes both window-description classes known by name.
    static void registerWindowClasses();

    explicit TitlelessPanel(ui::Rect frame = {});
    ~TitlelessPanel() override;
    std::string className() const override { return "TitlelessPanel"; }
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
    void display() override;
    // Starts observing the application's active state.
    void awakeFromNib() override;

private:
    bool observing_ = false;
};

class Tesk_AboutPanel : public TitlelessPanel {
public:
    static constexpr long kClickedCode = -1000;
    static constexpr long kClosedCode = -1001;

    explicit Tesk_AboutPanel(ui::Rect frame = {}) : TitlelessPanel(frame) {}
    std::string className() const override { return "Tesk_AboutPanel"; }
    void mouseDown(const ui::Event& event) override;
    void rightMouseDown(const ui::Event& event) override;
    void keyDown(const ui::Event& event) override;
    // Ends the modal run with -1001 when this panel is the one running modally.
    void close() override;

private:
    void stopRun(long code);
};

}  // namespace halden
