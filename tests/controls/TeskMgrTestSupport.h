// Fixtures of the constraint-engine tests: control descriptions made in code, an engine
// with its controls registered, a scripted person answering the alerts, and a compact
// rendering of every control's state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Util/NotifyUnit.h"
#include "controls/TeskMgr.h"
#include "controls/TeskUITestSupport.h"
#include "ui/Application.h"
#include "ui/Presenter.h"

namespace halden::engine_test {

// A pop-up for key with the given choices (each shown as its own text) and rules.
inline Dict popup(const std::string& key, const std::vector<std::string>& choices, Dict rules = {},
                  const std::string& text = "") {
    Array entries;
    for (const auto& c : choices) entries.push_back(Dict{{"choice", Value(c)}, {"text", Value(c + " text")}});
    Dict d{{"mainKeyword", Value(key)},
           {"control_type", Value("PopupButton")},
           {"text", Value(text.empty() ? key : text)},
           {"defchoice", Value(choices.front())},
           {"choices", Value(entries)}};
    d.merge(rules);
    return d;
}

// A one-line text field for key with a default.
inline Dict textField(const std::string& key, const std::string& def = "", Dict rules = {}) {
    Dict d{{"mainKeyword", Value(key)}, {"control_type", Value("TextField_text")}, {"text", Value(key)}};
    if (!def.empty()) d.set("defchoice", Value(def));
    d.merge(rules);
    return d;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = ui::Application::shared().setPresenter(presenter);
        mgr = std::make_unique<TeskMgr>();
        mgr->setNetworkDataState(network);
    }
    void TearDown() override {
        mgr.reset();
        ui::Application::shared().setPresenter(previous_);
        EXPECT_TRUE(presenter->problems().empty());
        EXPECT_EQ(presenter->pendingAlertAnswers(), 0u) << "an expected alert was not shown";
    }

    // Builds one control per description (all built before any is registered, as a pane
    // does) and registers them in order.
    void load(const std::vector<Dict>& descriptions) {
        auto file = std::make_shared<Dict>();
        for (const auto& d : descriptions) file->set(d.getString("mainKeyword").value_or(""), Value(d));
        std::vector<TeskUI::Ptr> built;
        for (const auto& d : descriptions) built.push_back(controls_test::buildControl(d, ui::Rect(0, 0, 400, 120), file));
        for (const auto& c : built) mgr->addControl(c);
    }
    TeskUI::Ptr control(const std::string& key) const { return mgr->firstControl(key); }

    // What a person's choice posts: the main keyword with the new value.
    static void choose(const std::string& key, const std::string& value) {
        NotifyUnit::postNotificationNameUserInfo(key, Dict{{"Paramater", Value(value)}});
    }

    // "KEY=value" per registered key, with "(disabled)" and "(hidden)" marks.
    std::string state() const {
        std::string out;
        for (const auto& key : mgr->registeredKeywords()) {
            auto c = control(key);
            out += (out.empty() ? "" : " ") + key + "=" + c->getStringValue().value_or("-");
            if (!c->isEnabled()) out += "(disabled)";
            if (c->isHidden()) out += "(hidden)";
        }
        return out;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& a : presenter->alerts()) out.push_back(a.messageText);
        return out;
    }

    std::shared_ptr<ui::ScriptedPresenter> presenter = std::make_shared<ui::ScriptedPresenter>();
    std::shared_ptr<FixedNetworkDataState> network = std::make_shared<FixedNetworkDataState>(true);
    std::unique_ptr<TeskMgr> mgr;

private:
    std::shared_ptr<ui::Presenter> previous_;
};

}  // namespace halden::engine_test
