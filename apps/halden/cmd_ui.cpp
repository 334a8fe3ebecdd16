// halden ui tree --description FILE KEY [--width W --height H] [--bundle PATH] [--pane NAME]
//
// Builds the control for KEY of the UI description FILE (its child controls from the same
// file) with the bundle's localisation and icons, and prints its view tree:
//   {"controlHeight", "value", ["unitCode", "increment"], "class", "frame": [x, y, w, h],
//    "title", "value", "state", "enabled", "hidden", "subviews": [...]}
// Pop-ups add "items", radio matrices "cells", TeskUI views "mainKeyword". Secure
// fields never show their text, only its length.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "Commands.h"
#include "cmd_ui.h"
#include "controls/TeskTextField.h"
#include "controls/TeskUI.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/Slider.h"
#include "ui/TextField.h"

namespace {

using nlohmann::json;

// The accessors are tried in this order and the first that answers fixes the JSON type. A value
// that answers both boolean and integer therefore prints as true or false, not as 1 or 0. A date
// becomes its seconds since 1970, and a value that answers none of them, such as a list, becomes
// null.
json valueJson(const halden::Value& v) {
    if (const auto* s = v.string()) return *s;
    if (auto b = v.boolean()) return *b;
    if (auto i = v.integer()) return *i;
    if (auto d = v.real()) return *d;
    if (auto date = v.date()) return date->secondsSince1970;
    return nullptr;
}

// Starts from the keys common to every view, then lets each matching cast overwrite or add to
// them. The casts are separate tests, not alternatives, so a view passes through its base class's
// block as well as its own. The general Control block has to stay first, or its object value would
// replace the more specific ones set later.
json viewJson(const halden::ui::View& view) {
    using namespace halden::ui;
    const Rect& f = view.frame();
    json out = {{"class", view.className()},
                {"frame", {f.minX(), f.minY(), f.width(), f.height()}},
                {"title", nullptr},
                {"value", nullptr},
                {"state", nullptr},
                {"enabled", true},
                {"hidden", view.isHidden()}};
    if (const auto* control = dynamic_cast<const Control*>(&view)) {
        out["enabled"] = control->isEnabled();
        if (!control->title().empty()) out["title"] = control->title();
        out["value"] = valueJson(control->objectValue());
    }
    if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        if (dynamic_cast<const SecureTextField*>(&view)) {
            // The Control block above may already have put the field's object value here, so it
            // must be cleared explicitly; skipping the assignment would print the secret.
            out["value"] = nullptr;
            // Counted in UTF-16 units, so a character outside the Basic Multilingual Plane adds 2.
            out["valueLength"] = utf16Length(field->stringValue());
        } else {
            out["value"] = field->stringValue();
        }
    }
    if (const auto* button = dynamic_cast<const Button*>(&view)) out["state"] = button->state();
    if (const auto* popup = dynamic_cast<const PopUpButton*>(&view)) {
        out["title"] = popup->titleOfSelectedItem();
        // The value is an index into "items". Separators are kept there as null so that positions
        // still match: with items ["A", null, "B"], choosing B gives 2.
        out["value"] = popup->indexOfSelectedItem();
        json items = json::array();
        for (const auto& item : popup->itemArray()) {
            items.push_back(item->isSeparatorItem() ? json(nullptr) : json(item->title()));
        }
        out["items"] = items;
    }
    if (const auto* matrix = dynamic_cast<const Matrix*>(&view)) {
        out["value"] = matrix->selectedRow();
        json cells = json::array();
        for (const auto& cell : matrix->cells()) {
            cells.push_back({{"title", cell->title()}, {"state", cell->state()}, {"enabled", cell->isEnabled()}});
        }
        out["cells"] = cells;
    }
    if (const auto* picker = dynamic_cast<const DatePicker*>(&view)) out["value"] = picker->dateValue().secondsSince1970;
    if (const auto* tesk = dynamic_cast<const halden::TeskUI*>(&view)) out["mainKeyword"] = tesk->mainKeyword();
    json subviews = json::array();
    // Recurses depth first and keeps the order of subviews().
    for (const auto& sub : view.subviews()) subviews.push_back(viewJson(*sub));
    out["subviews"] = subviews;
    return out;
}

// A control's size: a number of points that a view can have.
constexpr double kMaxSize = 100000;
// A validator answers with an empty string to accept and with the error text to refuse. The end
// pointer must reach the end of the text, so "12pt" is refused; isfinite refuses "inf" and "nan",
// which strtod reads as numbers. 100000 itself passes, 0 does not.
const CLI::Validator kSize(
    [](std::string& text) -> std::string {
        char* end = nullptr;
        double size = std::strtod(text.c_str(), &end);
        bool number = !text.empty() && end && *end == '\0' && std::isfinite(size);
        if (number && size > 0 && size <= kMaxSize) return "";
        return "not a size in points greater than 0 and at most " + std::to_string(static_cast<int>(kMaxSize));
    },
    "POINTS");

struct TreeOptions {
    std::string description;
    std::string key;
    double width = 400;
    double height = 120;
    std::string bundle;
    std::string pane;
};

int tree(const TreeOptions& o) {
    halden::Value file = halden::cli::readUIDescription(o.description);
    const halden::Dict* description = (*file.dict())[o.key].dict();
    // A key that is absent and a key whose value is no dictionary both end here. The lines below
    // dereference description, so they rely on fail not returning.
    if (!description) {
        halden::cli::fail(halden::cli::shown(o.key), "no control description in " + halden::cli::shown(o.description));
    }
    auto bundle = halden::cli::openBundle(o.bundle);

    auto control = halden::TeskUI::create(halden::ui::Rect(0, 0, o.width, o.height));
    control->setControlDictionaryPluginBundle(*description, bundle);
    // The control gets its own shared copy of the whole file, and gets it before its controls are
    // created, since the children's descriptions are looked up there.
    control->setUIDescription(std::make_shared<const halden::Dict>(*file.dict()));
    control->createControlsPaneName(*description, o.pane);

    json top = viewJson(*control);
    top["controlHeight"] = control->getControlHeight();
    auto value = control->getStringValue();
    // viewJson hides the text of SecureTextField views only. The top value is taken from the
    // control itself, so it needs its own test by kind. A missing value and an empty one both give
    // length 0.
    if (halden::isSecureKind(control->controlKind())) {
        top["value"] = nullptr;
        top["valueLength"] = value ? halden::ui::utf16Length(*value) : 0;
    } else {
        top["value"] = value ? json(*value) : json(nullptr);
    }
    // Other kinds lack these two keys altogether; a number field without a stepper has "increment"
    // as null.
    if (control->controlKind() == halden::ControlKind::TextFieldNumber && control->teskField()) {
        top["unitCode"] = control->teskField()->unitCode();
        top["increment"] = control->stepperControl() ? json(control->stepperControl()->increment()) : json(nullptr);
    }
    std::cout << top.dump(2) << "\n";
    return 0;
}

halden::cli::Registrar uiTreeCommand("ui", [](CLI::App& app) {
    auto* ui = halden::cli::uiCommand(app);
    // Static because the options and the callback refer to it during parsing, after this installer
    // has returned.
    static TreeOptions options;
    auto* cmd = ui->add_subcommand("tree", "Build the control for KEY and print its view tree as JSON");
    cmd->add_option("--description", options.description, "UI description file")->required();
    cmd->add_option("key", options.key, "key of the control description")->required();
    cmd->add_option("--width", options.width, "width of the control (points)")->check(kSize);
    cmd->add_option("--height", options.height, "height of the control (points)")->check(kSize);
    halden::cli::addBundleOption(cmd, options.bundle, "bundle for texts and icons");
    cmd->add_option("--pane", options.pane, "pane name (for \"text_<pane>\" titles)");
    // The result is only stored here; main ends the process with it once parsing is complete.
    cmd->callback([] { halden::cli::exitAfter(tree(options)); });
});

}  // namespace
