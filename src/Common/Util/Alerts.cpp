/*
 * Builds alerts from plain strings. Text that counts as a format passes through the small
 * formatters at the top, which take no argument that was not given, before it reaches the alert.
 * SimpleAlert and ExceptionAlert run their alert modally, so the caller waits in them, while
 * SimpleAlertObject hands back an alert that has not been run.
 */
#include "Common/Util/Alerts.h"

#include "platform/Bundle.h"

namespace halden {

namespace {

// A format used without arguments: "%%" becomes "%"; every other directive has nothing
// to take, so it is shown as written rather than read from nowhere.
std::string formatWithoutArguments(const std::string& format) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A pair is consumed as one unit, so "%%%" gives "%%": the first two become one sign and
        // the last is copied as it stands.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

// Fills the first "%@" of format with argument (the rest read as formatWithoutArguments).
std::string formatWithOneString(const std::string& format, const std::string& argument) {
    auto at = format.find("%@");
    if (at == std::string::npos) return formatWithoutArguments(format);
    // Only the text around the argument is reduced. With "Exception: %@", the argument "50%% full"
    // keeps both of its signs.
    return formatWithoutArguments(format.substr(0, at)) + argument + formatWithoutArguments(format.substr(at + 2));
}

std::string localized(const std::string& key) {
    auto bundle = Bundle::mainBundle();
    return bundle ? bundle->localizedString(key) : key;
}

}  // namespace

void SimpleAlert(const std::optional<std::string>& title, const std::optional<std::string>& message) {
    // Only an absent message stops the alert; an empty one is still shown.
    if (!message) return;
    auto alert = ui::Alert::create();
    alert->setMessageText(title.value_or(""));
    alert->setInformativeText(formatWithoutArguments(*message));
    alert->addButtonWithTitle("OK");
    alert->runModal();
}

void WarningAlert(const std::optional<std::string>& message) { SimpleAlert(std::nullopt, message); }

void ExceptionAlert(const Exception* exception) {
    if (!exception) return;
    auto alert = ui::Alert::create();
    alert->setMessageText(exception->name());
    alert->setInformativeText(formatWithOneString(localized("Exception: %@"), localized(exception->reason())));
    alert->addButtonWithTitle("OK");
    alert->runModal();
}

std::shared_ptr<ui::Alert> SimpleAlertObject(const std::optional<std::string>& informativeText,
                                             const std::optional<std::string>& messageText) {
    auto alert = ui::Alert::create();
    alert->setAlertStyle(ui::AlertStyle::Warning);
    // Unlike in SimpleAlert, the texts are set as given, so "%%" stays "%%", and no button is
    // added here.
    if (messageText) alert->setMessageText(*messageText);
    if (informativeText) alert->setInformativeText(*informativeText);
    return alert;
}

}  // namespace halden
