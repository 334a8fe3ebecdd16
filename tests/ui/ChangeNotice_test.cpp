// Change notices: every kind of change a renderer shows tells the observer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ui/Button.h"
#include "ui/ChangeNotice.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/TabView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace halden::ui {
namespace {

// One of each control sits in a real window, because some of the changes, such as leaving the
// superview, need a place in the tree.
TEST(ChangeNotice, EveryVisibleChangeTellsTheObserver) {
    auto window = std::make_shared<Window>(Rect{0, 0, 300, 200});
    auto popUp = std::make_shared<PopUpButton>();
    popUp->addItemsWithTitles({"One", "Two"});
    auto check = Button::checkBox("Check");
    auto field = std::make_shared<TextField>();
    auto matrix = std::make_shared<Matrix>(Rect{}, MatrixMode::Radio, nullptr, 2, 1);
    auto tabs = std::make_shared<TabView>();
    // The element type is spelled out because the controls have different types and a braced list
    // needs a single one.
    for (auto view : std::vector<std::shared_ptr<View>>{popUp, check, field, matrix, tabs}) {
        window->contentView()->addSubview(view);
    }
    for (const char* id : {"a", "b"}) {
        auto item = std::make_shared<TabViewItem>(id);
        item->setView(std::make_shared<View>());
        tabs->addTabViewItem(item);
    }

    int notices = 0;
    // The observer goes in after the setup, so building the window counts for nothing. It captures
    // a local by reference and must be replaced before the test returns.
    auto previous = setChangeObserver([&] { ++notices; });
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases share their objects and run in order, so a case has to alter what the earlier ones
    // left behind: setting a value that already holds might give no notice.
    const Case cases[] = {
        {"a pop-up's selection", [&] { popUp->selectItemAtIndex(1); }},
        {"a pop-up's items", [&] { popUp->addItemWithTitle("Three"); }},
        {"an item's title", [&] { popUp->itemAtIndex(0)->setTitle("First"); }},
        {"a check box's state", [&] { check->setState(kOnState); }},
        {"enabled", [&] { check->setEnabled(false); }},
        {"a title", [&] { check->setTitle("Checked"); }},
        {"hidden", [&] { field->setHidden(true); }},
        {"a frame", [&] { field->setFrame(Rect{1, 2, 3, 4}); }},
        {"a field's text", [&] { field->setStringValue("typed"); }},
        {"a matrix cell", [&] { matrix->selectCellAtRowColumn(1, 0); }},
        {"a tab", [&] { tabs->selectTabViewItemAtIndex(1); }},
        {"a subview removed", [&] { check->removeFromSuperview(); }},
        {"a window's title", [&] { window->setTitle("Title"); }},
        {"a window ordered out", [&] { window->orderOut(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices = 0;
        c.change();
        // One change may raise several notices, so only zero is a failure.
        EXPECT_GT(notices, 0);
    }
    setChangeObserver(std::move(previous));
    notices = 0;
    // The pop-up still stands at index 1 from the first case, so this is a real change. The count
    // stays 0 because the counting observer is gone.
    popUp->selectItemAtIndex(0);
    EXPECT_EQ(notices, 0);
}

}  // namespace
}  // namespace halden::ui
