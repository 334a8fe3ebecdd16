#include "PDE/VoskPDEByCocoa.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PDE/BundleStuffInPde.h"
#include "PDE/ConvertTableSource.h"
#include "PDE/DeviceDataReader.h"
#include "PDE/LocalizedStringInPde.h"
#include "options/PpdFile.h"
#include "options/PrintOptionConverter.h"
#include "platform/Bundle.h"
#include "platform/SystemLog.h"
#include "platform/SystemVersion.h"

namespace halden {
namespace {

// A function-local static is constructed on first use, so a factory can be set even during the
// start-up of other static objects.
VoskPDEByCocoa::MachineryFactory& machineryFactory() {
    static VoskPDEByCocoa::MachineryFactory factory;
    return factory;
}

std::shared_ptr<PanelOptionMachinery> makeMachinery(const std::shared_ptr<Bundle>& bundle) {
    if (const auto& factory = machineryFactory()) {
        // A factory may answer null to decline; the standard machinery then takes over.
        if (auto machinery = factory(bundle)) return machinery;
    }
    (void)bundle;
    return std::make_shared<PanePlugInMachinery>();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes %XX escapes; a "%" without two hex digits stays as it is.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so i + 2 has to be a valid index: in "%41" it is 2
        // of size 3, and the result is 4 * 16 + 1 = 65, "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The host part of scheme://[userinfo@]host[:port][/...]; "" when there is none.
std::string uriHost(const std::string& uri) {
    const auto colon = uri.find(':');
    // A colon at the very end is harmless here: compare may start at the text's size and then sees
    // an empty piece, which differs from "//".
    if (colon == std::string::npos || colon == 0 || uri.compare(colon + 1, 2, "//") != 0) return "";
    std::string_view authority(uri);
    authority.remove_prefix(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The last "@" ends the user info, so one inside a password does not cut the host short.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // A bracketed IPv6 address contains colons itself, so it must be taken up to its bracket
    // before the port is looked for.
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return "";
        return percentDecoded(authority.substr(1, close - 1));
    }
    return percentDecoded(authority.substr(0, authority.find(':')));
}

// The same key and the same text or flag (values of other kinds never count as the same).
bool sameTextEntry(const Dict::Entry& a, const Dict::Entry& b) {
    if (a.first != b.first || a.second.type() != b.second.type()) return false;
    switch (a.second.type()) {
    case Value::Type::None: return true;
    case Value::Type::String: return *a.second.string() == *b.second.string();
    case Value::Type::Boolean: return *a.second.boolean() == *b.second.boolean();
    default: return false;
    }
}

}  // namespace

std::shared_ptr<VoskPDEByCocoa> VoskPDEByCocoa::createWithCallbackBundle(std::shared_ptr<PdeHost> callback,
                                                                         std::shared_ptr<Bundle> bundle) {
    return createWithCallbackBundle(std::move(callback), std::move(bundle), nullptr);
}

std::shared_ptr<VoskPDEByCocoa> VoskPDEByCocoa::createWithCallbackBundle(
    std::shared_ptr<PdeHost> callback, std::shared_ptr<Bundle> bundle,
    std::shared_ptr<PanelOptionMachinery> machinery) {
    if (!machinery) machinery = makeMachinery(bundle);
    std::shared_ptr<VoskPDEByCocoa> panel(
        new VoskPDEByCocoa(std::move(callback), std::move(bundle), std::move(machinery)));
    // This second step cannot move into the constructor: startPanel calls shared_from_this, which
    // works only once a shared_ptr owns the panel.
    panel->_initializeWithCallbackBundle();
    return panel;
}

// Affects only panels created afterwards without a machinery of their own; an empty factory
// restores the standard one.
void VoskPDEByCocoa::setOptionMachineryFactory(MachineryFactory factory) { machineryFactory() = std::move(factory); }


VoskPDEByCocoa::VoskPDEByCocoa(std::shared_ptr<PdeHost> callback, std::shared_ptr<Bundle> bundle,
                               std::shared_ptr<PanelOptionMachinery> machinery)
    : _pdePluginCallbackObject(std::move(callback)),
      _plugInBundle(std::move(bundle)),
      optionMachinery_(std::move(machinery)) {}

// The last owner is already gone when this runs, so nothing called from here may use
// shared_from_this.
VoskPDEByCocoa::~VoskPDEByCocoa() {
    configuringNotification(false);
    // The engine outlives the panel: a later panel's controls must be the ones it drives.
    unregisterControls();
    _isIntializedUi = false;
}

void VoskPDEByCocoa::_initializeWithCallbackBundle() {
    // Building the panes and the main pane looks up the same bundle resources many times;
    // the bundle's files stay as they are meanwhile.
    ResourceLookupBatch resourceLookups;
    // The bundle answers resources and localised strings for the whole process, and the
    // option converter reads its convert table from it.
    SetNSBundleForPrincipalBundle(_plugInBundle);
    SetNSBundleForLocalizedString(_plugInBundle);
    PrintOptionConverter::setConvertTableSource(&convertTableOfPrincipalBundle);

    // Fields start empty.
    _ppdFile.reset();
    _defaultPrintOption.reset();
    _printOption.reset();
    _hostName.clear();
    _selectedProfilePath = "";
    _specificJobNameValue = "Auto";
    _escapedJobNameValue = "";
    _jobNameValue = "";
    _isMyPluginPDE = false;
    _isIntializedUi = false;

    // Without the host's choice marking the panel leaves the job alone.
    _useConstraintHandling = _pdePluginCallbackObject && _pdePluginCallbackObject->offersWillChangePPDOptionKeyValue();

    // The option machinery starts before the host name is known.
    optionMachinery_->startPanel(*this);
    _detailedSettingsWinController = optionMachinery_->detailedSettingsWinController();

    // The print server's host name from the current printer's device URI.
    if (_pdePluginCallbackObject) {
        PMPrinter* printer = nullptr;
        std::string uri;
        if (PMSessionGetCurrentPrinter(_pdePluginCallbackObject->printSession(), printer) == noErr &&
            PMPrinterCopyDeviceURI(printer, uri) == noErr) {
            _hostName = hostNameFromDeviceURI(uri);
        }
    }

    if (!_hostName.empty()) optionMachinery_->setHostName(_hostName);
    // The main pane is built before the defaults are taken, so that its principal options
    // have defaults and are read from the job by the first restore.
    try {
        _buildUi();
    } catch (const std::exception& e) {
        SystemLog::logf("###Error: the main pane was not built: %s", e.what());
    }
    _setDefaults();
}

// Asks for a device list by name. From kNoRefreshFromVersionCode on, answers are remembered for as
// long as the host hands out the same PPD; on earlier systems, or without a host, each call asks
// anew.
Value VoskPDEByCocoa::sendCommand(const std::string& name) {
    const int version = systemVersionCode();
    if (version < DeviceData::kNoRefreshFromVersionCode || !_pdePluginCallbackObject)
        return DeviceData::sendCommand(_pdePluginCallbackObject.get(), name, version);
    const ppd_file_t* ppd = _pdePluginCallbackObject->ppdFile();
    // The PPD is compared by pointer only, so another pointer drops all remembered lists, while a
    // change inside the same ppd_file_t goes unnoticed.
    if (ppd != deviceListsPpd_) {
        deviceLists_.clear();
        deviceListsPpd_ = ppd;
    }
    if (auto it = deviceLists_.find(name); it != deviceLists_.end()) return it->second;
    Value list = DeviceData::sendCommand(_pdePluginCallbackObject.get(), name, version);
    // Whatever came back is remembered, an empty answer included, so a name is asked for once per
    // PPD.
    deviceLists_.emplace(name, list);
    return list;
}

std::optional<Array> VoskPDEByCocoa::supportedPPDOptionKeys() const {
    if (!_plugInBundle) return std::nullopt;
    if (const Array* keys = _plugInBundle->objectForInfoDictionaryKey("PMPPDKeysSupported").array()) return *keys;
    return std::nullopt;
}

// The result refers to the member buffer and holds only until the next call, which overwrites it.
// Don't keep it across calls or pass it back in as key.
const std::string& VoskPDEByCocoa::customSettingsKeyOf(const std::string& key) {
    // Written in place after the prefix the buffer keeps: a restore or save forms one for
    // nearly every option.
    static const std::size_t prefixLength = std::char_traits<char>::length(kCustomSettingsKeyPrefix);
    if (customKey_.size() < prefixLength) customKey_.assign(kCustomSettingsKeyPrefix);
    // Cuts the previous key off and leaves the prefix, with the buffer's capacity kept for the
    // next one.
    customKey_.resize(prefixLength);
    customKey_.append(key);
    return customKey_;
}

// The text comes back as stored, still escaped; decodeCustomValue turns it into the plain value.
OSStatus VoskPDEByCocoa::_customTicketGetStringKeyValue(PMTicket* ticket, const std::string& key, std::string& value) {
    if (key.empty()) return paramErr;
    return _ticketGetStringKeyValue(ticket, customSettingsKeyOf(key), value);
}

OSStatus VoskPDEByCocoa::_customTicketSetStringKeyValue(PMTicket* ticket, const std::string& key,
                                                        std::optional<std::string_view> value) {
    if (key.empty()) return paramErr;
    // No value means clearing: the print settings get an empty Value under the key, while the
    // ticket route answers paramErr and leaves the ticket as it was.
    if (!value) return _ticketSetStringKeyValue(ticket, customSettingsKeyOf(key), std::nullopt);
    // Escaped in place as well: a save stores nearly every option under its custom key.
    customValueConverter().escape(*value, customValue_);
    return setTicketText(ticket, customSettingsKeyOf(key), customValue_);
}

OSStatus VoskPDEByCocoa::setTicketText(PMTicket* ticket, const std::string& key, std::string_view text) {
    if (key.empty()) return paramErr;
    // The callback needs no null check here, because initialisation sets _useConstraintHandling
    // only when there is one. The ticket is ignored on this route and may be null.
    if (_useConstraintHandling)
        return PMPrintSettingsSetString(_pdePluginCallbackObject->printSettings(), key, text, kPMUnlocked);
    if (!ticket) return paramErr;
    return PMTicketSetCFString(ticket, panelKind(), key, std::string(text), kPMUnlocked);
}

// Reads text from the print settings or from the ticket's top level. An entry of another type in
// the print settings gives paramErr and leaves value untouched.
OSStatus VoskPDEByCocoa::_ticketGetStringKeyValue(PMTicket* ticket, const std::string& key, std::string& value) {
    if (key.empty()) return paramErr;
    if (!_useConstraintHandling) return PMTicketGetCFString(ticket, kPMTopLevel, key, value);
    Value stored;
    OSStatus status = PMPrintSettingsGetValue(_pdePluginCallbackObject->printSettings(), key, stored);
    if (status != noErr) return status;
    const std::string* text = stored.string();
    if (!text) return paramErr;
    value = *text;
    return noErr;
}

OSStatus VoskPDEByCocoa::_ticketSetStringKeyValue(PMTicket* ticket, const std::string& key,
                                                  std::optional<std::string> value) {
    if (key.empty()) return paramErr;
    if (_useConstraintHandling) {
        return PMPrintSettingsSetValue(_pdePluginCallbackObject->printSettings(), key,
                                       value ? Value(std::move(*value)) : Value(), kPMUnlocked);
    }
    // The ticket route can store text only, so a missing value is refused here rather than written
    // as empty.
    if (!ticket || !value) return paramErr;
    return PMTicketSetCFString(ticket, panelKind(), key, *value, kPMUnlocked);
}

OSStatus VoskPDEByCocoa::_ticketGetSInt32KeyValue(PMTicket* ticket, const std::string& key, std::int32_t& value) {
    if (key.empty()) return paramErr;
    if (!_useConstraintHandling) return PMTicketGetSInt32(ticket, kPMTopLevel, key, value);
    Value stored;
    OSStatus status = PMPrintSettingsGetValue(_pdePluginCallbackObject->printSettings(), key, stored);
    if (status != noErr) return status;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Whole numbers are checked in their wider type before the cast, so one outside 32 bits is
    // refused instead of wrapping.
    if (auto whole = stored.integer()) {
        if (*whole < kMin || *whole > kMax) return paramErr;
        value = static_cast<std::int32_t>(*whole);
        return noErr;
    }
    auto real = stored.real();
    // NaN has to be caught here: it compares false against both limits below, and casting it to an
    // integer is undefined.
    if (!real || !std::isfinite(*real)) return paramErr;
    // Cutting the fraction before the range check lets 2147483647.9 through as 2147483647, while
    // 2147483648.0 gives paramErr.
    const double truncated = std::trunc(*real);
    if (truncated < kMin || truncated > kMax) return paramErr;
    value = static_cast<std::int32_t>(truncated);
    return noErr;
}

// Stores one option of a save. A choice the PPD lists goes out as a PPD choice and any custom key
// for it is cleared; any other value goes under the custom key, with the PPD option set to its
// default. A non-null ppdDictionary collects the PPD choices instead of the host.
void VoskPDEByCocoa::_setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(PMTicket* ticket,
                                                                                   Dict* ppdDictionary,
                                                                                   const std::string& mainKeyword,
                                                                                   const Value& optionKeyword) {
    if (mainKeyword.empty()) return;
    // Text is taken as it is; booleans and numbers are converted.
    std::optional<std::string> converted;
    // choice points into optionKeyword or into converted, which is declared outside the if so that
    // the text lives to the end of the method. It stays null for values that have no text form,
    // such as an array.
    const std::string* choice = optionKeyword.string();
    if (!choice && (converted = optionKeywordText(optionKeyword))) choice = &*converted;

    // A choice of the plug-in's PPD is a PPD choice; a custom key left for the keyword from
    // an earlier save would shadow it on the next restore, so it goes. Most keywords are no
    // option of the PPD at all: one look-up settles those.
    const bool ppdKeyword = optionMachinery_->isExistsInPpdOptionKeyword(mainKeyword, std::nullopt);
    if (ppdKeyword && choice && optionMachinery_->isExistsInPpdOptionKeyword(mainKeyword, *choice)) {
        _willChangePPDOptionKeyValuePpdChoicePpdDictionary(mainKeyword, *choice, ppdDictionary);
        std::string stored;
        // The look-up comes first so that the clearing write happens only when a custom value is
        // really there.
        if (_customTicketGetStringKeyValue(ticket, mainKeyword, stored) == noErr)
            _customTicketSetStringKeyValue(ticket, mainKeyword, std::nullopt);
        return;
    }

    // Anything else lives under the custom key, and the PPD option stays on a valid choice:
    // its default when the PPD knows the keyword.
    _customTicketSetStringKeyValue(ticket, mainKeyword,
                                   choice ? std::optional<std::string_view>(*choice) : std::nullopt);
    if (ppdKeyword) {
        // Without defaults there is no choice known to be valid, so the PPD option is left as it
        // is.
        if (!_defaultPrintOption) return;
        if (auto fallback = optionKeywordText((*_defaultPrintOption)[mainKeyword]))
            _willChangePPDOptionKeyValuePpdChoicePpdDictionary(mainKeyword, *fallback, ppdDictionary);
        return;
    }
    // The keyword is no option of the PPD, so it must not remain among the PPD choices; its value
    // is under the custom key only.
    if (ppdDictionary) ppdDictionary->remove(mainKeyword);
}

// A choice takes one of three routes: into the given dictionary, else onto the pending list while
// one is set, else straight to the host. Without a dictionary and without constraint handling it
// is dropped, which leaves the job alone.
void VoskPDEByCocoa::_willChangePPDOptionKeyValuePpdChoicePpdDictionary(const std::string& mainKeyword,
                                                                        const std::string& optionKeyword,
                                                                        Dict* ppdDictionary) {
    if (mainKeyword.empty()) return;
    if (ppdDictionary) {
        ppdDictionary->set(mainKeyword, optionKeyword);
        return;
    }
    if (!_useConstraintHandling) return;
    if (pendingChoices_) {
        // Choices queue in call order, and a keyword given twice is queued twice.
        pendingChoices_->emplace_back(mainKeyword, optionKeyword);
        return;
    }
    _pdePluginCallbackObject->willChangePPDOptionKeyValuePpdChoice(mainKeyword, optionKeyword);
}

// The wrapper is made on first need and then kept. While the host has no PPD the result stays
// null, and the next call tries again.
std::shared_ptr<PpdFileExt> VoskPDEByCocoa::_ppd() {
    if (_ppdFile || !_useConstraintHandling) return _ppdFile;
    if (ppd_file_t* ppd = _pdePluginCallbackObject->ppdFile()) _ppdFile = PpdFileExt::createWithPpdFile(ppd);
    return _ppdFile;
}

void VoskPDEByCocoa::_setDefaults() {
    auto defaults = optionMachinery_->defaultSettings();
    // Without defaults, both dictionaries keep what they held before.
    if (!defaults) return;
    // A restore asks again for the defaults the panel took at its creation: when they are
    // the same, in the same order, they are kept.
    if (!_defaultPrintOption || !std::equal(_defaultPrintOption->begin(), _defaultPrintOption->end(),
                                            defaults->begin(), defaults->end(), sameTextEntry))
        _defaultPrintOption = *defaults;
    // The move must come last, since the comparison and the copy above still need the contents of
    // defaults.
    _printOption = std::move(*defaults);
}

Value VoskPDEByCocoa::_stringFromBooleanIfNeed(const Value& value) {
    if (auto b = value.boolean()) return Value(*b ? "True" : "False");
    return value;
}

// The text form under which a value is compared with PPD choices: true becomes "True", a number
// its stringValue, and text stays as it is. Other kinds give nullopt.
std::optional<std::string> VoskPDEByCocoa::optionKeywordText(const Value& value) {
    Value v = _stringFromBooleanIfNeed(value);
    if (const std::string* s = v.string()) return *s;
    if (v.isNumber()) return v.stringValue();
    return std::nullopt;
}

std::string VoskPDEByCocoa::customSettingsKey(const std::string& mainKeyword) {
    return kCustomSettingsKeyPrefix + mainKeyword;
}

const StringEscapeConverter& VoskPDEByCocoa::customValueConverter() {
    static const StringEscapeConverter converter = [] {
        auto c = StringEscapeConverter::emptyConverter();
        // The escape character is escaped too, so a value that really contains "%x2C" is stored as
        // "%x25x2C" and cannot be mistaken for a comma.
        c.replaceTo("%", "%x25");
        c.replaceTo("'", "%x27");
        c.replaceTo(",", "%x2C");
        return c;
    }();
    return converter;
}

std::string VoskPDEByCocoa::encodeCustomValue(std::string_view value) { return customValueConverter().escape(value); }

std::string VoskPDEByCocoa::decodeCustomValue(const std::string& stored) {
    return customValueConverter().unEscape(stored);
}

std::string VoskPDEByCocoa::hostNameFromDeviceURI(const std::string& deviceURI) {
    std::string host = uriHost(deviceURI);
    if (!host.starts_with("v1.")) return host;
    host.erase(0, 3);
    if (auto plus = host.find('+'); plus != std::string::npos) host[plus] = '%';
    return host;
}

}  // namespace halden
