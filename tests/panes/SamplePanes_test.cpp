// The sample bundle's option panes as data: the panes tree names panes whose bundles,
// window descriptions and titles exist; every window description loads, and its
// declarative controls name descriptions of the UI description file and build with their
// defaults; every control text has English and Japanese strings; the rules between the
// panes' controls behave through the constraint engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "controls/TeskUI.h"
#include "platform/Bundle.h"
#include "platform/Language.h"
#include "platform/PropertyList.h"
#include "support/CliRun.h"
#include "ui/TabView.h"
#include "ui/WindowDescription.h"

namespace halden {
namespace {

namespace fs = std::filesystem;

const std::string kPanel = HALDEN_SOURCE_DIR "/resources/Halden.plugin";
// Built from kPanel during static initialisation, which runs from top to bottom within a file, so
// it has to stay below it.
const std::string kDescriptionFile = kPanel + "/Contents/Resources/UISetting.plist";

// The file is read once, on the first call, and the reference stays valid for the rest of the run.
// A file that is no dictionary gives an empty one, which the window test rejects before it looks
// up any key.
const Dict& descriptions() {
    static const Value file = PropertyList::readFile(kDescriptionFile);
    static const Dict empty;
    return file.dict() ? *file.dict() : empty;
}

std::shared_ptr<Bundle> paneBundle(const std::string& base) {
    return Bundle::open(kPanel + "/Contents/PlugIns/" + base + ".bundle");
}

// The window description name of a registered name: "OptionPane+Color" -> "OptionPane_Color".
std::string windowName(const std::string& registeredName) {
    std::string name = registeredName;
    // Only the first '+' is replaced; a name without one, such as "Page", is returned unchanged.
    if (auto plus = name.find('+'); plus != std::string::npos) name[plus] = '_';
    return name;
}

// The declarative controls of a view as the pane manager finds them: direct subviews,
// tab views opened, nothing else searched.
void collectControls(const ui::View& view, std::vector<std::shared_ptr<ui::View>>& out) {
    for (const auto& sub : view.subviews()) {
        // A substring match, so class names that merely contain "TeskUI" are taken too. The
        // subviews of a control found this way are not visited.
        if (sub->className().find("TeskUI") != std::string::npos) {
            out.push_back(sub);
        } else if (sub->className() == "TabView") {
            for (const auto& item : static_cast<const ui::TabView&>(*sub).tabViewItems()) {
                // Controls inside a tab are appended at the tab view's place, and an item without
                // a view adds nothing.
                if (item->view()) collectControls(*item->view(), out);
            }
        }
    }
}

// The texts of a description that are looked up in its pane's "UI" strings.
std::vector<std::string> localisedTexts(const Dict& d) {
    std::vector<std::string> texts;
    // Keys the description lacks are skipped, so only texts really present need a translation.
    for (const char* key : {"text", "text_for_message", "head_text", "button_text", "groupTitle", "min_icon_text",
                            "max_icon_text"}) {
        if (auto s = d.getString(key)) texts.push_back(*s);
    }
    std::string type = d.getString("control_type").value_or("");
    // Only these control types have their choices' texts collected. The radio button test is a
    // substring match, so it covers all types with that word in their name.
    if (type == "PopupButton" || type.find("RadioButton") != std::string::npos || type == "CheckBox") {
        if (const Array* choices = d["choices"].array()) {
            for (const auto& c : *choices) {
                if (auto s = c["text"].string()) texts.push_back(*s);
            }
        }
    }
    return texts;
}

struct Pane {
    std::string registeredName;
    std::shared_ptr<Bundle> bundle;
};

std::vector<Pane> panesOfTree() {
    std::vector<Pane> panes;
    Value tree = PropertyList::readFile(kPanel + "/Contents/Resources/PanesTree.plist");
    if (const Array* items = tree["items"].array()) {
        for (const auto& item : *items) {
            std::string name = item["bundleName"].stringOr("");
            // Without a '+' find returns npos and substr keeps the whole name: "OptionPane+Color"
            // opens "OptionPane", "Page" opens "Page". Several panes can therefore share one
            // bundle path.
            panes.push_back({name, paneBundle(name.substr(0, name.find('+')))});
        }
    }
    return panes;
}

class SamplePanes : public ::testing::Test {
protected:
    // The window loader creates views by class name, so "TeskUI" has to be registered before any
    // window is loaded. The cast in the binding test relies on this factory.
    static void SetUpTestSuite() {
        ui::WindowDescription::registerViewClass("TeskUI", [](const ui::Rect& f) { return TeskUI::create(f); });
    }
    // The preferred language is shared by the process and would otherwise stay Japanese for later
    // tests.
    void TearDown() override { Language::setPreferredLanguages({}); }
};

TEST_F(SamplePanes, TreeNamesPanesWithWindowsAndTitles) {
    auto panes = panesOfTree();
    std::map<std::string, int> roles;
    std::set<std::string> names;
    for (const auto& pane : panes) {
        SCOPED_TRACE(pane.registeredName);
        ASSERT_TRUE(pane.bundle);
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(pane.registeredName).second) << "named twice";
        EXPECT_TRUE(pane.bundle->pathForResource(windowName(pane.registeredName), "plist"));
        auto plus = pane.registeredName.find('+');
        if (plus != std::string::npos) ++roles[pane.registeredName.substr(0, plus)];
        // The title key uses the part after the '+': "OptionPane+Color" gives "PaneTitle_Color",
        // while "Page" gives "PaneTitle_Page".
        std::string titleKey = "PaneTitle_" + pane.registeredName.substr(plus == std::string::npos ? 0 : plus + 1);
        for (const char* language : {"en", "ja"}) {
            Language::setPreferredLanguages({language});
            pane.bundle->clearCaches();
            EXPECT_TRUE(pane.bundle->stringTable("Localizable").getString(titleKey)) << language;
        }
    }
    EXPECT_TRUE(names.count("Page") && names.count("Layout"));
    // A role that never occurred is created as 0 by operator[], so its absence fails here as well.
    EXPECT_GE(roles["OptionPane"], 4);
}

TEST_F(SamplePanes, WindowsBindToDescriptionsWhoseTextsAreTranslated) {
    const Dict& file = descriptions();
    // With no descriptions at all each control would fail on its own; this stops with the real
    // cause.
    ASSERT_FALSE(file.empty());
    for (const auto& pane : panesOfTree()) {
        SCOPED_TRACE(pane.registeredName);
        ASSERT_TRUE(pane.bundle);
        std::string error;
        auto window = ui::WindowDescription::loadNamed(windowName(pane.registeredName), pane.bundle.get(), nullptr, &error);
        ASSERT_TRUE(window) << error;
        std::vector<std::shared_ptr<ui::View>> views;
        collectControls(*window->contentView(), views);
        // Guards the loop below, which would pass without checking anything if no controls were
        // found.
        EXPECT_GE(views.size(), 3u);

        Language::setPreferredLanguages({"en"});
        pane.bundle->clearCaches();
        // Copied before the language changes, so both tables can be compared side by side.
        const Dict english = pane.bundle->stringTable("UI");
        Language::setPreferredLanguages({"ja"});
        pane.bundle->clearCaches();
        const Dict japanese = pane.bundle->stringTable("UI");

        for (const auto& view : views) {
            // The tool tip carries the key that links a view in the window to its entry in the
            // description file.
            const std::string key = view->toolTip();
            SCOPED_TRACE(key);
            const Dict* d = file[key].dict();
            ASSERT_TRUE(d) << "no description for the tool tip";
            // Bound as the pane manager binds it: the description with the pane's bundle.
            auto control = std::static_pointer_cast<TeskUI>(view);
            // The description has to be set before updateControl, and the keyword, default and
            // value read below depend on both.
            control->setControlDictionaryPluginBundle(*d, pane.bundle);
            control->updateControl();
            EXPECT_EQ(control->mainKeyword(), key);
            // Controls without a default or without choices are skipped, since there is no choice
            // the default could fail to match.
            if (auto def = control->getDefault(); def && d->find("choices")) {
                EXPECT_EQ(control->getStringValue(), def) << "the default is no choice";
                EXPECT_EQ(control->getUnsportValue(), std::nullopt);
            }
            for (const auto& text : localisedTexts(*d)) {
                EXPECT_TRUE(english.contains(text) && japanese.contains(text)) << "untranslated: " << text;
            }
        }
    }
}

// The rules between the panes' controls, through `halden ui set` on the whole description.
TEST_F(SamplePanes, RulesBetweenThePanesControls) {
    auto run = [](const std::string& changes) {
        auto r = test::runHalden("ui set --description " + kDescriptionFile + " " + changes, "LANGUAGE=en");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // With exceptions turned off, unreadable output becomes a discarded value instead of a
        // throw, and the is_object check below catches it.
        return nlohmann::json::parse(r.out, nullptr, false);
    };
    // The run without changes supplies the "before" column, the run with all changes at once the
    // "after" column.
    auto defaults = run("");
    auto changed = run("SecPrint=True AuthJob=True AuthJobUserIdType=Login CmykColorCorrection=True "
                       "CmykColorCorrectionProfileType=DeviceLink ImpositionMode_ImpositionCustomMode=Booklet "
                       "MailNotifyJobError=True RenderingProfile=False CreaseNum=2 "
                       "SpTonerSpecifyColorFront_SpTonerColorFront=Specify_White");
    ASSERT_TRUE(defaults.is_object() && changed.is_object());
    // Rows with equal values show where a rule must stop: CreaseNum=2 reveals CreasePosition2 but
    // not CreasePosition3, and the front toner choice leaves the back control disabled.
    // RenderingProfileType is not among the changes, yet moves to "ICC" because RenderingProfile
    // becomes "False".
    struct Case {
        const char* key;
        const char* field;
        nlohmann::json before;
        nlohmann::json after;
    } cases[] = {
        {"SecPrintPassword", "enabled", false, true},
        {"AuthJobUserIdType", "enabled", false, true},
        {"AuthJobUserId", "enabled", false, false},  // a login name needs no user id
        {"CmykDeviceLinkProfile", "hidden", true, false},
        {"CmykImageProfileName", "hidden", false, true},
        {"ImpositionBooklet_LayoutBaseFile", "hidden", true, false},
        {"ImpositionNup_NumOfPages", "hidden", true, true},
        {"ImpositionBooklet_Fitting", "value", "False", "True"},
        {"MailAddress", "enabled", false, true},  // either mail notice enables the address
        {"RenderingProfileType", "value", "PrinterStandard", "ICC"},
        {"RenderingProfileName", "enabled", false, true},
        {"CreasePosition2", "hidden", true, false},
        {"CreasePosition3", "hidden", true, true},
        {"SpTonerColorReplaceCyanFront", "enabled", false, true},
        {"SpTonerColorReplaceCyanBack", "enabled", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The results are not const, so a missing control or field reads as null and fails the
        // comparison.
        EXPECT_EQ(defaults["controls"][c.key][c.field], c.before);
        EXPECT_EQ(changed["controls"][c.key][c.field], c.after);
    }
    // This set of changes, though it switches many controls, must not raise an alert.
    EXPECT_EQ(changed["alerts"].size(), 0u);
}

}  // namespace
}  // namespace halden
