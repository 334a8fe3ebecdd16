// PdeAutomaticPaperTraySelection: the small modal dialog of the paper attributes that
// drive automatic tray selection (paper type, custom paper name, media sequence, paper
// colour, weight, coating, drilled, gloss, pre-printed) or, in its bypass mode, of the
// paper placed in the bypass tray.
//
// Both modes load the window description "AutomaticPaperTraySelection" with the dialog as
// owner and build the declarative controls of their mode from the UI description file
// (the pane manager's, else the bundle resource "UI.plist"); a control whose description
// entry is missing stays unbuilt and out of the control list. The main pane registers
// the listed controls with the constraint engine, so their values travel by main keyword
// like any other option, and runs the dialog from its tray buttons. An instance lives as
// long as the panel; its controls keep their values between openings.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "controls/TeskUI.h"
#include "platform/Value.h"
#include "ui/Control.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Window.h"
#include "ui/WindowDescription.h"

namespace halden {

class Bundle;
class PanePlugInMgr;

class PdeAutomaticPaperTraySelection : public ui::NibOwner,
                                       public std::enable_shared_from_this<PdeAutomaticPaperTraySelection> {
public:
    using Ptr = std::shared_ptr<PdeAutomaticPaperTraySelection>;

    // The joined paper-type keywords of the two modes.
    static const std::string kPaperTypeJoinedKeyword;
    static const std::string kPaperTypeBypassJoinedKeyword;

    // Dialogs are shared (the window description binds to them): use create().
    PdeAutomaticPaperTraySelection();
    ~PdeAutomaticPaperTraySelection() override;
    static Ptr create();

    // Keeps the bundle and the pane manager's UI description file, sets the mode, loads
    // the window description and builds the controls of the mode (titles, narrowing).
    // False only when the window description does not load (logged); the controls are
    // then missing and the dialog cannot run.
    bool initializePanelBypassFlagCallback(std::shared_ptr<Bundle> bundle, bool bypass, PanePlugInMgr* callback);

    // The controls of the active mode by the keyword they are listed under: the main
    // keyword, except the automatic joined paper-type control, listed as "PaperTypeD".
    const std::map<std::string, TeskUI::Ptr>& getListTeskUI() const { return _teskuiList; }

    // Adds (title, keyword) pairs as further choices of the mode's joined paper-type
    // control, keeping its value.
    void setPaperTypeCustomList(const Array& list);

    // The current texts of the mode's text fields by main keyword (an empty text is "").
    Dict getTextFieldStringDictionary();

    // Runs the dialog modally; didEnd (may be empty) is called once when it closes,
    // before the modal run ends.
    void modalWindowDidEndSelecter(std::function<void()> didEnd);

    // The close button's action: ends editing, hides the window, calls the end
    // operation, closes the window and ends the modal run.
    void clickButtonClose(const std::shared_ptr<ui::Control>& sender);

    // --- Accessors ------------------------------------------------------------------

    bool bypassFlag() const { return _bypassFlag; }
    const std::shared_ptr<ui::Window>& window() const { return _view; }
    const std::shared_ptr<ui::Box>& separator() const { return _separator; }
    const std::shared_ptr<ui::Button>& closeButton() const { return _close; }
    // The joined paper-type control of the active mode (built or not); null before
    // initialising.
    TeskUI::Ptr joinedPaperTypeControl() const;
    // The path of the UI description file the controls were built from.
    const std::optional<std::string>& uiFilePath() const { return _uiFilePath; }

private:
    void registerOutlets();
    void setupAutomaticControls(const std::shared_ptr<const Dict>& description);
    void setupBypassControls(const std::shared_ptr<const Dict>& description);
    // Builds control from the file's entry; null (nothing built) without either.
    TeskUI::Ptr buildControl(const TeskUI::Ptr& control, const std::shared_ptr<const Dict>& description,
                             const std::string& entry);
    // Builds control and lists it under entry when it was built.
    void listControl(const TeskUI::Ptr& control, const std::shared_ptr<const Dict>& description,
                     const std::string& entry);
    TeskUI::Ptr listed(const std::string& key) const;
    void narrowWindow();
    std::string localized(const std::string& key) const;

    std::shared_ptr<ui::Window> _view;
    bool _bypassFlag = false;
    TeskUI::Ptr _tesk_PaperType_MediaTypeTabbed;
    TeskUI::Ptr _tesk_PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber;
    TeskUI::Ptr _tesk_PaperTypeCustomName;
    TeskUI::Ptr _tesk_MediaTypeSequence;
    TeskUI::Ptr _tesk_PaperColor;
    TeskUI::Ptr _tesk_PaperColorCustomName;
    TeskUI::Ptr _tesk_MediaTypeWeightValue;
    TeskUI::Ptr _tesk_MediaTypeWeight;
    TeskUI::Ptr _tesk_MediaTypeCoatingMaterial;
    TeskUI::Ptr _tesk_MediaTypeDrilled;
    TeskUI::Ptr _tesk_MediaTypeGlossFine;
    TeskUI::Ptr _tesk_MediaTypePreprinted;
    TeskUI::Ptr _tesk_PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass;
    TeskUI::Ptr _tesk_MediaTypeSequenceBypass;
    TeskUI::Ptr _tesk_PaperColorBypass;
    TeskUI::Ptr _tesk_MediaTypeWeightBypass;
    std::shared_ptr<ui::Box> _separator;
    std::shared_ptr<ui::Button> _close;
    std::shared_ptr<Bundle> _plugInBundle;
    std::function<void()> _parentDidEndSelector;
    std::optional<std::string> _uiFilePath;
    std::map<std::string, TeskUI::Ptr> _teskuiList;
};

}  // namespace halden
