#pragma once
// Prizes tied to a match the realtime service recorded: a prize (CH added) or a "CoinsWon"
// increase marked with a match id is taken only from that match's recorded winner, only up to the
// room's fee x PrizeFactor (the shipped room catalogue), and only once per kind.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "storage/Store.h"

namespace orv::server {

struct Call;

// The record as orvanel-server admin match and GET /v1/matches/{id} show it.
nlohmann::json matchRecordJson(const MatchRecord& record);

// The largest prize the winner of the match may claim: fee x PrizeFactor of the match's room; for
// a full-bid room the fee is the largest CH subtraction of the player since the match began (at
// least the room's EntryFee); for a match whose room names no catalogue room (cross-room and
// tournament rooms), the largest prize of any room that is not full-bid.
std::int64_t matchPrizeCap(Store& store, const MatchRecord& record, const std::string& player);

// The match of a prize claim of amount by the caller; throws ApiError (404 no such match, 409
// undecided, 403 another winner, 400 above the cap) otherwise.
MatchRecord checkMatchPrize(Call& c, const std::string& matchId, std::int64_t amount);

}  // namespace orv::server
