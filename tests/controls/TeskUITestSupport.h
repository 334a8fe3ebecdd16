// Fixtures of the declarative-control tests: descriptions written inline as property-list
// dictionaries, the sample bundle, a record of posted notifications and a compact
// listing of a control's sub-controls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Util/NotifyUnit.h"
#include "controls/TeskUI.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/RunLoop.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace halden::controls_test {

// The body of a <dict> as a dictionary.
inline Dict plistDict(const std::string& body) {
    Value v = PropertyList::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + body +
                                  "</dict></plist>");
    return v.dict() ? *v.dict() : Dict{};
}

inline std::shared_ptr<Bundle> sampleBundle() {
    static auto bundle = Bundle::open(HALDEN_SOURCE_DIR "/resources/Halden.plugin");
    return bundle;
}

// A control of 400 x 120 points built from description with the sample bundle.
inline TeskUI::Ptr buildControl(const Dict& description, ui::Rect frame = ui::Rect(0, 0, 400, 120),
                                std::shared_ptr<const Dict> file = nullptr) {
    auto c = TeskUI::create(frame);
    c->setControlDictionaryPluginBundle(description, sampleBundle());
    if (file) c->setUIDescription(std::move(file));
    c->createControls(description);
    return c;
}

// Every notification posted while it lives, as "name" or "name {key: value}".
class PostRecord {
public:
    PostRecord() {
        NotifyUnit::addObserverSelectorName(this, [this](const Notification& n) {
            std::string line = n.name;
            for (const auto& [k, v] : n.userInfo) line += " {" + k + ": " + v.stringValue() + "}";
            lines_.push_back(line);
        }, "");
    }
    ~PostRecord() { NotifyUnit::removeObserver(this); }
    PostRecord(const PostRecord&) = delete;
    PostRecord& operator=(const PostRecord&) = delete;
    std::vector<std::string> take() { return std::exchange(lines_, {}); }

private:
    std::vector<std::string> lines_;
};

// One line per direct subview: class, frame, shown text and the hidden flag.
inline std::string listing(const ui::View& view) {
    std::string out;
    for (const auto& sub : view.subviews()) {
        out += sub->className() + " " + ui::describe(sub->frame());
        if (auto* field = dynamic_cast<const ui::TextField*>(sub.get())) {
            if (!field->stringValue().empty()) out += " " + ui::quoted(field->stringValue());
        } else if (auto* button = dynamic_cast<const ui::Button*>(sub.get())) {
            if (!button->title().empty()) out += " " + ui::quoted(button->title());
        }
        if (sub->isHidden()) out += " hidden";
        out += "\n";
    }
    return out;
}

}  // namespace halden::controls_test
