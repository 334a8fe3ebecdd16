/*
 * Holds the process-wide observer in a function-local static, built on first use, and calls it
 * when it is set.
 */
#include "ui/ChangeNotice.h"

#include <utility>

namespace halden::ui {

namespace {
ChangeObserver& observer() {
    static ChangeObserver current;
    return current;
}
}  // namespace

ChangeObserver setChangeObserver(ChangeObserver next) { return std::exchange(observer(), std::move(next)); }

void noteChange() {
    if (auto& current = observer()) current();
}

}  // namespace halden::ui
