// Fuzzes the constraint engine with arbitrary UI description bytes. The bytes are read as
// a UI description file; its dictionaries (at most 8) are built as controls and
// registered, then changes run through the engine as a person's choices and as
// collective and outside changes, with every alert answered in turn by "Yes", "No" and
// "OK". Whatever the rule tables hold (wrong shapes, unknown patterns, loops between
// rules), the engine must end without a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "Common/Util/NotifyUnit.h"
#include "controls/TeskMgr.h"
#include "controls/TeskUI.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "ui/Application.h"
#include "ui/Presenter.h"

namespace {

// Answers alerts with the first and second button by turns.
class TurnPresenter : public halden::ui::Presenter {
public:
    void runModalSession(halden::ui::ModalSession& session) override { session.stop(halden::ui::kModalResponseAbort); }
    long runAlert(const std::shared_ptr<halden::ui::Alert>& alert) override {
        return alert->buttons().size() > 1 && (turn_++ % 2) ? 1001 : 1000;
    }
    long runSavePanel(const std::shared_ptr<halden::ui::SavePanel>&) override { return halden::ui::kModalResponseCancel; }
    void beep() override {}

private:
    unsigned turn_ = 0;
};

// Values worth trying on a control: its choices, the patterns of its tables, a number.
std::vector<std::string> candidates(const halden::Dict& d) {
    std::vector<std::string> out = {"True", "False", "9.5", "__ALL__", "Login"};
    if (const auto* choices = d["choices"].array()) {
        for (const auto& c : *choices) {
            if (const auto* s = c["choice"].string()) out.push_back(*s);
        }
    }
    for (const char* table : {"conflict", "unrestorable_conflict", "condition", "cooperation", "hide"}) {
        if (const auto* t = d[table].dict()) {
            for (const auto& key : t->keys()) out.push_back(key);
        }
    }
    if (out.size() > 16) out.resize(16);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        halden::fuzz::silenceSystemLog();
        halden::ui::Application::shared().setPresenter(std::make_shared<TurnPresenter>());
        // Loops between rules are stopped well before the fuzzer's stack runs out.
        halden::Settings::set("engine.cascade-depth-limit", halden::Value(200));
        return true;
    }();
    (void)ready;
    static auto bundle = halden::Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin");
    halden::Value parsed = halden::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const halden::Dict* file = parsed.dict();
    if (!file) return 0;
    auto shared = std::make_shared<const halden::Dict>(*file);

    halden::TeskMgr mgr;
    mgr.setNetworkDataState(std::make_shared<halden::FixedNetworkDataState>(true));
    std::vector<std::pair<std::string, std::vector<std::string>>> tries;
    std::size_t built = 0;
    for (const auto& [key, d] : *file) {
        if (!d.dict() || built++ >= 8) continue;
        auto control = halden::TeskUI::create(halden::ui::Rect(0, 0, 400, 200));
        control->setControlDictionaryPluginBundle(*d.dict(), bundle);
        control->setUIDescription(shared);
        control->createControls(*d.dict());
        mgr.addControl(control);
        if (!control->mainKeyword().empty()) tries.emplace_back(control->mainKeyword(), candidates(*d.dict()));
    }
    mgr.setSettings(mgr.getAllValueDictionary());
    for (const auto& [key, values] : tries) {
        for (const auto& v : values) {
            halden::NotifyUnit::postNotificationNameUserInfo(key, halden::Dict{{"Paramater", halden::Value(v)}});
        }
        const std::string& v = values.back();
        (void)mgr.validateBeforeChangeValueIfName(key, v, std::nullopt);
        (void)mgr.setStringValueWithRestoreConfliction(key, v);
    }
    std::string stamp = mgr.backupSettings();
    mgr.setDefaults();
    mgr.restoreSettings(stamp);
    return 0;
}
