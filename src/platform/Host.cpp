#include "platform/Host.h"

#include <cups/cups.h>
#include <strings.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/FileSystem.h"
// The PPD marking calls of libcups are marked deprecated; the PPD handle is what hosts
// give the panel, so they are the ones to use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {

namespace {

// The names cupsMarkOptions reads as job attributes and maps onto other PPD options;
// libcups marks any other name as the PPD option of that keyword, as ppdMarkOption does.
constexpr const char* kMappedByCupsMarkOptions[] = {
    "APPrinterPreset", "finishings", "media",      "mirror",     "multiple-document-handling", "output-bin",
    "output-mode",     "print-color-mode", "print-quality", "printer-resolution", "resolution", "sides"};

bool isMappedByCupsMarkOptions(const std::string& name) {
    return std::any_of(std::begin(kMappedByCupsMarkOptions), std::end(kMappedByCupsMarkOptions),
                       [&](const char* mapped) { return ::strcasecmp(name.c_str(), mapped) == 0; });
}

}  // namespace

// Choices A, B, sides, C become one cupsMarkOptions call for A and B, ppdMarkOption for sides, and
// a second cupsMarkOptions call for C.
void markPpdChoicesInOrder(ppd_file_t* ppd, const PdeHost::PpdChoices& choices) {
    std::vector<cups_option_t> run;
    auto markRun = [&] {
        if (!run.empty()) cupsMarkOptions(ppd, static_cast<int>(run.size()), run.data());
        run.clear();
    };
    // The bindings are references into choices, not copies, so the pointers kept in run stay good
    // until the run is marked.
    for (const auto& [mainKeyword, optionKeyword] : choices) {
        if (mainKeyword.empty()) continue;
        if (isMappedByCupsMarkOptions(mainKeyword)) {
            // The collected choices go first; marked after this one, they would break the given
            // order, in which a later choice can override an earlier one.
            markRun();
            ppdMarkOption(ppd, mainKeyword.c_str(), optionKeyword.c_str());
            continue;
        }
        // libcups only reads the option array.
        run.push_back({const_cast<char*>(mainKeyword.c_str()), const_cast<char*>(optionKeyword.c_str())});
    }
    // Choices after the last mapped keyword are still waiting here.
    markRun();
}

// The pointer leads into the map: adding other keys leaves it valid, while setItem on the same key
// changes the item behind it.
const PMTicket::Item* PMTicket::item(const std::string& key) const {
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : &it->second;
}

// An unlocked item is replaced whole, with its client and lock; once an item is stored locked,
// setItem can no longer change or unlock it.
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
    // Held in a local so that value keeps its old content when nothing is stored.
    Value stored = settings->value(key);
    if (stored.isNone()) return kPMKeyNotFound;
    value = std::move(stored);
    return noErr;
}

OSStatus PMPrintSettingsSetValue(PMPrintSettings* settings, const std::string& key, Value value, bool locked) {
    if (!settings || key.empty()) return paramErr;
    return settings->setValue(key, std::move(value), locked);
}

OSStatus PMPrintSettingsSetString(PMPrintSettings* settings, const std::string& key, std::string_view text, bool locked) {
    if (!settings || key.empty()) return paramErr;
    return settings->setStringValue(key, text, locked);
}

OSStatus PMSetCollate(PMPrintSettings* settings, bool collate) {
    if (!settings) return paramErr;
    // setCollate answers nothing, so noErr here says no more than that there were settings to
    // call.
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
    // A number stored under the key is not turned into text; it counts as not found.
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
    // 2147483648 is one above the range and answers kPMKeyNotFound instead of being cut to 32
    // bits.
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

std::optional<PdeHost::PpdBytes> ppdBytesOfFile(const std::string& path) {
    auto read = FileSystem::readFileUpTo(path, kMaxPpdBytesKept);
    if (!read.bytes) return std::nullopt;
    return PdeHost::PpdBytes{std::make_shared<const std::string>(std::move(*read.bytes))};
}

}  // namespace halden
