#include "Common/WebService/PrintService/LibXml.h"

#include <dlfcn.h>

#include <type_traits>

namespace halden::libxml {

const Api& api() {
    static const Api loaded = [] {
        Api a;
        void* library = ::dlopen(HALDEN_XML2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            a.error = std::string(HALDEN_XML2_LIBRARY) + " does not load: " + (why ? why : "unknown error");
            return a;
        }
        std::string missing;
        auto bind = [&](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
            if (!slot && missing.empty()) missing = name;
        };
        bind(a.initParser, "xmlInitParser");
        bind(a.readMemory, "xmlReadMemory");
        bind(a.freeDoc, "xmlFreeDoc");
        bind(a.docGetRootElement, "xmlDocGetRootElement");
        bind(a.strEqual, "xmlStrEqual");
        bind(a.getProp, "xmlGetProp");
        bind(a.getNsProp, "xmlGetNsProp");
        bind(a.searchNs, "xmlSearchNs");
        bind(a.freeFunction, "xmlFree");
        if (!missing.empty()) {
            Api none;
            none.error = std::string(HALDEN_XML2_LIBRARY) + " has no " + missing;
            return none;
        }
        a.loaded = true;
        return a;
    }();
    return loaded;
}

}  // namespace halden::libxml
