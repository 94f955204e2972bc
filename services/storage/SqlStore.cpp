/*
 * Turns account, currency, statistics, friend and content operations into SQL over the one
 * connection db_. Methods whose statements belong together wrap them in transact; insertAccount
 * and leaderboard open no transaction, so they can be called inside one. A currency change touches
 * two tables: balances holds the amount, and ledger records the change with the balance it left.
 * Rows are read by column position, so a SELECT list and the code reading it must change together.
 */
#include "storage/SqlStore.h"

#include <algorithm>
#include <charconv>
#include <thread>

#include "storage/Base64.h"
#include "storage/Transaction.h"

namespace orv::server {

template <class Fn>
auto SqlStore::transact(bool write, Fn&& fn) -> decltype(fn()) {
  return inTransaction(*db_, write, std::forward<Fn>(fn));
}

// A login from an unknown country keeps the stored one: with FI stored, 'unknown' leaves FI and
// 'SE' replaces it. The casts name a type for $3, which the PostgreSQL driver sends untyped. A
// player id without an account updates no row and raises no error.
void SqlStore::touchLogin(const std::string& playerId, const std::string& country, std::int64_t now) {
  db_->execute(
      "UPDATE accounts SET last_login = $1, country = CASE WHEN CAST($3 AS TEXT) = 'unknown' THEN country ELSE CAST($3 AS TEXT) END "
      "WHERE player_id = $2",
      {now, playerId, country});
}

// Accepts only a whole number from 0 to kMaxStartingCoins with nothing after it: "500" gives 500,
// while "", "500 ", "-1" and a number too large for 64 bits give nullopt.
std::optional<std::int64_t> parseStartingCoins(std::string_view text) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > kMaxStartingCoins) return std::nullopt;
  return v;
}

// Must run inside the caller's write transaction, because it opens none and writes two or three
// rows that belong together. The account goes first since balances refers to it.
void SqlStore::insertAccount(const NewAccount& fresh, std::int64_t now) {
  // The title data entry overrides the amount passed in. When it is absent or does not parse,
  // fresh.startingCoins stands, so a mistyped entry does not stop new accounts.
  std::int64_t coins = fresh.startingCoins;
  for (const auto& r : db_->query("SELECT data_value FROM title_data WHERE data_key = $1", {kStartingCoinsKey}))
    coins = parseStartingCoins(r.text(0)).value_or(coins);
  db_->execute(
      "INSERT INTO accounts (player_id, display_name, avatar_url, country, created_at, last_login) "
      "VALUES ($1, $2, $3, $4, $5, $5)",
      {fresh.playerId, fresh.displayName, fresh.avatarUrl, fresh.country, now});
  db_->execute("INSERT INTO balances (player_id, code, amount) VALUES ($1, 'CH', $2)", {fresh.playerId, coins});
  // The opening entry starts from zero, so delta and balance share $2. Without coins there is no
  // change to record.
  if (coins > 0)
    db_->execute(
        "INSERT INTO ledger (player_id, code, delta, balance, reason, created_at) "
        "VALUES ($1, 'CH', $2, $2, 'starting balance', $3)",
        {fresh.playerId, coins, now});
}

// An unknown device gives an empty result when create is false. Otherwise the second flag tells
// whether this call made the account; fresh.playerId is used only in that case.
DeviceLogin SqlStore::deviceLogin(const std::string& deviceId, const std::string& deviceName, bool create,
                                  const NewAccount& fresh, std::int64_t now) {
  auto existing = [&]() -> std::optional<std::string> {
    auto rows = db_->query("SELECT player_id FROM devices WHERE device_id = $1", {deviceId});
    if (rows.empty()) return std::nullopt;
    return rows[0].text(0);
  };
  // Logins of known devices are the common case: a read, then one small write.
  if (auto id = existing()) {
    touchLogin(*id, fresh.country, now);
    return {true, false, *id};
  }
  if (!create) return {};
  // The first lookup ran outside this transaction, so it is repeated before an account is made;
  // otherwise a login that came second would fail on the key of devices.
  return transact(true, [&]() -> DeviceLogin {
    if (auto id = existing()) return {true, false, *id};  // another login of this device won the race
    insertAccount(fresh, now);
    db_->execute("INSERT INTO devices (device_id, player_id, device_name, created_at) VALUES ($1, $2, $3, $4)",
                 {deviceId, fresh.playerId, deviceName, now});
    return {true, true, fresh.playerId};
  });
}

// Same steps as deviceLogin, but keyed by provider and social id together, so one id under two
// providers is two different logins.
DeviceLogin SqlStore::socialLogin(const std::string& provider, const std::string& socialId, bool create,
                                  const NewAccount& fresh, std::int64_t now) {
  auto existing = [&]() -> std::optional<std::string> {
    auto rows =
        db_->query("SELECT player_id FROM social_links WHERE provider = $1 AND social_id = $2", {provider, socialId});
    if (rows.empty()) return std::nullopt;
    return rows[0].text(0);
  };
  if (auto id = existing()) {
    touchLogin(*id, fresh.country, now);
    return {true, false, *id};
  }
  if (!create) return {};
  return transact(true, [&]() -> DeviceLogin {
    if (auto id = existing()) return {true, false, *id};
    insertAccount(fresh, now);
    db_->execute("INSERT INTO social_links (provider, social_id, player_id, created_at) VALUES ($1, $2, $3, $4)",
                 {provider, socialId, fresh.playerId, now});
    return {true, true, fresh.playerId};
  });
}

LinkStatus SqlStore::linkSocial(const std::string& playerId, const std::string& provider, const std::string& socialId,
                                std::int64_t now) {
  return transact(true, [&] {
    auto rows =
        db_->query("SELECT player_id FROM social_links WHERE provider = $1 AND social_id = $2", {provider, socialId});
    // A link is never moved: asking again for the same player gives AlreadyLinked, and a social
    // account held by another player gives InUse, with nothing written.
    if (!rows.empty()) return rows[0].text(0) == playerId ? LinkStatus::AlreadyLinked : LinkStatus::InUse;
    db_->execute("INSERT INTO social_links (provider, social_id, player_id, created_at) VALUES ($1, $2, $3, $4)",
                 {provider, socialId, playerId, now});
    return LinkStatus::Linked;
  });
}

std::optional<Account> SqlStore::account(const std::string& playerId) {
  auto rows = db_->query(
      "SELECT player_id, display_name, avatar_url, country, created_at, last_login FROM accounts WHERE player_id = $1",
      {playerId});
  if (rows.empty()) return std::nullopt;
  const auto& r = rows[0];
  return Account{r.text(0), r.text(1), r.text(2), r.text(3), r.integer(4), r.integer(5)};
}

// A field passed as nullopt stays as it is; an empty string is a value and overwrites.
void SqlStore::setProfile(const std::string& playerId, const std::optional<std::string>& displayName,
                          const std::optional<std::string>& avatarUrl, std::int64_t) {
  transact(true, [&] {
    if (displayName) db_->execute("UPDATE accounts SET display_name = $1 WHERE player_id = $2", {*displayName, playerId});
    if (avatarUrl) db_->execute("UPDATE accounts SET avatar_url = $1 WHERE player_id = $2", {*avatarUrl, playerId});
  });
}

std::map<std::string, std::string> SqlStore::playerData(const std::string& playerId) {
  std::map<std::string, std::string> out;
  for (const auto& r : db_->query("SELECT data_key, data_value FROM player_data WHERE player_id = $1", {playerId}))
    out.emplace(r.text(0), r.text(1));
  return out;
}

// Adds or replaces the given keys and leaves the player's other keys alone. The map iterates in
// key order, so two writers for one player take the rows in the same order.
void SqlStore::setPlayerData(const std::string& playerId, const std::map<std::string, std::string>& values,
                             std::int64_t now) {
  transact(true, [&] {
    for (const auto& [k, v] : values) {
      db_->execute(
          "INSERT INTO player_data (player_id, data_key, data_value, updated_at) VALUES ($1, $2, $3, $4) "
          "ON CONFLICT (player_id, data_key) DO UPDATE SET data_value = excluded.data_value, "
          "updated_at = excluded.updated_at",
          {playerId, k, v, now});
    }
  });
}

std::map<std::string, std::int64_t> SqlStore::balances(const std::string& playerId) {
  std::map<std::string, std::int64_t> out;
  for (const auto& r : db_->query("SELECT code, amount FROM balances WHERE player_id = $1", {playerId}))
    out.emplace(r.text(0), r.integer(1));
  return out;
}

// Changes a balance only if the result stays between 0 and max, both included. With 100 held, -150
// would give -50 and is refused as Insufficient; with 950 held and a max of 1000, +100 is refused
// as Overflow. A refusal returns the current balance and writes no ledger row.
CurrencyChange SqlStore::changeCurrency(const std::string& playerId, const std::string& code, std::int64_t delta,
                                        std::int64_t max, const std::string& reason, std::int64_t now) {
  return transact(true, [&]() -> CurrencyChange {
    // The UPDATE below can only match an existing row, so the first use of a currency starts it at
    // 0.
    db_->execute("INSERT INTO balances (player_id, code, amount) VALUES ($1, $2, 0) ON CONFLICT DO NOTHING",
                 {playerId, code});
    // One conditional update: the check and the change cannot be separated by another writer.
    auto rows = db_->query(
        "UPDATE balances SET amount = amount + $1 WHERE player_id = $2 AND code = $3 "
        "AND amount + $1 >= 0 AND amount + $1 <= $4 RETURNING amount",
        {delta, playerId, code, max});
    if (rows.empty()) {
      auto current = db_->query("SELECT amount FROM balances WHERE player_id = $1 AND code = $2", {playerId, code});
      const std::int64_t balance = current.empty() ? 0 : current[0].integer(0);
      return {delta < 0 ? CurrencyStatus::Insufficient : CurrencyStatus::Overflow, balance};
    }
    const std::int64_t balance = rows[0].integer(0);
    db_->execute(
        "INSERT INTO ledger (player_id, code, delta, balance, reason, created_at) VALUES ($1, $2, $3, $4, $5, $6)",
        {playerId, code, delta, balance, reason, now});
    return {CurrencyStatus::Ok, balance};
  });
}

// Newest first by id rather than by time, so entries of the same moment keep their order. The
// columns are rearranged into the field order of LedgerRow: numbers first, then code and reason.
std::vector<LedgerRow> SqlStore::ledger(const std::string& playerId, std::int64_t limit) {
  std::vector<LedgerRow> out;
  for (const auto& r : db_->query("SELECT id, code, delta, balance, reason, created_at FROM ledger "
                                  "WHERE player_id = $1 ORDER BY id DESC LIMIT $2",
                                  {playerId, limit}))
    out.push_back({r.integer(0), r.integer(2), r.integer(3), r.integer(5), r.text(1), r.text(4)});
  return out;
}

// Applies the updates in list order, so a statistic named twice is added twice, or keeps the later
// value with keepLast. Where nothing is stored yet, both branches insert the value as given.
void SqlStore::updateStatistics(const std::string& playerId, const std::vector<StatUpdate>& updates,
                                std::int64_t now) {
  transact(true, [&] {
    for (const auto& u : updates) {
      // When summing, 2147483000 stored plus 1000 makes 2147484000, which is above the limit, so
      // 2147483647 is kept. The column is BIGINT, so the sum has room before it is compared.
      if (u.keepLast) {
        db_->execute(
            "INSERT INTO statistics (player_id, name, version, value, updated_at) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (player_id, name, version) DO UPDATE SET value = excluded.value, "
            "updated_at = excluded.updated_at",
            {playerId, u.name, u.version, std::int64_t{u.value}, now});
      } else {
        // A sum stays a 32-bit statistic: it saturates instead of wrapping.
        db_->execute(
            "INSERT INTO statistics (player_id, name, version, value, updated_at) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (player_id, name, version) DO UPDATE SET value = CASE "
            "WHEN statistics.value + excluded.value > 2147483647 THEN 2147483647 "
            "WHEN statistics.value + excluded.value < -2147483648 THEN -2147483648 "
            "ELSE statistics.value + excluded.value END, updated_at = excluded.updated_at",
            {playerId, u.name, u.version, std::int64_t{u.value}, now});
      }
    }
  });
}

std::vector<StatValue> SqlStore::statistics(const std::string& playerId) {
  std::vector<StatValue> out;
  for (const auto& r : db_->query("SELECT name, version, value FROM statistics WHERE player_id = $1 "
                                  "ORDER BY name, version",
                                  {playerId}))
    out.push_back({r.text(0), r.integer(1), r.integer(2)});
  return out;
}

std::vector<std::int64_t> SqlStore::statisticVersions(const std::string& name) {
  std::vector<std::int64_t> out;
  for (const auto& r : db_->query("SELECT DISTINCT version FROM statistics WHERE name = $1 ORDER BY version", {name}))
    out.push_back(r.integer(0));
  return out;
}

namespace {
// The rank is zero-based and shared by equal values: 90, 80, 80, 70 rank 0, 1, 1, 3. It is
// computed before LIMIT and OFFSET, so a page carries ranks of the whole board. player_id settles
// the row order of equal values, which keeps it the same from page to page. The LEFT JOIN keeps
// players who have no 'Level' statistic.
constexpr const char* kBoardSql =
    "SELECT s.player_id, s.value, RANK() OVER (ORDER BY s.value DESC) - 1, a.display_name, a.avatar_url, a.country, "
    "lv.value FROM statistics s JOIN accounts a ON a.player_id = s.player_id "
    "LEFT JOIN statistics lv ON lv.player_id = s.player_id AND lv.name = 'Level' AND lv.version = 0 "
    "WHERE s.name = $1 AND s.version = $2 ORDER BY s.value DESC, s.player_id LIMIT $3 OFFSET $4";
}

std::vector<LeaderboardEntry> SqlStore::leaderboard(const std::string& name, std::int64_t version, std::int64_t start,
                                                    std::int64_t count) {
  std::vector<LeaderboardEntry> out;
  // LIMIT is $3 and OFFSET is $4, so count is passed before start. A missing level is NULL and
  // reads as 0 here, unlike in friends.
  for (const auto& r : db_->query(kBoardSql, {name, version, count, start})) {
    out.push_back({r.integer(2), r.text(0), r.text(3), r.text(4), r.text(5), r.integer(6), r.integer(1)});
  }
  return out;
}

// Gives up to count rows around the player, or an empty list when the player has no value in that
// version.
std::vector<LeaderboardEntry> SqlStore::leaderboardAround(const std::string& name, std::int64_t version,
                                                          const std::string& playerId, std::int64_t count) {
  return transact(false, [&]() -> std::vector<LeaderboardEntry> {
    auto own = db_->query("SELECT value FROM statistics WHERE player_id = $1 AND name = $2 AND version = $3",
                          {playerId, name, version});
    if (own.empty()) return {};
    const std::int64_t value = own[0].integer(0);
    // The player's row number in the board's order (value, then id), so the window centres on them.
    auto before = db_->query(
        "SELECT COUNT(*) FROM statistics WHERE name = $1 AND version = $2 "
        "AND (value > $3 OR (value = $3 AND player_id < $4))",
        {name, version, value, playerId});
    const std::int64_t row = before[0].integer(0);
    // With 10 players ahead and a count of 5, the window starts at 10 - 2 = 8 and covers rows 8 to
    // 12. With 1 ahead the start would be -1 and is held at 0, so the player then sits above the
    // middle.
    return leaderboard(name, version, std::max<std::int64_t>(0, row - (count - 1) / 2), count);
  });
}

// No keys means every entry, sorted by key. Given keys are answered in the order asked, with
// unknown ones left out, so the result may be shorter than keys. Nothing is filtered by
// visibility; it is only passed along.
std::vector<TitleEntry> SqlStore::titleData(const std::vector<std::string>& keys) {
  std::vector<TitleEntry> out;
  if (keys.empty()) {
    for (const auto& r : db_->query("SELECT data_key, data_value, visibility FROM title_data ORDER BY data_key"))
      out.push_back({r.text(0), r.text(1), r.text(2)});
    return out;
  }
  for (const auto& k : keys) {
    auto rows = db_->query("SELECT data_key, data_value, visibility FROM title_data WHERE data_key = $1", {k});
    if (!rows.empty()) out.push_back({rows[0].text(0), rows[0].text(1), rows[0].text(2)});
  }
  return out;
}

void SqlStore::setTitleData(const TitleEntry& e, std::int64_t now) {
  db_->execute(
      "INSERT INTO title_data (data_key, data_value, visibility, updated_at) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (data_key) DO UPDATE SET data_value = excluded.data_value, visibility = excluded.visibility, "
      "updated_at = excluded.updated_at",
      {e.key, e.value, e.visibility, now});
}

std::optional<ContentFile> SqlStore::contentFile(const std::string& name) {
  auto rows =
      db_->query("SELECT name, content_type, data_base64, updated_at FROM content_files WHERE name = $1", {name});
  if (rows.empty()) return std::nullopt;
  auto bytes = base64Decode(rows[0].text(2));
  // Thrown rather than returned as nullopt, so damaged data is not taken for a missing file.
  if (!bytes) throw DatabaseError("content file " + name + " is damaged");
  return ContentFile{rows[0].text(0), rows[0].text(1), std::move(*bytes), rows[0].integer(3)};
}

// The bytes are stored as base64 because SqlValue carries only integers and text. An existing name
// is replaced.
void SqlStore::putContentFile(const ContentFile& f) {
  db_->execute(
      "INSERT INTO content_files (name, content_type, data_base64, updated_at) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (name) DO UPDATE SET content_type = excluded.content_type, data_base64 = excluded.data_base64, "
      "updated_at = excluded.updated_at",
      {f.name, f.contentType, base64Encode(f.bytes), f.updatedAt});
}

std::vector<NewsItem> SqlStore::news(std::int64_t limit) {
  std::vector<NewsItem> out;
  for (const auto& r :
       db_->query("SELECT news_id, title, body, published_at FROM news ORDER BY published_at DESC, news_id LIMIT $1",
                  {limit}))
    out.push_back({r.text(0), r.text(1), r.text(2), r.integer(3)});
  return out;
}

// Adding an id that exists rewrites that item, so this also serves for edits.
void SqlStore::addNews(const NewsItem& n) {
  db_->execute(
      "INSERT INTO news (news_id, title, body, published_at) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (news_id) DO UPDATE SET title = excluded.title, body = excluded.body, "
      "published_at = excluded.published_at",
      {n.id, n.title, n.body, n.publishedAt});
}

void SqlStore::addPlayerEvent(const std::string& playerId, const std::string& name, const std::string& body,
                              std::int64_t now) {
  db_->execute("INSERT INTO player_events (player_id, name, body, created_at) VALUES ($1, $2, $3, $4)",
               {playerId, name, body, now});
}

// Tagging a player twice changes nothing, so the returned count is of distinct players, this one
// included.
std::int64_t SqlStore::addTag(const std::string& playerId, const std::string& tag, std::int64_t now) {
  return transact(true, [&] {
    db_->execute("INSERT INTO player_tags (tag, player_id, created_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
                 {tag, playerId, now});
    return db_->query("SELECT COUNT(*) FROM player_tags WHERE tag = $1", {tag})[0].integer(0);
  });
}

std::int64_t SqlStore::tagCount(const std::string& tag) {
  // COUNT gives one row even when nothing matches, so [0] exists.
  return db_->query("SELECT COUNT(*) FROM player_tags WHERE tag = $1", {tag})[0].integer(0);
}

std::vector<FriendEntry> SqlStore::friends(const std::string& playerId) {
  std::vector<FriendEntry> out;
  for (const auto& r : db_->query(
           "SELECT f.friend_id, a.display_name, a.avatar_url, a.country, f.tag, a.last_login, lv.value "
           "FROM friends f JOIN accounts a ON a.player_id = f.friend_id "
           "LEFT JOIN statistics lv ON lv.player_id = f.friend_id AND lv.name = 'Level' AND lv.version = 0 "
           "WHERE f.player_id = $1 ORDER BY a.last_login DESC, f.friend_id",
           {playerId})) {
    FriendEntry e{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.integer(5), std::nullopt};
    // NULL means the friend has no 'Level' statistic; integer would turn it into 0, so the level
    // stays nullopt.
    if (!r.isNull(6)) e.level = r.integer(6);
    out.push_back(std::move(e));
  }
  return out;
}

namespace {
constexpr const char* kSetFriendTag =
    "INSERT INTO friends (player_id, friend_id, tag, updated_at) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (player_id, friend_id) DO UPDATE SET tag = excluded.tag, updated_at = excluded.updated_at";
}

// A request writes two rows: the sender's says "sent" and the receiver's says "requested", so each
// side reads its own view from its own rows. The receiver is looked up first, to answer
// NoSuchPlayer instead of failing on the foreign key.
FriendStatus SqlStore::requestFriend(const std::string& from, const std::string& to, std::int64_t now) {
  return transact(true, [&] {
    if (db_->query("SELECT 1 FROM accounts WHERE player_id = $1", {to}).empty()) return FriendStatus::NoSuchPlayer;
    // Both entries in one transaction, always written in the same order (smaller id first) so
    // two crossing requests cannot deadlock each other.
    const bool fromFirst = from < to;
    const std::string s = "sent", q = "requested";
    if (fromFirst) {
      db_->execute(kSetFriendTag, {from, to, s, now});
      db_->execute(kSetFriendTag, {to, from, q, now});
    } else {
      db_->execute(kSetFriendTag, {to, from, q, now});
      db_->execute(kSetFriendTag, {from, to, s, now});
    }
    return FriendStatus::Ok;
  });
}

// Only a row marked "requested" can be accepted, and that is the receiver's; the sender's own row
// says "sent" and gives NoPendingRequest. Afterwards both rows say "accepted", which is what
// queuePushToFriends looks for.
FriendStatus SqlStore::acceptFriend(const std::string& player, const std::string& requester, std::int64_t now) {
  return transact(true, [&] {
    auto rows = db_->query("SELECT tag FROM friends WHERE player_id = $1 AND friend_id = $2", {player, requester});
    if (rows.empty() || rows[0].text(0) != "requested") return FriendStatus::NoPendingRequest;
    const std::string a = "accepted";
    // The same smaller-id-first order as in requestFriend; another order here could deadlock with
    // a crossing request.
    const auto& first = player < requester ? player : requester;
    const auto& second = player < requester ? requester : player;
    db_->execute(kSetFriendTag, {first, second, a, now});
    db_->execute(kSetFriendTag, {second, first, a, now});
    return FriendStatus::Ok;
  });
}

// The player is the key, so a token from a second device replaces the first.
void SqlStore::registerPush(const std::string& playerId, const std::string& platform, const std::string& token,
                            std::int64_t now) {
  db_->execute(
      "INSERT INTO push_tokens (player_id, platform, token, updated_at) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (player_id) DO UPDATE SET platform = excluded.platform, token = excluded.token, "
      "updated_at = excluded.updated_at",
      {playerId, platform, token, now});
}

// One INSERT from a SELECT queues a row for each accepted friend and returns how many; a player
// with none gives 0. delivered_at is left NULL. The casts name the parameter types, because the
// PostgreSQL driver prepares statements without them.
std::int64_t SqlStore::queuePushToFriends(const std::string& from, const std::string& subject,
                                          const std::string& body, std::int64_t now) {
  return db_->execute(
      "INSERT INTO push_outbox (to_player, from_player, subject, body, created_at) "
      "SELECT friend_id, CAST($1 AS TEXT), CAST($2 AS TEXT), CAST($3 AS TEXT), CAST($4 AS BIGINT) FROM friends WHERE player_id = $1 AND tag = 'accepted'",
      {from, subject, body, now});
}

}  // namespace orv::server
