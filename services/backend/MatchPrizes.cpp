/*
 * Works out how much CH the winner of a recorded match may claim and checks a claim against it.
 * checkMatchPrize loads the record, tests the winner and then asks matchPrizeCap for the limit,
 * which comes from a room price table shared by all calls and, for full-bid rooms, from the
 * player's ledger. matchRecordJson stands apart and turns a record into its JSON view.
 */
#include "backend/MatchPrizes.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <spdlog/spdlog.h>

#include "backend/Backend.h"
#include "backend/Clock.h"
#include "backend/Fields.h"

namespace orv::server {
namespace {

using nlohmann::json;

struct RoomPrice {
  std::int64_t fee = 0, factor = 0;
  bool fullBid = false;
};

// The room catalogue the game ships (data/RoomData.json), read once.
const std::map<std::int64_t, RoomPrice>& roomPrices() {
  // The initialiser of a function static runs under the language's own lock, so threads that
  // arrive together wait for one load and then share the read-only map.
  static const std::map<std::int64_t, RoomPrice> prices = [] {
    std::map<std::int64_t, RoomPrice> out;
    std::ifstream in(std::string(ORVANEL_GAME_DATA_DIR) + "/RoomData.json");
    const json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) {
      spdlog::error("no room catalogue at {}/RoomData.json: every match prize is refused", ORVANEL_GAME_DATA_DIR);
      // With an empty map the cap comes out as 0, so a claim of any positive amount is refused.
      return out;
    }
    for (const auto& mode : j.value("Options", json::object()).value("Online", json::array()))
      for (const auto& room : mode.value("Rooms", json::array())) {
        const auto cost = room.value("CostDetails", json::object());
        const std::int64_t id = room.value("id", std::int64_t{0});
        // The first mode's room comes first, as the game's own look-up takes it.
        out.emplace(id, RoomPrice{cost.value("EntryFee", std::int64_t{0}), cost.value("PrizeFactor", std::int64_t{0}),
                                  cost.value("isFullBid", false)});
      }
    return out;
  }();
  return prices;
}

}  // namespace

json matchRecordJson(const MatchRecord& r) {
  // Players, shots and flags are stored as JSON text; text that does not parse becomes an empty
  // array instead of failing the whole answer.
  auto parsed = [](const std::string& text) {
    json j = json::parse(text, nullptr, false);
    return j.is_discarded() ? json::array() : j;
  };
  return {{"matchId", r.id},
          {"room", r.room},
          {"roomId", r.roomId},
          {"players", parsed(r.players)},
          {"state", r.state},
          {"winner", r.winner.empty() ? json(nullptr) : json(r.winner)},
          {"ending", r.ending.empty() ? json(nullptr) : json(r.ending)},
          {"shots", parsed(r.shots)},
          {"flags", parsed(r.flags)},
          {"createdAt", isoTime(r.createdAt)},
          {"updatedAt", isoTime(r.updatedAt)}};
}

std::int64_t matchPrizeCap(Store& store, const MatchRecord& record, const std::string& player) {
  const auto& prices = roomPrices();
  const auto it = prices.find(record.roomId);
  // Room unknown to the catalogue: with rooms of 100 x 2 and 500 x 3, the cap is 1500.
  if (it == prices.end()) {
    std::int64_t best = 0;
    for (const auto& [id, p] : prices)
      if (!p.fullBid) best = std::max(best, p.fee * p.factor);
    return best;
  }
  const RoomPrice& p = it->second;
  if (!p.fullBid) return p.fee * p.factor;
  // The bid is not in the record, so it is found in the ledger. With an EntryFee of 100, a factor
  // of 2 and a CH row of -500 since the match began, fee becomes 500 and the cap 1000.
  std::int64_t fee = p.fee;
  for (const auto& row : store.ledger(player, 200))
    if (row.code == "CH" && row.delta < 0 && row.at >= record.createdAt) fee = std::max(fee, -row.delta);
  return fee * p.factor;
}

MatchRecord checkMatchPrize(Call& c, const std::string& matchId, std::int64_t amount) {
  auto record = c.store.matchRecord(matchId);
  if (!record) throw ApiError(404, "no_such_match", "no match " + matchId + " is recorded", "matchId");
  // Tested before the comparison with the caller, otherwise an undecided match would be reported
  // as won by another player.
  if (record->winner.empty())
    throw ApiError(409, "match_undecided", "match " + matchId + " has no recorded winner yet", "matchId");
  if (record->winner != c.player)
    throw ApiError(403, "not_winner", "match " + matchId + " was won by another player", "matchId");
  const auto cap = matchPrizeCap(c.store, *record, c.player);
  if (amount > cap)
    throw ApiError(400, "prize_too_large",
                   "the prize of match " + matchId + " is at most " + std::to_string(cap) + " CH", "amount");
  return *record;
}

}  // namespace orv::server
