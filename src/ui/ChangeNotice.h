// Change notices: the widget layer tells one process-wide observer that something a
// person could see has changed: a value, title, state, enabled or hidden flag, a frame,
// the items or selection of a list, the subviews of a view, a window's title, frame or
// visibility. A renderer of the layer observes it to bring what it shows up to date.
//
// A notice names nothing: renderers compare what they show with the model when they next
// draw, so many changes in one action cost one update. Without an observer a notice
// costs one test.
#pragma once

#include <functional>

namespace halden::ui {

using ChangeObserver = std::function<void()>;

// Sets the observer (empty: none); answers the previous one.
ChangeObserver setChangeObserver(ChangeObserver observer);
// Tells the observer that the model changed.
void noteChange();

}  // namespace halden::ui
