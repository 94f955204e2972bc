#pragma once
// The schema, as numbered migrations shared by SQLite and PostgreSQL. Each start applies the
// ones a database has not seen yet, in order, each in its own transaction.
#include <string>
#include <vector>

#include "storage/Database.h"

namespace orv::server {

// Answers the number of migrations applied by this call (0 for an up-to-date database).
int applyMigrations(Database& db, std::int64_t now);
int latestSchemaVersion();

// Another schema in its own version table (the identity provider's); `{ID}` in a script becomes
// the engine's auto-increment key column.
struct MigrationSet {
  std::string table;
  std::int64_t lockId;
  std::vector<const char*> scripts;
};
int applyMigrations(Database& db, std::int64_t now, const MigrationSet& set);

}  // namespace orv::server
