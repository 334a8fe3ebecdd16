#include "PDE/PanelDialogs.h"

namespace halden::detail {

// The dialogs are not part of the plug-in yet: each answers as if cancelled.

bool runSaveFavoriteDialog(std::string&, std::string&) { return false; }

bool runFavoriteDialog(const std::string&, const std::optional<Dict>&) { return false; }

bool runJobNameDialog(std::string&, std::string&, std::string&) { return false; }

}  // namespace halden::detail
