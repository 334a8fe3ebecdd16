// Alerts of the bundle's exported helper set: plain functions that show a modal alert
// (through the application's presenter) and return when it is dismissed, and one that
// makes an alert for the caller to run.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Exception.h"
#include "ui/Alert.h"

namespace halden {

// Shows an alert titled title (none: untitled) whose text is message, read as a format
// without arguments ("%%" shows "%"; any other directive is shown as written), with the
// default "OK" button. Does nothing when message is absent.
void SimpleAlert(const std::optional<std::string>& title, const std::optional<std::string>& message);
// SimpleAlert without a title.
void WarningAlert(const std::optional<std::string>& message);
// Shows an alert titled with the exception's name whose text is the main bundle's
// localised "Exception: %@" filled with the localised reason. Nothing when absent.
void ExceptionAlert(const Exception* exception);
// A warning-style alert (not shown) with the message text and the informative text that
// are given; the caller runs it.
std::shared_ptr<ui::Alert> SimpleAlertObject(const std::optional<std::string>& informativeText,
                                             const std::optional<std::string>& messageText);

}  // namespace halden
