#include "server/Admin.h"

#include <openssl/rand.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backend/Clock.h"
#include "backend/Defaults.h"
#include "storage/Migrations.h"
#include "storage/OpenStore.h"

namespace orv::server {

using nlohmann::json;

int runAdmin(const ServerOptions& o, const AdminCommand& cmd) {
  prepareDataDir(o);
  const Clock clock(o.clockOffset);
  auto db = openDatabase(o.resolvedDb());
  const int applied = applyMigrations(*db, clock.now());
  SqlStore store(std::move(db));
  if (applied == latestSchemaVersion()) loadDefaults(store, DefaultSources::builtIn(), clock.now());
  const auto now = clock.now();

  if (cmd.what == "title-data-set") {
    if (cmd.visibility != "public" && cmd.visibility != "internal" && cmd.visibility != "secret") {
      std::cerr << "--visibility is public, internal or secret\n";
      return 2;
    }
    store.setTitleData({cmd.args.at(0), cmd.args.at(1), cmd.visibility}, now);
    std::cout << json{{"key", cmd.args[0]}, {"value", cmd.args[1]}, {"visibility", cmd.visibility}}.dump() << "\n";
  } else if (cmd.what == "title-data-get") {
    json out = json::object();
    for (const auto& e : store.titleData(cmd.args)) out[e.key] = {{"value", e.value}, {"visibility", e.visibility}};
    std::cout << out.dump(2) << "\n";
  } else if (cmd.what == "content-put") {
    std::ifstream in(cmd.args.at(1), std::ios::binary);
    if (!in) {
      std::cerr << "cannot read " << cmd.args[1] << "\n";
      return 2;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const auto type = cmd.contentType.empty() ? contentTypeFor(cmd.args[0]) : cmd.contentType;
    store.putContentFile({cmd.args[0], type, bytes.str(), now});
    std::cout << json{{"name", cmd.args[0]}, {"contentType", type}, {"size", bytes.str().size()}}.dump() << "\n";
  } else if (cmd.what == "news-add") {
    std::int64_t at = now;
    if (!cmd.at.empty()) {
      auto t = parseIsoTime(cmd.at);
      if (!t) {
        std::cerr << "--at takes a time such as 2024-01-08T12:00:00Z\n";
        return 2;
      }
      at = *t;
    }
    std::string id = cmd.newsId;
    if (id.empty()) {
      unsigned char raw[6];
      RAND_bytes(raw, sizeof raw);
      static const char* digits = "0123456789abcdef";
      for (unsigned char c : raw) id += {digits[c >> 4], digits[c & 15]};
    }
    store.addNews({id, cmd.title, cmd.body, at});
    std::cout << json{{"NewsId", id}, {"Title", cmd.title}, {"Timestamp", isoTime(at)}}.dump() << "\n";
  } else if (cmd.what == "player-data") {
    const auto account = store.account(cmd.args.at(0));
    if (!account) {
      std::cerr << "no player " << cmd.args[0] << "\n";
      return 1;
    }
    json balances = store.balances(account->playerId);
    std::cout << json{{"playerId", account->playerId},
                      {"displayName", account->displayName},
                      {"country", account->country},
                      {"currency", balances},
                      {"data", store.playerData(account->playerId)}}
                     .dump(2)
              << "\n";
  }
  return 0;
}

}  // namespace orv::server
