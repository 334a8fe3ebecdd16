// Installs where the option converter finds its convert table: the application
// information names the resource, the principal (plug-in) bundle holds it. The converter
// sits below the preference and panel layers, so the lookup is handed down from here
// when the core library loads.

#include "PDE/BundleStuffInPde.h"
#include "favorites/AppPreference.h"
#include "options/PrintOptionConverter.h"
#include "platform/PropertyList.h"

namespace halden {
namespace {

Value convertTableOfPrincipalBundle() {
    auto bundle = BSPrincipalBundle();
    if (!bundle) return {};
    auto name = AppPreference::sharedInstance().convertTableFileNameWithAppName();
    if (!name || name->empty()) return {};
    auto path = bundle->pathForResource(*name, "plist");
    if (!path) return {};
    Value table = PropertyList::readFile(*path);
    return table.isDict() ? table : Value();
}

const bool installed = [] {
    PrintOptionConverter::setConvertTableSource(&convertTableOfPrincipalBundle);
    return true;
}();

}  // namespace
}  // namespace halden
