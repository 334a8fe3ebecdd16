/*
 * Fills a table of libplist's C functions on the first call of api and returns that same table
 * afterwards. One LibraryBinder pairs each field with its symbol by name, and the value that
 * finish returns is the one kept.
 */
#include "platform/LibPlist.h"

#include "platform/LibraryBinder.h"

namespace halden::libplist {

const Api& api() {
    // The function-local static makes concurrent first callers wait for one initialisation.
    static const Api loaded = [] {
        Api a;
        LibraryBinder library(HALDEN_PLIST_LIBRARY);
        // The names are plain strings, so the compiler cannot notice a misspelt symbol or a field
        // paired with the wrong function.
        library.bind(a.free, "plist_free");
        library.bind(a.fromMemory, "plist_from_memory");
        library.bind(a.toXml, "plist_to_xml");
        library.bind(a.toXmlFree, "plist_to_xml_free");
        library.bind(a.getNodeType, "plist_get_node_type");
        library.bind(a.getBoolVal, "plist_get_bool_val");
        library.bind(a.getUintVal, "plist_get_uint_val");
        library.bind(a.getRealVal, "plist_get_real_val");
        library.bind(a.getStringPtr, "plist_get_string_ptr");
        library.bind(a.getKeyVal, "plist_get_key_val");
        library.bind(a.getDataPtr, "plist_get_data_ptr");
        library.bind(a.getDateVal, "plist_get_date_val");
        library.bind(a.arrayGetSize, "plist_array_get_size");
        library.bind(a.arrayNewIter, "plist_array_new_iter");
        library.bind(a.arrayNextItem, "plist_array_next_item");
        library.bind(a.dictNewIter, "plist_dict_new_iter");
        library.bind(a.dictNextItem, "plist_dict_next_item");
        library.bind(a.newString, "plist_new_string");
        library.bind(a.newBool, "plist_new_bool");
        library.bind(a.newUint, "plist_new_uint");
        library.bind(a.newReal, "plist_new_real");
        library.bind(a.newDate, "plist_new_date");
        library.bind(a.newData, "plist_new_data");
        library.bind(a.newArray, "plist_new_array");
        // The array takes over the appended node, so freeing the array frees that node too.
        library.bind(a.arrayAppendItem, "plist_array_append_item");
        library.bind(a.newDict, "plist_new_dict");
        library.bind(a.dictSetItem, "plist_dict_set_item");
        return library.finish(a);
    }();
    return loaded;
}

}  // namespace halden::libplist
