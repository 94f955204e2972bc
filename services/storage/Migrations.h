#pragma once
// The schema, as numbered migrations shared by SQLite and PostgreSQL. Each start applies the
// ones a database has not seen yet, in order, each in its own transaction.
#include "storage/Database.h"

namespace orv::server {

// Answers the number of migrations applied by this call (0 for an up-to-date database).
int applyMigrations(Database& db, std::int64_t now);
int latestSchemaVersion();

}  // namespace orv::server
