// halden text check: tries the text-field rules without a dialog.
//
//   halden text check --page-range TEXT | --mail TEXT | --max-bytes N TEXT |
//                     --max-length N TEXT | --escape TEXT | --unescape TEXT
//
// Prints {"valid": ..., "measure": N} for the limits, {"valid": ..., "text": "..."} for
// escaping and {"valid": ...} for the page-range and address rules.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <optional>

#include "Commands.h"
#include "Common/Util/AttachFormatter.h"
#include "Common/Util/ValidationFormatter.h"

namespace {

struct TextCheck {
    std::optional<std::string> pageRange, mail, escape, unescape;
    std::optional<std::uint32_t> maxBytes, maxLength;
    std::string text;
};

// What a plain field with a byte or character limit makes of the text.
nlohmann::json checkLimit(bool bytes, std::uint32_t limit, const std::string& text) {
    std::shared_ptr<halden::LimitedTextFormatter> f;
    if (bytes) f = std::make_shared<halden::MaxBytesFormatter>(0, limit);
    else f = std::make_shared<halden::MaxLengthFormatter>(0, limit);
    std::uint32_t measure = f->measure(text);
    return {{"valid", !f->containNotAllowedCharactor(text) && measure <= limit}, {"measure", measure}};
}

int run(const TextCheck& c) {
    nlohmann::json out;
    if (c.pageRange) {
        out = {{"valid", halden::PageRangeFormatter::isValidPageRangeWithMinMax(
                             *c.pageRange, halden::PageRangeFormatter::kMinPage, halden::PageRangeFormatter::kMaxPage)}};
    } else if (c.mail) {
        out = {{"valid", halden::MailAddressFormatter::isValidAddressList(*c.mail)}};
    } else if (c.maxBytes) {
        out = checkLimit(true, *c.maxBytes, c.text);
    } else if (c.maxLength) {
        out = checkLimit(false, *c.maxLength, c.text);
    } else if (c.escape || c.unescape) {
        halden::StringEscapeConverter converter;
        halden::attachEscapeRule(converter);
        out = {{"valid", true}, {"text", c.escape ? converter.escape(*c.escape) : converter.unEscape(*c.unescape)}};
    } else {
        halden::cli::usageError("text check", "name one rule");
    }
    std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return std::cout.flush() ? 0 : 1;
}

halden::cli::Registrar registrar("text", [](CLI::App& app) {
    auto* text = app.add_subcommand("text", "Text-field rules");
    text->require_subcommand(1);
    auto* check = text->add_subcommand("check", "Judge a text by one rule and print the verdict as JSON");
    auto c = std::make_shared<TextCheck>();
    auto* group = check->add_option_group("rule");
    group->add_option("--page-range", c->pageRange, "the page-range rule");
    group->add_option("--mail", c->mail, "the address-list rule");
    group->add_option("--max-bytes", c->maxBytes, "byte limit in the local encoding (then TEXT)");
    group->add_option("--max-length", c->maxLength, "character limit in UTF-16 units (then TEXT)");
    group->add_option("--escape", c->escape, "escape with the text-field escape rules");
    group->add_option("--unescape", c->unescape, "undo that escaping");
    group->require_option(1);
    check->add_option("text", c->text, "the text for --max-bytes and --max-length");
    check->callback([c] { halden::cli::exitAfter(run(*c)); });
});

}  // namespace
