#pragma once
// Opens a database from its address: "sqlite:PATH" or "postgresql://..." (also "postgres://").
#include <memory>
#include <string>

#include "storage/SqlStore.h"

namespace orv::server {

// backgroundCheckpoints: an SQLite connection leaves WAL checkpoints to a SqliteCheckpointer.
std::unique_ptr<Database> openDatabase(const std::string& url, bool backgroundCheckpoints = false);
// The file of an "sqlite:PATH" address; empty for any other.
std::string sqlitePath(const std::string& url);
// The address with any password replaced, for logs.
std::string redactedUrl(const std::string& url);

}  // namespace orv::server
