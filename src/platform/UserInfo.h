// UserInfo: facts about the user the process runs for.
#pragma once

#include <optional>
#include <string>

namespace halden::UserInfo {

// The login (short) name of the process's effective user from the user database;
// nullopt when the database has no entry for it.
std::optional<std::string> loginName();

}  // namespace halden::UserInfo
