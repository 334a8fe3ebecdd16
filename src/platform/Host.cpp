#include "platform/Host.h"

#include <limits>

namespace halden {

const PMTicket::Item* PMTicket::item(const std::string& key) const {
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : &it->second;
}

bool PMTicket::setItem(const std::string& key, Item item) {
    auto it = items_.find(key);
    if (it != items_.end() && it->second.locked) return false;
    items_[key] = std::move(item);
    return true;
}

OSStatus PMSessionGetCurrentPrinter(PMPrintSession* session, PMPrinter*& printer) {
    if (!session) return paramErr;
    PMPrinter* current = session->currentPrinter();
    if (!current) return kPMKeyNotFound;
    printer = current;
    return noErr;
}

OSStatus PMPrinterCopyDeviceURI(const PMPrinter* printer, std::string& deviceURI) {
    if (!printer) return paramErr;
    auto uri = printer->deviceURI();
    if (!uri) return kPMKeyNotFound;
    deviceURI = std::move(*uri);
    return noErr;
}

OSStatus PMPrinterSendCommand(PMPrinter* printer, const std::string& command, const std::string& jobTitle) {
    if (!printer || command.empty()) return paramErr;
    return printer->sendCommand(command, jobTitle);
}

OSStatus PMPrintSettingsGetValue(const PMPrintSettings* settings, const std::string& key, Value& value) {
    if (!settings || key.empty()) return paramErr;
    Value stored = settings->value(key);
    if (stored.isNone()) return kPMKeyNotFound;
    value = std::move(stored);
    return noErr;
}

OSStatus PMPrintSettingsSetValue(PMPrintSettings* settings, const std::string& key, const Value& value,
                                 bool locked) {
    if (!settings || key.empty()) return paramErr;
    return settings->setValue(key, value, locked);
}

OSStatus PMSetCollate(PMPrintSettings* settings, bool collate) {
    if (!settings) return paramErr;
    settings->setCollate(collate);
    return noErr;
}

OSStatus PMGetCollate(const PMPrintSettings* settings, bool& collate) {
    if (!settings) return paramErr;
    collate = settings->collate();
    return noErr;
}

OSStatus PMTicketGetCFString(const PMTicket* ticket, std::uint32_t level, const std::string& key,
                             std::string& value) {
    if (!ticket || key.empty()) return paramErr;
    const PMTicket::Item* item = level == kPMTopLevel ? ticket->item(key) : nullptr;
    if (!item || !item->value.isString()) return kPMKeyNotFound;
    value = *item->value.string();
    return noErr;
}

OSStatus PMTicketSetCFString(PMTicket* ticket, const std::string& clientID, const std::string& key,
                             const std::string& value, bool locked) {
    if (!ticket || key.empty()) return paramErr;
    return ticket->setItem(key, {Value(value), clientID, locked}) ? noErr : kPMValueLocked;
}

OSStatus PMTicketGetSInt32(const PMTicket* ticket, std::uint32_t level, const std::string& key,
                           std::int32_t& value) {
    if (!ticket || key.empty()) return paramErr;
    const PMTicket::Item* item = level == kPMTopLevel ? ticket->item(key) : nullptr;
    auto number = item ? item->value.integer() : std::nullopt;
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max())
        return kPMKeyNotFound;
    value = static_cast<std::int32_t>(*number);
    return noErr;
}

OSStatus PMTicketSetSInt32(PMTicket* ticket, const std::string& clientID, const std::string& key,
                           std::int32_t value, bool locked) {
    if (!ticket || key.empty()) return paramErr;
    return ticket->setItem(key, {Value(value), clientID, locked}) ? noErr : kPMValueLocked;
}

}  // namespace halden
