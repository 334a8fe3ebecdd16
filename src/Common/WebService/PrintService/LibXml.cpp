#include "Common/WebService/PrintService/LibXml.h"

#include "platform/LibraryBinder.h"

namespace halden::libxml {

const Api& api() {
    static const Api loaded = [] {
        Api a;
        LibraryBinder library(HALDEN_XML2_LIBRARY);
        library.bind(a.initParser, "xmlInitParser");
        library.bind(a.readMemory, "xmlReadMemory");
        library.bind(a.freeDoc, "xmlFreeDoc");
        library.bind(a.docGetRootElement, "xmlDocGetRootElement");
        library.bind(a.strEqual, "xmlStrEqual");
        library.bind(a.getProp, "xmlGetProp");
        library.bind(a.getNsProp, "xmlGetNsProp");
        library.bind(a.searchNs, "xmlSearchNs");
        library.bind(a.freeFunction, "xmlFree");
        return library.finish(a);
    }();
    return loaded;
}

}  // namespace halden::libxml
