// The panel's cycle as the print dialog drives it: show and hide, restore the model from
// the job's settings, save it back (in full, or only what changed since Detailed Settings
// opened), the summary, and changes made by other panels.
#include <strings.h>

#include <algorithm>
#include <exception>

#include "Common/Util/AttachFormatter.h"
#include "Common/Util/StringEscapeConverter.h"
#include "PDE/DetailedSettingsWinController.h"
#include "PDE/VoskPDEByCocoa.h"
#include "PanePlugIns/Page/PdeAutomaticPaperTraySelection.h"
#include "options/PpdFile.h"
#include "options/PrintOptionConverter.h"
#include "panes/PanePlugInMgr.h"
#include "platform/SystemLog.h"
#include "ui/Button.h"
#include "ui/PopUpButton.h"

namespace halden {
namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

void VoskPDEByCocoa::logStopped(const char* operation, const std::exception& e) const {
    SystemLog::logf("###Error: %s stopped at %s%s%s: %s", operation, progress_.step,
                    progress_.key.empty() ? "" : " of key ", progress_.key.c_str(), e.what());
}

void VoskPDEByCocoa::enableButtons(bool enabled) {
    if (_showDetailedSettingsButton) _showDetailedSettingsButton->setEnabled(enabled);
    if (_automaticPaperTraySelectionButton) _automaticPaperTraySelectionButton->setEnabled(enabled);
}

void VoskPDEByCocoa::willShow() {
    try {
        _buildUi();
        if (const auto mgr = manager()) {
            const Value prePost = mgr->getPrePostDeviceList();
            if (const Array* list = prePost.array(); list && !list->empty()) {
                if (_AutomaticPaperTraySelection) _AutomaticPaperTraySelection->setPaperTypeCustomList(*list);
                if (_BypassPaperTraySelection) _BypassPaperTraySelection->setPaperTypeCustomList(*list);
            }
            mgr->willShowAllBundle();
        }
        _updatePaneFromModel();
        hideFavoritesRow();
        enableButtons(true);
        configuringNotification(true);
        _isMyPluginPDE = true;
    } catch (const std::exception& e) {
        SystemLog::logf("###Error: willShow: %s", e.what());
    }
}

bool VoskPDEByCocoa::shouldHide() {
    _isMyPluginPDE = false;
    return true;
}

bool VoskPDEByCocoa::restoreValuesAndReturnError() {
    OSStatus status = noErr;
    bool stopped = false;
    try {
        progress_.at("defaults");
        _setDefaults();
        progress_.at("main pane defaults");
        if (_defaultPrintOption) _restoreValuesToPane(*_defaultPrintOption);
        status = _restorePrintOptionToUiPpdDictionary(nullptr, nullptr);
    } catch (const std::exception& e) {
        // A restore that stopped half-way must not pass for a good one: the next save
        // would overwrite the job's settings with defaults.
        stopped = true;
        logStopped("restore", e);
    }
    enableButtons(true);
    return !stopped && status == noErr;
}

OSStatus VoskPDEByCocoa::_restorePrintOptionToUiPpdDictionary(PMTicket* ticket, const Dict* ppdDictionary) {
    std::shared_ptr<PpdFileExt> ppd;
    if (_useConstraintHandling) ppd = _ppd();
    if (!_printOption) return noErr;
    Dict& printOption = *_printOption;

    progress_.at("canonical form");
    PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(printOption, true);

    // Only keys that have a default are read: from the custom settings key, else from the
    // PPD dictionary, else from the PPD's marked choice. A value read replaces that of
    // its own key, so the entries are walked in place.
    for (const auto& entry : printOption) {
        const std::string& key = entry.first;
        progress_.at("reading options", key);
        std::string stored;
        if (_customTicketGetStringKeyValue(ticket, key, stored) == noErr) {
            printOption.set(key, decodeCustomValue(stored));
            continue;
        }
        Value found;
        if (ppdDictionary) {
            found = ppdDictionary->get(key);
        } else if (ppd) {
            found = ppd->findMarkedChoice(key);
        }
        if (!found.isNone()) printOption.set(key, std::move(found));
    }

    progress_.at("internal form");
    PrintOptionConverter::convertToInternalPpdKeyword(printOption);
    progress_.at("option panes");
    if (const auto mgr = manager()) {
        // While the main pane's notices are observed, the changes the panes announce may
        // write into the model: the panes then take their values from a copy.
        if (observing_) {
            mgr->restorePrintOptionValues(std::optional<Dict>(printOption));
        } else {
            mgr->restorePrintOptionValues(_printOption);
        }
    }

    progress_.at("extra keys");
    std::string stored;
    if (_customTicketGetStringKeyValue(ticket, kQVSpecificJobNameKey, stored) == noErr)
        _specificJobNameValue = decodeCustomValue(stored);
    if (_customTicketGetStringKeyValue(ticket, kJobNameKey, stored) == noErr) {
        _escapedJobNameValue = decodeCustomValue(stored);
        // The job name is stored in the escaped form of the Job name dialog's field; the
        // plain name shown beside the button is that form with the field's rules undone.
        StringEscapeConverter fieldRules;
        attachEscapeRule(fieldRules);
        _jobNameValue = fieldRules.unEscape(_escapedJobNameValue);
    }
    if (_customTicketGetStringKeyValue(ticket, kFavoriteNameKey, stored) == noErr) {
        // The job's favourite is selected and applied: its values replace the stored ones
        // for the keys it holds.
        const std::string favorite = decodeCustomValue(stored);
        if (!favorite.empty()) {
            fillFavoritePopupOnce();
            if (const long index = indexOfFavoriteWithPath(favorite); index >= 0) {
                _favorite->selectItemAtIndex(index);
                selectFavorite(_favorite);
            }
        }
    }
    if (_customTicketGetStringKeyValue(ticket, kProfilePathKey, stored) == noErr)
        _selectedProfilePath = decodeCustomValue(stored);

    progress_.at("main pane");
    _updateJobNameUI();
    _restoreValuesToPane(printOption);
    _checkDifferenceFromCurrentFavorite(true);
    return noErr;
}

bool VoskPDEByCocoa::saveValuesAndReturnError() { return runSave(false); }

bool VoskPDEByCocoa::saveValuesAndReturnError_Fast() { return runSave(true); }

bool VoskPDEByCocoa::runSave(bool fast) {
    if (!fast) enableButtons(false);
    progress_.at("start");
    fastSave_ = fast;
    bool saved = false;
    try {
        saved = _gatherPrintOptionFromUiPpdDictionary(nullptr, nullptr) == noErr;
    } catch (const std::exception& e) {
        // A save that stopped half-way left the job's settings partly written: say so.
        logStopped(fast ? "fast save" : "save", e);
    }
    fastSave_ = false;
    return saved;
}

bool VoskPDEByCocoa::isSameValueForFastSave(const Value& oldValue, const Value& newValue) {
    const std::optional<std::string> text = optionKeywordText(newValue);
    if (!text) return false;
    if (const std::string* old = oldValue.string()) return equalsIgnoringCase(*old, *text);
    if (auto old = oldValue.boolean()) return equalsIgnoringCase(*old ? "True" : "False", *text);
    return false;
}

OSStatus VoskPDEByCocoa::_gatherPrintOptionFromUiPpdDictionary(PMTicket* ticket, Dict* ppdDictionary) {
    progress_.at("extra keys");
    _customTicketSetStringKeyValue(ticket, kQVSpecificJobNameKey, _specificJobNameValue);
    _customTicketSetStringKeyValue(ticket, kJobNameKey, _escapedJobNameValue);
    if (_favorite) {
        // Without a selected favourite the stored name is left as it was.
        if (auto item = _favorite->selectedItem()) {
            const std::string path = item->representedObject().stringValue();
            if (!path.empty()) _customTicketSetStringKeyValue(ticket, kFavoriteNameKey, path);
        }
    }
    _customTicketSetStringKeyValue(ticket, kProfilePathKey, _selectedProfilePath);

    if (!_printOption) return noErr;
    Dict& printOption = *_printOption;
    progress_.at("option panes");
    if (_detailedSettingsWinController) _detailedSettingsWinController->reformatPrintOption(printOption);
    progress_.at("main pane");
    _gatherValuesFromPane(printOption);

    progress_.at("canonical form");
    PrintOptionConverter::convertToCanonicalPpdKeywordConvertCustomFlg(printOption, true);
    storeOptions(ticket, ppdDictionary, printOption);
    progress_.at("internal form");
    PrintOptionConverter::convertToInternalPpdKeyword(printOption);

    if (ppdDictionary) {
        for (const std::string& key : ppdDictionary->keys()) {
            if (!printOption.contains(key)) ppdDictionary->remove(key);
        }
    }

    // The save-time conflict hook: the resolver answers no alert, so there is nothing to
    // report.
    progress_.at("conflict hook");
    if (const auto mgr = manager()) {
        std::int32_t duplexing = 0;
        _ticketGetSInt32KeyValue(ticket, kPMDuplexingKey, duplexing);
        std::string mediaType;
        if (const auto ppd = _ppd()) mediaType = ppd->findMarkedChoice("QVMediaType").stringValue();
        mgr->resloveConflictAlertDuplexAndMediaTypeOrder(std::to_string(duplexing), mediaType, 0);
    }

    // Every choice is marked now: one scan of the PPD's own constraints for the whole save.
    progress_.at("conflict scan");
    const auto ppd = _ppd();
    conflicts_ = ppd ? ppd->markedConflicts() : std::vector<PpdConflict>();
    return noErr;
}

void VoskPDEByCocoa::storeOptions(PMTicket* ticket, Dict* ppdDictionary, const Dict& options) {
    PdeHost::PpdChoices choices;
    pendingChoices_ = &choices;
    // The host marks the whole save at once, so libcups checks the constraints once.
    auto handOver = [&] {
        pendingChoices_ = nullptr;
        if (!choices.empty()) _pdePluginCallbackObject->willChangePPDOptionKeyValuesPpdChoices(choices);
    };
    try {
        for (const auto& [key, value] : options) {
            if (value.isNone()) continue;
            progress_.at("storing options", key);
            if (fastSave_ && _printOption_old) {
                if (const Value* old = _printOption_old->find(key); old && isSameValueForFastSave(*old, value))
                    continue;
            }
            // The store reads booleans as _stringFromBooleanIfNeed gives them.
            _setValueToPpdDictionaryPpdDictionaryMainKeywordOptionKeyword(ticket, ppdDictionary, key, value);
        }
    } catch (...) {
        handOver();
        throw;
    }
    handOver();
}

void VoskPDEByCocoa::_updatePaneFromModel() {
    if (_printOption) _restoreValuesToPane(*_printOption);
    _updateJobNameUI();
}

void VoskPDEByCocoa::PPDOptionKeyValueDidChangePpdChoice(const std::string& mainKeyword,
                                                         const std::string& optionKeyword) {
    if (mainKeyword.empty() || optionKeyword.empty() || !_printOption || !_printOption->contains(mainKeyword)) return;
    const auto ppd = _ppd();
    if (!ppd) return;
    const auto choices = ppd->optionKeywords(mainKeyword);
    if (!choices || std::find(choices->begin(), choices->end(), optionKeyword) == choices->end()) return;
    _printOption->set(mainKeyword, optionKeyword);
    _updatePaneFromModel();
}

std::optional<Dict> VoskPDEByCocoa::summaryInfo() {
    const auto mgr = manager();
    if (!mgr) return std::nullopt;
    if (!_isIntializedUi) {
        try {
            _buildUi();
            _updatePaneFromModel();
        } catch (const std::exception& e) {
            SystemLog::logf("###Error: summaryInfo: %s", e.what());
        }
        saveValuesAndReturnError();
    }
    return mgr->summaryInfoFromPrintOption(_printOption ? _printOption : _defaultPrintOption);
}

}  // namespace halden
