#pragma once
// What device and social logins share: new ids and guest names, the login's country, and the
// answer that carries the ticket.
#include <string>

#include "backend/Backend.h"

namespace orv::server {

std::string newPlayerId();
// "Guest", the id's first three characters, and the three that start four places before its
// end (0123456789ABCDEF gives Guest012CDE).
std::string guestName(const std::string& id);
// The request's X-Country header when it is two capital letters, else --country, else "unknown".
std::string countryOf(const Call& c);
// {"playerId", "ticket", "created", "expiresAt"}: a fresh ticket for the player.
nlohmann::json loginAnswer(const Call& c, const std::string& playerId, bool created);

}  // namespace orv::server
