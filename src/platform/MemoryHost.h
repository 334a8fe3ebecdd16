// MemoryHost: a host kept entirely in memory, for tests and for tools that run the panel
// without a print system.
//
//   MemoryPrintSettings - the settings store: an ordered dictionary, a lock set, collate;
//   MemoryPrinter       - a device URI (or none) and the log of commands sent to it;
//   MemoryCopiesField, MemoryCollateCheckBox - host controls whose action makes the host
//                         take their value (copies() and the settings' collate flag);
//   MemoryHost          - the callback object tying them together, with an optional PPD
//                         (borrowed or opened and owned) and the optional choice-marking
//                         operation, which marks the choice with libcups and records it.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/Host.h"

namespace halden {

class MemoryPrintSettings : public PMPrintSettings {
public:
    Value value(const std::string& key) const override { return values_.get(key); }
    OSStatus setValue(const std::string& key, Value value, bool locked) override;
    // A key that holds the text already keeps its value as it is.
    OSStatus setStringValue(const std::string& key, std::string_view text, bool locked) override;
    bool collate() const override { return collate_; }
    void setCollate(bool collate) override { collate_ = collate; }

    // Everything stored, in the order the keys were first written.
    const Dict& values() const { return values_; }
    bool isLocked(const std::string& key) const { return locked_.count(key) != 0; }

private:
    Dict values_;
    std::set<std::string> locked_;
    bool collate_ = true;
};

class MemoryPrinter : public PMPrinter {
public:
    struct Command {
        std::string command;
        std::string jobTitle;
        bool operator==(const Command&) const = default;
    };

    explicit MemoryPrinter(std::optional<std::string> deviceURI) : deviceURI_(std::move(deviceURI)) {}
    std::optional<std::string> deviceURI() const override { return deviceURI_; }
    // Records the command and answers commandStatus().
    OSStatus sendCommand(const std::string& command, const std::string& jobTitle) override;

    const std::vector<Command>& commands() const { return commands_; }
    void setCommandStatus(OSStatus status) { commandStatus_ = status; }

private:
    std::optional<std::string> deviceURI_;
    std::vector<Command> commands_;
    OSStatus commandStatus_ = noErr;
};

class MemoryCopiesField : public HostCopiesField {
public:
    explicit MemoryCopiesField(std::string* taken) : taken_(taken) {}
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    void sendAction() override { *taken_ = text_; }

private:
    std::string text_ = "1";
    std::string* taken_;
};

class MemoryCollateCheckBox : public HostCollateCheckBox {
public:
    explicit MemoryCollateCheckBox(std::function<PMPrintSettings*()> settings) : settings_(std::move(settings)) {}
    bool isOn() const override { return on_; }
    void setOn(bool on) override { on_ = on; }
    void sendAction() override { PMSetCollate(settings_(), on_); }

private:
    bool on_ = true;
    std::function<PMPrintSettings*()> settings_;
};

class MemoryHost : public PdeHost {
public:
    // A host with a print settings store and a session without printer, no PPD, no
    // choice marking and no host controls.
    MemoryHost();
    ~MemoryHost() override;
    MemoryHost(const MemoryHost&) = delete;
    MemoryHost& operator=(const MemoryHost&) = delete;

    PMPrintSession* printSession() override;
    PMPrintSettings* printSettings() override { return settings_.get(); }
    ppd_file_t* ppdFile() override { return ppd_; }
    bool offersWillChangePPDOptionKeyValue() const override { return choiceMarking_; }
    // With choice marking on: marks the choice in the PPD (when there is one) and records
    // it in ppdChoices(). Otherwise ignored.
    void willChangePPDOptionKeyValuePpdChoice(const std::string& mainKeyword,
                                              const std::string& optionKeyword) override;
    // The same for every choice in order; libcups checks the PPD's constraints once for
    // each run of keywords it does not map to other options.
    void willChangePPDOptionKeyValuesPpdChoices(const PpdChoices& choices) override;
    HostCopiesField* copiesField() override { return copiesField_.get(); }
    HostCollateCheckBox* collateCheckBox() override { return collateCheckBox_.get(); }

    // Configuration.
    void setChoiceMarking(bool offered) { choiceMarking_ = offered; }
    // Gives the session a printer with that device URI (nullopt: a printer without one).
    MemoryPrinter& setPrinter(std::optional<std::string> deviceURI);
    void removePrinter() { printer_.reset(); }
    void removePrintSession();
    void removePrintSettings() { settings_.reset(); }
    // Uses a PPD that the caller keeps owning (null: none).
    void setPpdFile(ppd_file_t* ppd);
    // Opens the PPD at path with libcups and owns it; false when it cannot be opened.
    bool openPpdFile(const std::string& path);
    void addHostControls();

    // Inspection.
    MemoryPrintSettings* settings() { return settings_.get(); }
    MemoryPrinter* printer() { return printer_.get(); }
    // The PPD choices passed to the host, by main keyword (a later choice replaces an
    // earlier one and keeps its place).
    const Dict& ppdChoices() const { return ppdChoices_; }
    // The copy count the host took from its copies field ("" until an action).
    const std::string& copies() const { return copies_; }

private:
    class Session;
    void closeOwnedPpd();

    std::unique_ptr<MemoryPrintSettings> settings_;
    std::unique_ptr<MemoryPrinter> printer_;
    std::unique_ptr<Session> session_;
    ppd_file_t* ppd_ = nullptr;
    bool ownsPpd_ = false;
    bool choiceMarking_ = false;
    Dict ppdChoices_;
    std::string copies_;
    std::unique_ptr<MemoryCopiesField> copiesField_;
    std::unique_ptr<MemoryCollateCheckBox> collateCheckBox_;
};

}  // namespace halden
