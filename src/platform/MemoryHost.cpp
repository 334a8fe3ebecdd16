/*
 * Keeps what the panel asks of its host in plain members: settings with a lock set, a printer that
 * logs commands, a PPD handle and the recorded choices. The session reaches the printer through
 * the host, and the host controls write back when their action is sent. Each change of PPD goes
 * through closeOwnedPpd(), so a handle is closed only when the host opened it.
 */
#include "platform/MemoryHost.h"

// libcups marks its PPD interface deprecated in favour of the destination API; the
// PPD handle is what this host hands the panel, so the PPD calls are the ones to use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {

OSStatus MemoryPrintSettings::setValue(const std::string& key, Value value, bool locked) {
    if (isLocked(key)) return kPMValueLocked;
    if (value.isNone()) {
        values_.remove(key);
        // Returns before the lock step, so a none value removes the key without locking it, even
        // with locked set.
        return noErr;
    }
    values_.set(key, std::move(value));
    if (locked) locked_.insert(key);
    return noErr;
}

OSStatus MemoryPrintSettings::setStringValue(const std::string& key, std::string_view text, bool locked) {
    if (isLocked(key)) return kPMValueLocked;
    // A save writes every option again, mostly with the text it holds already.
    if (Value* stored = values_.find(key)) {
        // Writes when the stored value is not a string or differs; the key may still become locked
        // below.
        if (const std::string* held = stored->string(); !held || *held != text) *stored = Value(text);
    } else {
        values_.add(key, Value(text));
    }
    if (locked) locked_.insert(key);
    return noErr;
}

OSStatus MemoryPrinter::sendCommand(const std::string& command, const std::string& jobTitle) {
    commands_.push_back({command, jobTitle});
    return commandStatus_;
}

class MemoryHost::Session : public PMPrintSession {
public:
    explicit Session(MemoryHost& host) : host_(host) {}
    // Looked up at each call, so the session follows setPrinter() and removePrinter(), and answers
    // null while there is no printer.
    PMPrinter* currentPrinter() override { return host_.printer_.get(); }

private:
    MemoryHost& host_;
};

MemoryHost::MemoryHost()
    : settings_(std::make_unique<MemoryPrintSettings>()), session_(std::make_unique<Session>(*this)) {}

MemoryHost::~MemoryHost() { closeOwnedPpd(); }

PMPrintSession* MemoryHost::printSession() { return session_.get(); }

void MemoryHost::removePrintSession() { session_.reset(); }

void MemoryHost::willChangePPDOptionKeyValuePpdChoice(const std::string& mainKeyword,
                                                      const std::string& optionKeyword) {
    if (!choiceMarking_ || mainKeyword.empty()) return;
    if (ppd_) ppdMarkOption(ppd_, mainKeyword.c_str(), optionKeyword.c_str());
    ppdChoices_.set(mainKeyword, optionKeyword);
}

void MemoryHost::willChangePPDOptionKeyValuesPpdChoices(const PpdChoices& choices) {
    if (!choiceMarking_) return;
    if (ppd_) markPpdChoicesInOrder(ppd_, choices);
    for (const auto& [mainKeyword, optionKeyword] : choices) {
        if (!mainKeyword.empty()) ppdChoices_.set(mainKeyword, optionKeyword);
    }
}

MemoryPrinter& MemoryHost::setPrinter(std::optional<std::string> deviceURI) {
    printer_ = std::make_unique<MemoryPrinter>(std::move(deviceURI));
    return *printer_;
}

void MemoryHost::setPpdFile(ppd_file_t* ppd) {
    closeOwnedPpd();
    ppd_ = ppd;
}

bool MemoryHost::openPpdFile(const std::string& path) {
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd) return false;
    // Done only after the new file has opened, so a failed open leaves the current PPD in place.
    closeOwnedPpd();
    ppdMarkDefaults(ppd);
    ppd_ = ppd;
    ownsPpd_ = true;
    return true;
}

void MemoryHost::addHostControls() {
    copiesField_ = std::make_unique<MemoryCopiesField>(&copies_);
    // Fetches the settings at each action rather than keeping a pointer that removePrintSettings()
    // would leave dangling.
    collateCheckBox_ = std::make_unique<MemoryCollateCheckBox>([this] { return printSettings(); });
}

void MemoryHost::closeOwnedPpd() {
    if (ppd_ && ownsPpd_) ppdClose(ppd_);
    ppd_ = nullptr;
    ownsPpd_ = false;
}

}  // namespace halden
