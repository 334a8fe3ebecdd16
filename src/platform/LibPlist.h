// libplist, opened by its soname the first time a property list needs it (a binary list,
// an XML list the direct reader leaves, or a list written out) rather than at start-up:
// the panel reads its XML descriptions without it, and loading the library costs every
// process. PropertyList compiles against libplist's header and calls it through these
// entry points only.
#pragma once

#include <plist/plist.h>

#include <string>

namespace halden::libplist {

struct Api {
    bool loaded = false;
    std::string error;  // why the library is not loaded
    decltype(&::plist_free) free = nullptr;
    decltype(&::plist_from_memory) fromMemory = nullptr;
    decltype(&::plist_to_xml) toXml = nullptr;
    decltype(&::plist_to_xml_free) toXmlFree = nullptr;
    decltype(&::plist_get_node_type) getNodeType = nullptr;
    decltype(&::plist_get_bool_val) getBoolVal = nullptr;
    decltype(&::plist_get_uint_val) getUintVal = nullptr;
    decltype(&::plist_get_real_val) getRealVal = nullptr;
    decltype(&::plist_get_string_ptr) getStringPtr = nullptr;
    decltype(&::plist_get_key_val) getKeyVal = nullptr;
    decltype(&::plist_get_data_ptr) getDataPtr = nullptr;
    decltype(&::plist_get_date_val) getDateVal = nullptr;
    decltype(&::plist_array_get_size) arrayGetSize = nullptr;
    decltype(&::plist_array_new_iter) arrayNewIter = nullptr;
    decltype(&::plist_array_next_item) arrayNextItem = nullptr;
    decltype(&::plist_dict_new_iter) dictNewIter = nullptr;
    decltype(&::plist_dict_next_item) dictNextItem = nullptr;
    decltype(&::plist_new_string) newString = nullptr;
    decltype(&::plist_new_bool) newBool = nullptr;
    decltype(&::plist_new_uint) newUint = nullptr;
    decltype(&::plist_new_real) newReal = nullptr;
    decltype(&::plist_new_date) newDate = nullptr;
    decltype(&::plist_new_data) newData = nullptr;
    decltype(&::plist_new_array) newArray = nullptr;
    decltype(&::plist_array_append_item) arrayAppendItem = nullptr;
    decltype(&::plist_new_dict) newDict = nullptr;
    decltype(&::plist_dict_set_item) dictSetItem = nullptr;
};

// The library's entry points, opened once; loaded is false (and error says why) when the
// library or one of them is missing.
const Api& api();

}  // namespace halden::libplist
