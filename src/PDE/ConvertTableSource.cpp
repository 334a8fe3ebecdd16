/*
 * Repeats the whole lookup on every call, so a bundle or table name changed in between takes
 * effect at once.
 */
#include "PDE/ConvertTableSource.h"

#include "PDE/BundleStuffInPde.h"
#include "favorites/AppPreference.h"
#include "platform/PropertyList.h"

namespace halden {

Value convertTableOfPrincipalBundle() {
    auto bundle = BSPrincipalBundle();
    if (!bundle) return {};
    auto name = AppPreference::sharedInstance().convertTableFileNameWithAppName();
    if (!name || name->empty()) return {};
    auto path = bundle->pathForResource(*name, "plist");
    if (!path) return {};
    Value table = PropertyList::readFile(*path);
    // A property list with an array or string at its root counts as none.
    return table.isDict() ? table : Value();
}

}  // namespace halden
