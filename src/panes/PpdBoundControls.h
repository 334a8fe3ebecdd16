// PpdBoundControls: the operations that the pane manager offers option panes for their
// ordinary controls (pop-up buttons, sliders, check boxes, radio groups, text fields,
// secure text fields) whose choices come straight from the PPD, and for numbered profile
// entries.
//
//   ProfileUiInfo         - what a pane tells about one profile pop-up (the entry of its
//                           profile information under one main keyword);
//   PpdBoundControls      - filling a control from the PPD options of one main keyword,
//                           reading its value as an option keyword and setting it from
//                           one, naming options and choices for display, numbered profile
//                           items, the default option keyword and the current profile.
//
// The class is the base of the pane manager and reaches it only through three hooks: the
// manager's PPD access, its defaults snapshot and the profile update of every pane.
//
// Where each control kind keeps its option keywords (the represented objects):
//   pop-up button       each item: {"optionKeyword", "mainKeyword"}, titled with the alias;
//   slider              its cell: {"title", "mainKeyword", "optionKeywords", "optionAliases"};
//   check box           its cell: {"mainKeyword", "optionKeywords"} for a pick-one option,
//                       else {"mainKeyword"};
//   text field          its cell: {"title", "mainKeyword"};
//   radio group         each cell: the option keyword itself, titled with the alias.
// Kinds are told apart in that order, a pop-up before a plain button and a secure field
// before a text field.
//
// Missing input is no error: a missing control, keyword or PPD gives the neutral answer
// (none, an empty optional) and changes nothing.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Bundle.h"
#include "platform/Value.h"
#include "ui/PopUpButton.h"
#include "ui/View.h"

namespace halden {

class PpdFileExt;

// Keys of the controls' represented objects.
inline constexpr const char* kOptionKeywordKey = "optionKeyword";
inline constexpr const char* kMainKeywordKey = "mainKeyword";
inline constexpr const char* kOptionKeywordsKey = "optionKeywords";
inline constexpr const char* kOptionAliasesKey = "optionAliases";
inline constexpr const char* kTitleKey = "title";

// One profile pop-up of a pane.
struct ProfileUiInfo {
    // Format of the numbered option keywords, ending in "%d" ("Profile%d").
    std::string fmtOptionKeywod;
    // The highest profile number: a number or a numeric string.
    Value profileNo_Max;
    // The pop-up that lists the profiles.
    std::shared_ptr<ui::PopUpButton> profileUiControl;
    // Format, with "%d" for the profile number, of the key under which the current
    // profile file holds that profile's name.
    std::string fmtProfileLeftValue;
};

// A pane's profile information: main keyword to its profile pop-up.
using ProfileUiInformations = std::map<std::string, ProfileUiInfo>;

class PpdBoundControls {
public:
    virtual ~PpdBoundControls() = default;

    // Fills the control from the PPD choices of mainKeyword, by its kind (see the file
    // comment); title names the slider and text field entries. Nothing without a control
    // or main keyword, or when the PPD lacks the choices the kind needs; any other kind
    // of view is left alone. An exception while filling is swallowed.
    void _buildControlForKeyTitle(const std::shared_ptr<ui::View>& control, const std::string& mainKeyword,
                                  const std::optional<std::string>& title);
    // The option keyword or value the control shows: the selected item's keyword, the
    // slider's keyword (its left end is the last PPD choice), a check box's keyword or
    // boolean, a secure field's text scrambled, a text field's value, the selected radio
    // cell's keyword. None for other kinds or when nothing is selected.
    static Value _getValueFromControl(const std::shared_ptr<ui::View>& control);
    // Shows value in the control, the reverse of _getValueFromControl; a value that no
    // choice carries leaves pop-ups, sliders and radio groups as they are and turns check
    // boxes of pick-one options off. Nothing without control or value.
    static void _setValueToControlValue(const std::shared_ptr<ui::View>& control, const Value& value);

    // Appends a new item to the pop-up, set as by setMenuItem...; nothing without a pop-up.
    static void addMenuItemMainKeywordOptionAliasOptionKeyword(const std::shared_ptr<ui::PopUpButton>& menu,
                                                               const std::string& mainKeyword,
                                                               const std::string& optionAlias,
                                                               const std::string& optionKeyword);
    // Titles the item with the alias and gives it {"optionKeyword", "mainKeyword"};
    // nothing unless the item and all three texts are present (non-empty).
    static void setMenuItemMainKeywordOptionAliasOptionKeyword(const std::shared_ptr<ui::MenuItem>& item,
                                                               const std::string& mainKeyword,
                                                               const std::string& optionAlias,
                                                               const std::string& optionKeyword);
    // The value for key of the item's represented object when that is a dictionary.
    static Value representedObjectOfMenuItemForKey(const std::shared_ptr<ui::MenuItem>& item, const std::string& key);
    // The value for key of the control's cell's represented object when that is a dictionary.
    static Value representedObjectForKey(const std::shared_ptr<ui::Control>& control, const std::string& key);

    // The option's display text: the PPD's main alias, else the bundle's localised string
    // for the main keyword; nullopt without either. The pane controller is not consulted.
    std::optional<std::string> _mainAliasBundlePaneController(const std::string& mainKeyword,
                                                              const std::shared_ptr<Bundle>& bundle,
                                                              const std::shared_ptr<Object>& paneController);
    // The display text of a choice: the PPD's alias; without one, the bundle's localised
    // string for the option keyword, or the panel's when the bundle has no translation.
    // When profileUiInfo holds the main keyword, the profile display text replaces the
    // result if there is one. The pane controller and print option are not consulted.
    std::optional<std::string> _optionAliasForOptionKeywordBundlePaneControllerPrintOptionProfileUiInfoProfileDictionary(
        const std::string& mainKeyword, const std::string& optionKeyword, const std::shared_ptr<Bundle>& bundle,
        const std::shared_ptr<Object>& paneController, const std::optional<Dict>& printOption,
        const ProfileUiInformations* profileUiInfo, const std::optional<Dict>& profileDictionary);
    // The display text of a numbered profile choice: without a profile dictionary the
    // title prefix and the alias's number ("Profile 3"), with one the number, "-" and the
    // profile's name from the dictionary ("3-Proof"); nullopt when the choice is no
    // numbered profile choice.
    std::optional<std::string> _optionAliasForProfileOptionKeywordOptionAliasBundlePaneControllerProfileUiInfoProfileDictionary(
        const std::string& mainKeyword, const std::string& optionKeyword, const std::optional<std::string>& optionAlias,
        const std::shared_ptr<Bundle>& bundle, const std::shared_ptr<Object>& paneController,
        const ProfileUiInformations* profileUiInfo, const std::optional<Dict>& profileDictionary);

    // Appends numbered profile items up to lastNo to the pop-up, continuing from the
    // number of its last item, or from 1 with the keyword prefix of format and the
    // bundle's title for it when the pop-up is empty. Nothing without a pop-up.
    static void _addProfileItemControlLastNoOptionBundle(const std::string& mainKeyword,
                                                         const std::shared_ptr<ui::PopUpButton>& control, long lastNo,
                                                         const std::string& format,
                                                         const std::shared_ptr<Bundle>& bundle);
    // _addProfileItem... for every entry of a pane's profile information, with its pop-up,
    // highest number and keyword format.
    static void _addProfileItemsForProfileUiInformationsBundle(const ProfileUiInformations& informations,
                                                               const std::shared_ptr<Bundle>& bundle);

    // The main keyword's value in the defaults snapshot; a "CMYK1" default of ColorModel
    // answers "CMYK2" when the PPD offers that choice. None without a snapshot or value.
    Value _defaultOptionKeyword(const std::string& mainKeyword);

    // The key and value lines of the current profile file; nullopt without a current
    // profile or when the file cannot be read.
    std::optional<Dict> dictionaryOfCurrentProfile() const;
    // Makes path the current profile path and tells every pane (updateProfilesOfAllBundles).
    void _setProfilePath(const std::string& path);
    // The current profile path; nullopt until one is set.
    const std::optional<std::string>& currentProfilePath() const { return _currentProfilePath; }

protected:
    // The manager's PPD access; null when there is none.
    virtual std::shared_ptr<PpdFileExt> ppdInformation() = 0;
    // A copy of the defaults snapshot; nullopt when there is none.
    virtual std::optional<Dict> defaultSettings() = 0;
    // Tells every registered pane that the current profile is profilePath.
    virtual void updateProfilesOfAllBundles(const std::string& profilePath) = 0;

    // Changes the current profile path without telling the panes.
    void setCurrentProfilePath(std::optional<std::string> path) { _currentProfilePath = std::move(path); }

private:
    std::optional<std::string> _currentProfilePath;
};

}  // namespace halden
