/*
 * Runs one operator command directly on the databases and turns its result into an exit status: 0
 * for done, 2 for a bad argument, 1 when the data stands in the way, such as a taken name or an
 * unknown player. runAdmin prepares the data folder, sends the account command to the social
 * database, and for the others opens the backend database, brings its schema up to date and
 * branches on the command name. Results go to standard output and complaints to standard error, so
 * a script can read one without the other.
 */
#include "server/Admin.h"
#include "server/AdminReward.h"

#include <openssl/rand.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backend/Clock.h"
#include "backend/Defaults.h"
#include "backend/Fields.h"
#include "backend/MatchPrizes.h"
#include "storage/Migrations.h"
#include "social/Passwords.h"
#include "social/SocialStore.h"
#include "storage/OpenStore.h"

namespace orv::server {

using nlohmann::json;

namespace {

// Name and password are checked before the database is opened, so a refused one does not touch it.
int addSocialAccount(const ServerOptions& o, const AdminCommand& cmd) {
  const auto& name = cmd.args.at(0);
  const auto& password = cmd.args.at(1);
  std::size_t len = 0;
  if (!fields::utf8Length(name, len) || len < 3 || len > 25) {
    std::cerr << "a name has 3 to 25 characters and no control characters\n";
    return 2;
  }
  if (password.size() < 6 || password.size() > 128) {
    std::cerr << "a password has 6 to 128 characters\n";
    return 2;
  }
  const Clock clock(o.clockOffset);
  auto db = openDatabase(o.resolvedSocialDb());
  // The schema is brought up to date while db is still owned here; the next line moves it into the
  // store.
  applyMigrations(*db, clock.now(), social::SocialStore::migrations());
  social::SocialStore store(std::move(db));
  const social::SocialUser user{social::randomToken().substr(0, 16), name, cmd.picture, clock.now(), std::nullopt};
  std::string missing;
  switch (store.addUser(user, social::hashPassword(password), cmd.friends, clock.now(), &missing)) {
    case social::AddStatus::NameTaken:
      std::cerr << "the name " << name << " is taken\n";
      return 1;
    case social::AddStatus::NoSuchFriend:
      std::cerr << "no account named " << missing << " to befriend\n";
      return 1;
    case social::AddStatus::Ok:
      break;
  }
  std::cout << json{{"id", user.id}, {"name", name}, {"friends", cmd.friends}}.dump() << "\n";
  return 0;
}

}  // namespace

// Arguments are first read with at(), so a missing one throws std::out_of_range before anything is
// stored; the later uses of [] rely on that.
int runAdmin(const ServerOptions& o, const AdminCommand& cmd) {
  prepareDataDir(o);
  if (cmd.what == "social-add") return addSocialAccount(o, cmd);
  const Clock clock(o.clockOffset);
  auto db = openDatabase(o.resolvedDb());
  const int applied = applyMigrations(*db, clock.now());
  SqlStore store(std::move(db));
  // The count equals the latest version only when every migration ran just now, that is, on a new
  // database. If the latest version were 5, a database at version 3 would report 2 and keep its
  // own data.
  if (applied == latestSchemaVersion()) loadDefaults(store, DefaultSources::builtIn(), clock.now());
  const auto now = clock.now();

  if (cmd.what == "analytics") return printAnalytics(store, cmd);
  if (cmd.what == "title-data-set") {
    if (cmd.visibility != "public" && cmd.visibility != "internal" && cmd.visibility != "secret") {
      std::cerr << "--visibility is public, internal or secret\n";
      return 2;
    }
    if (cmd.args.at(0) == kStartingCoinsKey && !parseStartingCoins(cmd.args.at(1))) {
      std::cerr << kStartingCoinsKey << " is a whole number from 0 to " << kMaxStartingCoins << "\n";
      return 2;
    }
    store.setTitleData({cmd.args.at(0), cmd.args.at(1), cmd.visibility}, now);
    std::cout << json{{"key", cmd.args[0]}, {"value", cmd.args[1]}, {"visibility", cmd.visibility}}.dump() << "\n";
  } else if (cmd.what == "title-data-get") {
    // Starts as an object so that a search with no match prints {} and not null.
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
    // An empty file inserts nothing and sets the failbit of bytes, but str() still gives an empty
    // string, so the file is stored with size 0.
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
      // Two hex digits per byte, high half first: 0xa7 adds a7, and six bytes make a 12-character
      // id.
      for (unsigned char c : raw) id += {digits[c >> 4], digits[c & 15]};
    }
    store.addNews({id, cmd.title, cmd.body, at});
    std::cout << json{{"NewsId", id}, {"Title", cmd.title}, {"Timestamp", isoTime(at)}}.dump() << "\n";
  } else if (cmd.what == "match") {
    const auto record = store.matchRecord(cmd.args.at(0));
    if (!record) {
      std::cerr << "no match " << cmd.args[0] << " is recorded\n";
      return 1;
    }
    std::cout << matchRecordJson(*record).dump(2) << "\n";
  } else if (cmd.what == "reward-grant") {
    // The braces fill RewardGrant by position, and its first four fields are all strings: a
    // changed order there would still compile and mix them up.
    return grantReward(store, {cmd.args.at(0), cmd.rewardId, cmd.rewardName, cmd.rewardDescription, cmd.rewardCoins, cmd.rewardXp},
                       now);
  } else if (cmd.what == "reward-list") {
    return listRewards(store, cmd.args.at(0));
  } else if (cmd.what == "player-data") {
    const auto account = store.account(cmd.args.at(0));
    if (!account) {
      std::cerr << "no player " << cmd.args[0] << "\n";
      return 1;
    }
    // The lookups use the id of the account that was found, not the argument as typed.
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
