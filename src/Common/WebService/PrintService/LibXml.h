// libxml2 for the print service's SOAP answers, opened by its soname the first time an
// answer is read rather than at start-up: most runs of a host never read one, and loading
// the library costs every process. The client compiles against libxml2's headers and
// calls it through these entry points only.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

namespace halden::libxml {

struct Api {
    bool loaded = false;
    std::string error;  // why the library is not loaded
    decltype(&::xmlInitParser) initParser = nullptr;
    decltype(&::xmlReadMemory) readMemory = nullptr;
    decltype(&::xmlFreeDoc) freeDoc = nullptr;
    decltype(&::xmlDocGetRootElement) docGetRootElement = nullptr;
    decltype(&::xmlStrEqual) strEqual = nullptr;
    decltype(&::xmlGetProp) getProp = nullptr;
    decltype(&::xmlGetNsProp) getNsProp = nullptr;
    decltype(&::xmlSearchNs) searchNs = nullptr;
    xmlFreeFunc* freeFunction = nullptr;  // the library's variable xmlFree

    // Frees what the library allocated (a property's text) with its current deallocator.
    void free(void* memory) const { (*freeFunction)(memory); }
};

// The library's entry points, opened once; loaded is false (and error says why) when the
// library or one of them is missing.
const Api& api();

}  // namespace halden::libxml
