// The host side of the print dialog: what the panel needs from the dialog that shows it.
//
//   PdeHost          - the host callback object handed to the panel at creation: the job
//                      handle, the job's print settings, the opened PPD, the optional
//                      choice-marking operation and the host's copies and collate controls.
//   PMPrintSession   - the dialog's print job handle; answers the current printer.
//   PMPrinter        - the current printer: device URI and printer commands.
//   PMPrintSettings  - the job's print settings store: values by key, a lock per key, the
//                      collate flag.
//   PMTicket         - the legacy ticket form of the same store, reached only when a caller
//                      hands one in.
//   HostCopiesField, HostCollateCheckBox - the host dialog's own copies and collate
//                      controls, where the host has them.
//
// The PM... free functions are the Printing Manager calls the panel makes. Every one
// answers a status and checks its handle: a missing handle, key or value is paramErr
// (-50), never a crash. Handles returned by a host are owned by it and stay valid while
// the host lives. MemoryHost (tests) and CupsHost (the apps) implement these interfaces.
#pragma once

#include <cups/ppd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Value.h"

namespace halden {

using OSStatus = std::int32_t;
inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;          // a missing handle, key or value
inline constexpr OSStatus kPMKeyNotFound = -9589;  // nothing stored there, no printer, no URI
inline constexpr OSStatus kPMValueLocked = -9590;  // a write to a key stored locked

inline constexpr bool kPMLocked = true;
inline constexpr bool kPMUnlocked = false;
inline constexpr std::uint32_t kPMTopLevel = 0;

class PMPrinter {
public:
    virtual ~PMPrinter() = default;
    // The printer's device URI; nullopt when it has none.
    virtual std::optional<std::string> deviceURI() const = 0;
    // Sends a printer command (such as "ReportLevels") with a job title; answers a status.
    virtual OSStatus sendCommand(const std::string& command, const std::string& jobTitle) = 0;
};

class PMPrintSession {
public:
    virtual ~PMPrintSession() = default;
    // The printer the dialog currently prints to; null when there is none.
    virtual PMPrinter* currentPrinter() = 0;
};

class PMPrintSettings {
public:
    virtual ~PMPrintSettings() = default;
    // The stored value (a string, or a number for numeric keys); none when absent.
    virtual Value value(const std::string& key) const = 0;
    // Stores value under key, remembering the lock; a none value removes the key. A key
    // stored locked refuses later writes and removal.
    virtual OSStatus setValue(const std::string& key, Value value, bool locked) = 0;
    // Stores text under key as setValue does with a string value.
    virtual OSStatus setStringValue(const std::string& key, std::string_view text, bool locked) {
        return setValue(key, Value(text), locked);
    }
    virtual bool collate() const = 0;
    virtual void setCollate(bool collate) = 0;
};

// A legacy ticket: string and 32-bit values at the top level, each remembering the client
// that wrote it and whether it is locked. Plain data.
class PMTicket {
public:
    struct Item {
        Value value;
        std::string clientID;
        bool locked = false;
        bool operator==(const Item&) const = default;
    };
    const Item* item(const std::string& key) const;
    // Stores the item; false (and no change) when the key is stored locked.
    bool setItem(const std::string& key, Item item);
    std::size_t size() const { return items_.size(); }

private:
    std::map<std::string, Item> items_;
};

// The host dialog's copies field: its text, and its action, which makes the host take
// the text as the job's copy count.
class HostCopiesField {
public:
    virtual ~HostCopiesField() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void sendAction() = 0;
};

// The host dialog's collate check box: its state, and its action, which makes the host
// take the state.
class HostCollateCheckBox {
public:
    virtual ~HostCollateCheckBox() = default;
    virtual bool isOn() const = 0;
    virtual void setOn(bool on) = 0;
    virtual void sendAction() = 0;
};

class PdeHost {
public:
    virtual ~PdeHost() = default;

    // The dialog's print job handle; null when there is none.
    virtual PMPrintSession* printSession() = 0;
    // The job's print settings; null when the host gives none.
    virtual PMPrintSettings* printSettings() = 0;
    // The job's opened PPD, owned by the host; null when there is none.
    virtual ppd_file_t* ppdFile() = 0;

    // Whether the host offers willChangePPDOptionKeyValuePpdChoice (the panel asks once,
    // at creation, and without it reads and writes nothing of the job).
    virtual bool offersWillChangePPDOptionKeyValue() const { return false; }
    // Marks the PPD choice for the job and stores it. Hosts that do not offer the
    // operation ignore the call.
    virtual void willChangePPDOptionKeyValuePpdChoice(const std::string& mainKeyword,
                                                      const std::string& optionKeyword) {
        (void)mainKeyword;
        (void)optionKeyword;
    }
    // Main keyword and option keyword of PPD choices, in the order they are made.
    using PpdChoices = std::vector<std::pair<std::string, std::string>>;
    // The choices of one save, as that many willChangePPDOptionKeyValuePpdChoice calls in
    // order would make them; a host may check the PPD's constraints once for all of them.
    virtual void willChangePPDOptionKeyValuesPpdChoices(const PpdChoices& choices) {
        for (const auto& [mainKeyword, optionKeyword] : choices)
            willChangePPDOptionKeyValuePpdChoice(mainKeyword, optionKeyword);
    }

    // The host dialog's copies field and collate check box; null where the host has none.
    virtual HostCopiesField* copiesField() { return nullptr; }
    virtual HostCollateCheckBox* collateCheckBox() { return nullptr; }

    // The bytes the host's PPD was parsed from, when the host knows them: a PPD parsed
    // from the same bytes has the same options and choices.
    struct PpdBytes {
        std::shared_ptr<const std::string> text;  // never null
        bool operator==(const PpdBytes& other) const { return text == other.text || *text == *other.text; }
    };
    virtual std::optional<PpdBytes> ppdFileBytes() const { return std::nullopt; }
};

// The PpdBytes of the file at path; nullopt when it cannot be read whole or is larger
// than kMaxPpdBytesKept, which a host keeps no copy of.
inline constexpr std::size_t kMaxPpdBytesKept = std::size_t{8} << 20;
std::optional<PdeHost::PpdBytes> ppdBytesOfFile(const std::string& path);

// Marks the choices on the PPD in order, as that many ppdMarkOption calls would: each run
// of plain keywords goes through one cupsMarkOptions (in the order given: the array is not
// sorted), so libcups checks the PPD's constraints once for the run; a keyword libcups
// would map onto other options goes through ppdMarkOption on its own. Empty keywords are
// skipped.
void markPpdChoicesInOrder(ppd_file_t* ppd, const PdeHost::PpdChoices& choices);

// Printing Manager calls. Out-arguments are written only on success (noErr).

// The session's current printer: paramErr without a session, kPMKeyNotFound without one.
OSStatus PMSessionGetCurrentPrinter(PMPrintSession* session, PMPrinter*& printer);
// The printer's device URI: paramErr without a printer, kPMKeyNotFound without a URI.
OSStatus PMPrinterCopyDeviceURI(const PMPrinter* printer, std::string& deviceURI);
// Sends a command to the printer: paramErr without a printer or command, else the
// printer's answer.
OSStatus PMPrinterSendCommand(PMPrinter* printer, const std::string& command, const std::string& jobTitle);

// The stored value: paramErr without settings or key, kPMKeyNotFound when nothing is stored.
OSStatus PMPrintSettingsGetValue(const PMPrintSettings* settings, const std::string& key, Value& value);
// Stores value (none removes the key): paramErr without settings or key, kPMValueLocked
// for a key stored locked.
OSStatus PMPrintSettingsSetValue(PMPrintSettings* settings, const std::string& key, Value value, bool locked);
// The same for a string value, given as text.
OSStatus PMPrintSettingsSetString(PMPrintSettings* settings, const std::string& key, std::string_view text, bool locked);
OSStatus PMSetCollate(PMPrintSettings* settings, bool collate);
OSStatus PMGetCollate(const PMPrintSettings* settings, bool& collate);

// Ticket forms at the given level (only kPMTopLevel holds values). Getters: paramErr
// without ticket or key, kPMKeyNotFound when nothing of that type is stored; the 32-bit
// getter takes an integer within range. Setters: paramErr without ticket or key,
// kPMValueLocked for a locked key.
OSStatus PMTicketGetCFString(const PMTicket* ticket, std::uint32_t level, const std::string& key,
                             std::string& value);
OSStatus PMTicketSetCFString(PMTicket* ticket, const std::string& clientID, const std::string& key,
                             const std::string& value, bool locked);
OSStatus PMTicketGetSInt32(const PMTicket* ticket, std::uint32_t level, const std::string& key,
                           std::int32_t& value);
OSStatus PMTicketSetSInt32(PMTicket* ticket, const std::string& clientID, const std::string& key,
                           std::int32_t value, bool locked);

}  // namespace halden
