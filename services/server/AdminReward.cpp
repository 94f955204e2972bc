/*
 * Reads and extends the reward list that is kept as JSON text in a player's data. Both commands
 * check that the player exists and then load the list through storedList, which settles the
 * missing, empty and unreadable cases in one place. A grant appends to the loaded document and
 * writes it back whole; listing changes nothing.
 */
#include "server/AdminReward.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "backend/Fields.h"

namespace orv::server {

using nlohmann::json;

namespace {

// Key in the player data; the text stored under it is itself an object whose member of the same
// name holds the list.
constexpr const char* REWARDS_KEY = "rewards";
constexpr std::int64_t MAX_GRANT = 100000000;  // coins or XP of one reward

// The stored list, {"rewards": []} when there is none; nullopt (with the reason printed) when the
// stored text is not a list the game reads.
std::optional<json> storedList(Store& store, const std::string& playerId) {
  const auto data = store.playerData(playerId);
  const auto it = data.find(REWARDS_KEY);
  if (it == data.end() || it->second.empty()) return json{{"rewards", json::array()}};
  // Malformed text gives a discarded value, which is not an object, so it takes the error branch
  // and the stored text is left as it is.
  json doc = json::parse(it->second, nullptr, false);
  if (!doc.is_object() || (doc.contains("rewards") && !doc["rewards"].is_array())) {
    std::cerr << "the player's stored rewards are not a reward list; fix them with the game's API first\n";
    return std::nullopt;
  }
  if (!doc.contains("rewards")) doc["rewards"] = json::array();
  return doc;
}

}  // namespace

// Arguments are checked before the player is looked up, so bad input gives status 2 even for an
// unknown player.
int grantReward(Store& store, const RewardGrant& g, std::int64_t now) {
  std::size_t len = 0;
  if (g.id.empty() || g.id.size() > 64 || !fields::utf8Length(g.id, len)) {
    std::cerr << "--id takes 1 to 64 characters\n";
    return 2;
  }
  if (g.name.empty() || !fields::utf8Length(g.name, len) || len > 80) {
    std::cerr << "--name takes 1 to 80 characters\n";
    return 2;
  }
  if (!fields::utf8Length(g.description, len) || len > 300) {
    std::cerr << "--description takes at most 300 characters\n";
    return 2;
  }
  if (g.coins < 0 || g.xp < 0 || g.coins > MAX_GRANT || g.xp > MAX_GRANT) {
    std::cerr << "--coins and --xp take 0 to " << MAX_GRANT << "\n";
    return 2;
  }
  if (!store.account(g.playerId)) {
    std::cerr << "no player " << g.playerId << "\n";
    return 1;
  }
  auto list = storedList(store, g.playerId);
  if (!list) return 1;
  // Entries that are not objects are passed over in this search but stay in the list.
  for (const auto& r : (*list)["rewards"])
    if (r.is_object() && r.value("id", std::string()) == g.id) {
      std::cerr << "the player already has a reward with the id " << g.id << "\n";
      return 1;
    }
  (*list)["rewards"].push_back(
      {{"id", g.id}, {"name", g.name}, {"description", g.description}, {"coins", g.coins}, {"xp", g.xp}, {"claimed", false}});
  // Other members of the stored document are written back along with the list.
  store.setPlayerData(g.playerId, {{REWARDS_KEY, list->dump()}}, now);
  std::cout << json{{"playerId", g.playerId}, {"rewards", (*list)["rewards"]}}.dump(2) << "\n";
  return 0;
}

int listRewards(Store& store, const std::string& playerId) {
  if (!store.account(playerId)) {
    std::cerr << "no player " << playerId << "\n";
    return 1;
  }
  auto list = storedList(store, playerId);
  if (!list) return 1;
  std::cout << json{{"playerId", playerId}, {"rewards", (*list)["rewards"]}}.dump(2) << "\n";
  return 0;
}

}  // namespace orv::server
