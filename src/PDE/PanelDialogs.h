// The dialogs the panel opens from its favourites row and its job-name button, reached
// through their exported entry points.
#pragma once

#include <optional>
#include <string>

#include "platform/Value.h"

namespace halden::detail {

// The Save Favorite dialog, shown with name and comment. True when the user saved; name
// and comment then hold what the dialog answered.
bool runSaveFavoriteDialog(std::string& name, std::string& comment);

// The favourites dialog over the favourite folder, showing printOption (none: the values
// gathered from every pane) as the current settings. True on OK.
bool runFavoriteDialog(const std::string& profilePath, const std::optional<Dict>& printOption);

// The Job name dialog, restored from the choice and the job name. True on OK; the three
// strings then hold the dialog's choice, escaped name and plain name.
bool runJobNameDialog(std::string& specificJobName, std::string& escapedJobName, std::string& jobName);

}  // namespace halden::detail
