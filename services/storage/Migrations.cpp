/*
 * Builds and upgrades the schema from a list of SQL scripts, where a script's position is its
 * version number, counted from 1. applyMigrations walks the versions in order, skips those
 * recorded in the version table, passes each of the others through forDialect and runScript and
 * then records it, with one transaction per version. A version is known by its number and not by
 * its text, so editing a script that a database has already run has no effect there; a schema
 * change goes in a new script at the end.
 */
#include "storage/Migrations.h"

#include <array>
#include <string>

namespace orv::server {
namespace {

// {ID} becomes the engine's auto-increment key column.
constexpr std::array<const char*, 5> kMigrations = {
    R"sql(
CREATE TABLE accounts (
  player_id TEXT PRIMARY KEY,
  display_name TEXT NOT NULL,
  avatar_url TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT 'unknown',
  created_at BIGINT NOT NULL,
  last_login BIGINT NOT NULL
);
CREATE TABLE devices (
  device_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  device_name TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE player_data (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  data_key TEXT NOT NULL,
  data_value TEXT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, data_key)
);
CREATE TABLE balances (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  code TEXT NOT NULL,
  amount BIGINT NOT NULL,
  PRIMARY KEY (player_id, code)
);
CREATE TABLE ledger (
  id {ID},
  player_id TEXT NOT NULL,
  code TEXT NOT NULL,
  delta BIGINT NOT NULL,
  balance BIGINT NOT NULL,
  reason TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX ledger_player ON ledger(player_id, id);
CREATE TABLE statistics (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  name TEXT NOT NULL,
  version BIGINT NOT NULL,
  value BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, name, version)
);
CREATE INDEX statistics_rank ON statistics(name, version, value DESC, player_id);
CREATE TABLE title_data (
  data_key TEXT PRIMARY KEY,
  data_value TEXT NOT NULL,
  visibility TEXT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE content_files (
  name TEXT PRIMARY KEY,
  content_type TEXT NOT NULL,
  data_base64 TEXT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE news (
  news_id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  published_at BIGINT NOT NULL
);
CREATE INDEX news_published ON news(published_at);
CREATE TABLE player_events (
  id {ID},
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE player_tags (
  tag TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  created_at BIGINT NOT NULL,
  PRIMARY KEY (tag, player_id)
);
CREATE TABLE friends (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  friend_id TEXT NOT NULL REFERENCES accounts(player_id),
  tag TEXT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, friend_id)
);
CREATE TABLE push_tokens (
  player_id TEXT PRIMARY KEY REFERENCES accounts(player_id),
  platform TEXT NOT NULL,
  token TEXT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE push_outbox (
  id {ID},
  to_player TEXT NOT NULL,
  from_player TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  delivered_at BIGINT
);
CREATE INDEX push_outbox_pending ON push_outbox(to_player, delivered_at);
)sql",
    // The chat service: private messages kept for a receiver who is not connected, and the
    // outbox read by time so a chat node finds fresh pushes for the players connected to it.
    R"sql(
CREATE TABLE chat_messages (
  id {ID},
  to_player TEXT NOT NULL,
  from_player TEXT NOT NULL,
  from_name TEXT NOT NULL,
  kind TEXT NOT NULL,
  body TEXT NOT NULL,
  room_id BIGINT,
  created_at BIGINT NOT NULL
);
CREATE INDEX chat_messages_to ON chat_messages(to_player, id);
CREATE INDEX push_outbox_created ON push_outbox(created_at);
)sql",
    // Social accounts linked to players: a player may link several, a social account belongs to one.
    R"sql(
CREATE TABLE social_links (
  provider TEXT NOT NULL,
  social_id TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  created_at BIGINT NOT NULL,
  PRIMARY KEY (provider, social_id)
);
CREATE INDEX social_links_player ON social_links(player_id);
)sql",
    // What the realtime service recorded of each match (its shots, digests, flags and winner),
    // and the prizes paid against a match: one of each kind, so a prize is never paid twice.
    R"sql(
CREATE TABLE match_records (
  match_id TEXT PRIMARY KEY,
  room TEXT NOT NULL,
  room_id BIGINT NOT NULL,
  players TEXT NOT NULL,
  shots TEXT NOT NULL,
  flags TEXT NOT NULL,
  winner TEXT NOT NULL DEFAULT '',
  state TEXT NOT NULL,
  ending TEXT NOT NULL DEFAULT '',
  revision BIGINT NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE match_prizes (
  match_id TEXT NOT NULL REFERENCES match_records(match_id),
  kind TEXT NOT NULL,
  player_id TEXT NOT NULL,
  amount BIGINT NOT NULL,
  paid_at BIGINT NOT NULL,
  PRIMARY KEY (match_id, kind)
);
)sql",
    // The store's coin packs and orders, rewarded advertisements handed out, and analytics events.
    R"sql(
CREATE TABLE store_products (
  product_id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  coins BIGINT NOT NULL,
  price_cents BIGINT NOT NULL,
  currency TEXT NOT NULL,
  sort_order BIGINT NOT NULL
);
INSERT INTO store_products VALUES ('com.vantorel.coins.small', 'Pouch of Coins', 500, 99, 'USD', 1);
INSERT INTO store_products VALUES ('com.vantorel.coins.medium', 'Bag of Coins', 3000, 499, 'USD', 2);
INSERT INTO store_products VALUES ('com.vantorel.coins.large', 'Chest of Coins', 7500, 999, 'USD', 3);
INSERT INTO store_products VALUES ('com.vantorel.coins.huge', 'Vault of Coins', 20000, 1999, 'USD', 4);
CREATE TABLE store_orders (
  order_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  product_id TEXT NOT NULL,
  coins BIGINT NOT NULL,
  price_cents BIGINT NOT NULL,
  currency TEXT NOT NULL,
  state TEXT NOT NULL,
  transaction_id TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX store_orders_player ON store_orders(player_id);
CREATE TABLE ad_views (
  token_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  placement TEXT NOT NULL,
  coins BIGINT NOT NULL,
  issued_at BIGINT NOT NULL,
  duration_seconds BIGINT NOT NULL,
  credited_at BIGINT
);
CREATE INDEX ad_views_credited ON ad_views(player_id, credited_at);
CREATE TABLE analytics_events (
  id {ID},
  uid TEXT NOT NULL UNIQUE,
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  kind TEXT NOT NULL,
  parameters TEXT NOT NULL,
  client_at BIGINT NOT NULL,
  received_at BIGINT NOT NULL
);
CREATE INDEX analytics_events_name ON analytics_events(name, client_at);
CREATE INDEX analytics_events_time ON analytics_events(client_at);
)sql",
};

// Swaps every {ID} for the key column of the engine: on PostgreSQL the ledger's "id {ID}," becomes
// "id BIGSERIAL PRIMARY KEY,". A script without the mark, such as the one for match_records, comes
// back unchanged.
std::string forDialect(std::string sql, Dialect d) {
  const std::string id = d == Dialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
  // The search resumes at pos, where the inserted text begins; that text holds no {ID}, so the
  // loop moves on and ends. The 4 is the length of the mark.
  for (auto pos = sql.find("{ID}"); pos != std::string::npos; pos = sql.find("{ID}", pos)) sql.replace(pos, 4, id);
  return sql;
}

// Statements one at a time: libpq's prepared path and sqlite3_prepare both take exactly one.
void runScript(Database& db, const std::string& script) {
  // Cuts the script at each semicolon without reading the SQL, so a semicolon inside a string
  // literal, an SQL comment or a trigger body would split a statement in two. Scripts must be
  // written without one there.
  std::size_t start = 0;
  while (start < script.size()) {
    auto end = script.find(';', start);
    if (end == std::string::npos) end = script.size();
    const std::string stmt = script.substr(start, end - start);
    // A piece made only of blanks is skipped, such as the newline left after the last semicolon of
    // a script.
    if (stmt.find_first_not_of(" \n\t") != std::string::npos) db.execute(stmt);
    start = end + 1;
  }
}

}  // namespace

// Follows the array, so adding a script raises it. The array's declared size has to grow with the
// list.
int latestSchemaVersion() { return static_cast<int>(kMigrations.size()); }

int applyMigrations(Database& db, std::int64_t now) {
  // The lock number must be the same in every process that migrates this table, otherwise they
  // would not wait for each other.
  return applyMigrations(db, now, {"schema_migrations", 7741001, {kMigrations.begin(), kMigrations.end()}});
}

// Brings the tables of one set up to date and can be repeated at each start: a database at version
// 3 with five scripts runs 4 and 5 and returns 2, and the next call returns 0. A failure leaves
// the earlier versions committed, so the next call carries on at the one that failed. Two sets in
// one database need different table names, or version 1 of one would pass for version 1 of the
// other.
int applyMigrations(Database& db, std::int64_t now, const MigrationSet& set) {
  // The table name is the caller's constant, never input.
  db.execute("CREATE TABLE IF NOT EXISTS " + set.table + " (version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)");
  int applied = 0;
  const int latest = static_cast<int>(set.scripts.size());
  for (int v = 1; v <= latest; ++v) {
    // On SQLite the write lock is taken here, before the version is looked up, so another process
    // cannot apply the same script between the check and the insert.
    db.begin(true);
    try {
      // Two nodes starting together on one PostgreSQL database: the lock makes the second wait
      // and then see the first one's migration.
      if (db.dialect() == Dialect::Postgres) db.query("SELECT pg_advisory_xact_lock($1)", {set.lockId});
      // Looked up only once the lock is held; an answer read earlier could be out of date when the
      // wait ends.
      const auto done = db.query("SELECT 1 FROM " + set.table + " WHERE version = $1", {std::int64_t{v}});
      if (done.empty()) {
        runScript(db, forDialect(set.scripts[static_cast<std::size_t>(v - 1)], db.dialect()));
        // Recorded in the same transaction as the script. Both engines can roll back table
        // creation, so a failure leaves neither half a script nor a version without its tables.
        db.execute("INSERT INTO " + set.table + " (version, applied_at) VALUES ($1, $2)", {std::int64_t{v}, now});
        ++applied;
      }
      db.commit();
    } catch (...) {
      db.rollback();
      // Rethrown after the rollback, so the loop stops: later scripts may build on this one, as
      // the second does with its index on push_outbox.
      throw;
    }
  }
  return applied;
}

}  // namespace orv::server
