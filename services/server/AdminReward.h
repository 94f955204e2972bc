#pragma once
// Operator commands on a player's rewards: the list in the player data "rewards" that the game
// shows in its reward popup and claims from.
#include <cstdint>
#include <string>

#include "storage/Store.h"

namespace orv::server {

struct RewardGrant {
  std::string playerId, id, name, description;
  std::int64_t coins = 0, xp = 0;
};

// Appends an unclaimed reward to the player's list and prints the list. Exit status: 0, 1 (no
// such player, the id is taken, the stored list is unreadable) or 2 (bad arguments).
int grantReward(Store& store, const RewardGrant& grant, std::int64_t now);
// Prints the player's list.
int listRewards(Store& store, const std::string& playerId);

}  // namespace orv::server
