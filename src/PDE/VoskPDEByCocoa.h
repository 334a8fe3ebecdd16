// VoskPDEByCocoa: the one panel the plug-in gives the print dialog, and its print-settings
// bridge: the rules by which one option, or one of the extra keys, is read from and
// written to the job, as a PPD choice marked through the host or as an escaped string
// under a custom settings key ("orvnet.print.PrintSettingsTicket." + main keyword).
//
// Creation keeps the host callback object and the bundle, registers the bundle for
// resources and localised strings, asks whether the host offers PPD choice marking (without
// it the panel reads and writes nothing of the job) and derives the print server's host
// name from the current printer's device URI. The option machinery (PanelOptionMachinery)
// is started in between, as the start-up order requires.
//
// Status codes: noErr (0) on success, paramErr (-50) when the settings object, ticket, key
// or value that an operation needs is missing; reads then find nothing and writes are
// skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Common/Util/StringEscapeConverter.h"
#include "PDE/PanelOptionMachinery.h"
#include "panes/PanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/Host.h"
#include "platform/Value.h"

namespace halden {

class PpdFileExt;

// The prefix of every custom settings key.
inline constexpr const char* kCustomSettingsKeyPrefix = "orvnet.print.PrintSettingsTicket.";
// The extra keys that travel beside the options.
inline constexpr const char* kQVSpecificJobNameKey = "QVSpecificJobName";
inline constexpr const char* kJobNameKey = "JobName";
inline constexpr const char* kFavoriteNameKey = "FavoriteName";
inline constexpr const char* kProfilePathKey = "ProfilePath";

class VoskPDEByCocoa : public std::enable_shared_from_this<VoskPDEByCocoa>, public PaneDeviceDataSource {
public:
    using MachineryFactory = std::function<std::shared_ptr<PanelOptionMachinery>(const std::shared_ptr<Bundle>&)>;

    // initWithCallback:bundle: creates the panel for the host callback object (null: a
    // host that offers nothing) and the plug-in bundle, with the option machinery that the
    // process-wide factory makes for the bundle.
    static std::shared_ptr<VoskPDEByCocoa> createWithCallbackBundle(std::shared_ptr<PdeHost> callback,
                                                                    std::shared_ptr<Bundle> bundle);
    // The same with a given option machinery (null: the factory's).
    static std::shared_ptr<VoskPDEByCocoa> createWithCallbackBundle(std::shared_ptr<PdeHost> callback,
                                                                    std::shared_ptr<Bundle> bundle,
                                                                    std::shared_ptr<PanelOptionMachinery> machinery);
    // Replaces the factory of option machineries (an empty function restores the default,
    // PanePlugInMachinery over the shared pane manager).
    static void setOptionMachineryFactory(MachineryFactory factory);

    virtual ~VoskPDEByCocoa();
    VoskPDEByCocoa(const VoskPDEByCocoa&) = delete;
    VoskPDEByCocoa& operator=(const VoskPDEByCocoa&) = delete;

    // Panel protocol.
    std::string panelName() const { return "Halden Controller"; }
    // Also the client identifier of ticket writes.
    std::string panelKind() const { return "orvcom.p.rlwn.pde.kwtmr01_v300j_plugin.main"; }
    // The array under "PMPPDKeysSupported" of the bundle's information dictionary.
    std::optional<Array> supportedPPDOptionKeys() const;

    // Custom settings key access: paramErr for an empty key, otherwise the full-key form
    // below on kCustomSettingsKeyPrefix + key. The setter escapes the value; the getter
    // answers the stored text as it is, to be decoded once with decodeCustomValue().
    OSStatus _customTicketGetStringKeyValue(PMTicket* ticket, const std::string& key, std::string& value);
    OSStatus _customTicketSetStringKeyValue(PMTicket* ticket, const std::string& key,
                                            const std::optional<std::string>& value);

    // Full-key access. With constraint handling the job's print settings are used (the
    // ticket is not consulted; no settings object: paramErr; writing no value removes the
    // key); without it the given ticket (none: paramErr; writing no value: paramErr), at
    // its top level, written unlocked with panelKind() as client. The string getter takes
    // only a stored string, the 32-bit getter only a number within range (a real is
    // truncated); anything else is paramErr. Out-values are written only on noErr.
    OSStatus _ticketGetStringKeyValue(PMTicket* ticket, const std::string& key, std::string& value);
    OSStatus _ticketSetStringKeyValue(PMTicket* ticket, const std::string& key,
                                      const std::optional<std::string>& value);
    OSStatus _ticketGetSInt32KeyValue(PMTicket* ticket, const std::string& key, std::int32_t& value);

    // Stores one option. When the plug-in's own PPD lists the choice, it is passed on as a
    // PPD choice and a custom settings key left for the keyword is removed. Otherwise the
    // option keyword goes under its custom settings key, and the PPD option is kept on a
    // valid choice: the keyword's default choice is passed on when the PPD knows the
    // keyword, and the keyword is removed from ppdDictionary when it does not. The option
    // keyword is read as _stringFromBooleanIfNeed() gives it (numbers as decimal text);
    // a none keyword writes nothing, which removes the custom settings key.
    void _setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(PMTicket* ticket, Dict* ppdDictionary,
                                                                       const std::string& mainKeyword,
                                                                       const Value& optionKeyword);
    // With a dictionary, sets the entry in it; otherwise, with constraint handling, hands
    // the choice to the host; otherwise does nothing.
    void _willChangePPDOptionKeyValuePpdChoicePpdDictionary(const std::string& mainKeyword,
                                                            const std::string& optionKeyword, Dict* ppdDictionary);

    // sendCommand: the device list of that name read from the host's PPD (after the
    // refresh command on systems before 10.9); none without host, PPD or list.
    Value sendCommand(const std::string& name) override;

    // The job's PPD access: created on first use, with constraint handling, when the host
    // gives a PPD; null otherwise.
    std::shared_ptr<PpdFileExt> _ppd();

    // Ask the option machinery for its defaults; when there are any, both the default and
    // the current dictionary become copies of them.
    void _setDefaults();

    // A boolean true becomes "True", false "False"; any other value passes unchanged.
    static Value _stringFromBooleanIfNeed(const Value& value);
    // kCustomSettingsKeyPrefix + mainKeyword.
    static std::string customSettingsKey(const std::string& mainKeyword);
    // The escaping of custom settings values ("%" -> "%x25", "'" -> "%x27", "," -> "%x2C")
    // and its exact inverse, one left-to-right pass each.
    static const StringEscapeConverter& customValueConverter();
    static std::string encodeCustomValue(const std::string& value);
    static std::string decodeCustomValue(const std::string& stored);
    // The host part of a device URI, with the "v1." form of an IPv6 address with zone
    // turned into the usual address%zone form; "" when the URI has no host part.
    static std::string hostNameFromDeviceURI(const std::string& deviceURI);

    // State for the other parts of the panel.
    const std::shared_ptr<PdeHost>& pdePluginCallbackObject() const { return _pdePluginCallbackObject; }
    const std::shared_ptr<Bundle>& plugInBundle() const { return _plugInBundle; }
    const std::shared_ptr<PanelOptionMachinery>& optionMachinery() const { return optionMachinery_; }
    bool useConstraintHandling() const { return _useConstraintHandling; }
    const std::string& hostName() const { return _hostName; }
    const std::optional<Dict>& defaultPrintOption() const { return _defaultPrintOption; }
    std::optional<Dict>& printOption() { return _printOption; }

protected:
    VoskPDEByCocoa(std::shared_ptr<PdeHost> callback, std::shared_ptr<Bundle> bundle,
                   std::shared_ptr<PanelOptionMachinery> machinery);
    // The creation steps after the object exists, in the order the start-up needs.
    void _initializeWithCallbackBundle();

    std::shared_ptr<PdeHost> _pdePluginCallbackObject;
    std::shared_ptr<Bundle> _plugInBundle;
    std::shared_ptr<PanelOptionMachinery> optionMachinery_;
    std::shared_ptr<PpdFileExt> _ppdFile;
    std::optional<Dict> _defaultPrintOption;
    std::optional<Dict> _printOption;
    std::optional<Dict> _printOption_old;
    std::string _hostName;
    std::string _selectedProfilePath;
    std::string _specificJobNameValue;
    std::string _escapedJobNameValue;
    std::string _jobNameValue;
    bool _isIntializedUi = false;
    bool _isMyPluginPDE = false;
    bool _useConstraintHandling = false;
    bool _isHiddenNumCopies = false;
    bool _isHiddenDuplex = false;
    bool _isHiddenCollate = false;
    std::string _selectedFavorite;
    std::string _backupFavoriteName;
    Dict _theBackupFavoriteDictionary;
};

}  // namespace halden
