#include "Common/WebService/PrintService/LibXml.h"

#include "platform/LibraryBinder.h"

namespace halden::libxml {

const Api& api() {
    static const Api loaded = [] {
        Api a;
        LibraryBinder library(HALDEN_XML2_LIBRARY);
        auto bind = [&library](auto& slot, const char* name) { library.bind(slot, name); };
        bind(a.initParser, "xmlInitParser");
        bind(a.readMemory, "xmlReadMemory");
        bind(a.freeDoc, "xmlFreeDoc");
        bind(a.docGetRootElement, "xmlDocGetRootElement");
        bind(a.strEqual, "xmlStrEqual");
        bind(a.getProp, "xmlGetProp");
        bind(a.getNsProp, "xmlGetNsProp");
        bind(a.searchNs, "xmlSearchNs");
        bind(a.freeFunction, "xmlFree");
        if (!library.complete()) {
            Api none;
            none.error = library.error();
            return none;
        }
        a.loaded = true;
        return a;
    }();
    return loaded;
}

}  // namespace halden::libxml
