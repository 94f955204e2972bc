#pragma once
#include <optional>
#include <string>

#include "game/screens/Bootstrap.h"
#include "host/net/NetOnlineMatch.h"

namespace orv {

// The game's real start-up, headless, on its own data folder against the backend at serverUrl
// (the folder is the process's storage only for the start-up): answers the login's ticket and
// backend id, or nullopt with why. name is the seat's name in the match.
std::optional<OnlineSeatLogin> LoginGameFolder(const std::string& serverUrl, const std::string& dataDir,
                                               const std::string& shippedDir, const std::string& name, std::string& why);

// The backend's coin balance of a ticket's player; nullopt when the backend does not answer.
std::optional<int64_t> BackendCoins(const std::string& serverUrl, const std::string& ticket);

// The server's record of a match the ticket's player played (GET /v1/matches/ID) as JSON text;
// nullopt when the backend does not answer it.
std::optional<std::string> BackendMatchRecord(const std::string& serverUrl, const std::string& ticket,
                                              const std::string& matchId);

}  // namespace orv
