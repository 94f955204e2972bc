#pragma once
// Operator commands on the server's database (no running server needed): title data, content
// files, news, a player's data. Each prints JSON on standard output.
#include <cstdint>
#include <string>
#include <vector>

#include "server/ServerOptions.h"

namespace orv::server {

struct AdminCommand {
  std::string what;  // "title-data-set", "title-data-get", "content-put", "news-add", "player-data",
                     // "social-add", "match"
  std::vector<std::string> args;
  std::string visibility = "public", contentType, newsId, title, body, at;
  std::vector<std::string> friends;  // social-add
  std::string picture;
  std::string rewardId, rewardName, rewardDescription;  // reward-grant
  std::int64_t rewardCoins = 0, rewardXp = 0;
  std::string eventName, from, to;  // analytics
  std::int64_t limit = 10000;
};

// `admin analytics`: the events of one name (or all) in a time range, as a JSON list.
class Store;
int printAnalytics(Store& store, const AdminCommand& cmd);

int runAdmin(const ServerOptions& o, const AdminCommand& cmd);

}  // namespace orv::server
