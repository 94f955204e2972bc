#pragma once
// The game's shipped tables (the table layout) for the server's re-simulation: the game reads
// them through its process-wide file storage, which the server installs read-only.
#include <string>

namespace orv::realtime {

// Installs a storage that reads shipped tables from folder and keeps nothing, unless the process
// has a file storage already, and sends the game's log lines to the server's log. Safe to call
// more than once.
void InstallShippedTables(const std::string& folder);

}  // namespace orv::realtime
