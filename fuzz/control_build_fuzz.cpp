// Fuzzes building declarative controls from arbitrary property-list bytes. The bytes are
// read as a UI description file: every dictionary entry (at most 8) is built as a control
// whose children come from the same file, then read, written, enabled, hidden and
// edited as the engine and the panes would. The whole top level is built once more as a
// description of its own. A build must end, whatever the file holds (wrong types,
// missing keys, too few choices, cyclic "other_controls").
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "controls/TeskUI.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/RunLoop.h"

namespace {

void exercise(halden::TeskUI& c, const halden::Dict& file) {
    auto v = c.getStringValue();
    c.setStringValue(v);
    c.setStringValue(std::string("True"));
    c.setStringValue(c.getDefault());
    c.updateValue("0");
    c.updateOldValue();
    c.setDoubleValue(12.5);
    (void)c.getSelectedOptionText();
    (void)c.getOptionText("True");
    (void)c.getControlHeight();
    (void)c.isEmptycheck();
    (void)halden::TeskUI::getMainKeywordTypeKeyword(file, c.mainKeyword());
    c.setEnabledFrom(false, "A");
    c.setEnabledPositivelyFrom(true, "B");
    c.setEnabledFrom(true, "A");
    c.setEnabledByDictionary(halden::Dict{{"True", true}});
    c.disableForPDE();
    c.setHidden(true);
    c.setHidden(false);
    c.setPopupButtonArray(halden::Array{halden::Array{"x", "y"}});
    c.addPopupButtonArray(halden::Array{halden::Array{"a", "b"}});
    c.removePopupButtonArray(halden::Array{"b"});
    for (const auto& child : c.childControls()) (void)child->getStringValue();
    c.updateControl("pane");
    c.controlRemoveAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    halden::fuzz::silenceSystemLog();
    static auto bundle = halden::Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin");
    halden::Value parsed = halden::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const halden::Dict* file = parsed.dict();
    if (!file) return 0;
    auto shared = std::make_shared<const halden::Dict>(*file);
    int built = 0;
    for (const auto& [key, description] : *file) {
        const halden::Dict* d = description.dict();
        if (!d || built++ >= 8) continue;
        auto c = halden::TeskUI::create(halden::ui::Rect(0, 0, 400, 120));
        c->setControlDictionaryPluginBundle(*d, bundle);
        c->setUIDescription(shared);
        c->createControlsPaneName(*d, "pane");
        exercise(*c, *file);
    }
    auto whole = halden::TeskUI::create(halden::ui::Rect(0, 0, 300, 300));
    whole->setControlDictionaryPluginBundle(*file, bundle);
    whole->setUIDescription(shared);
    whole->createControls(*file);
    exercise(*whole, *file);
    halden::RunLoop::main().drain(halden::RunLoop::kModalPanelMode, 4);
    return 0;
}
