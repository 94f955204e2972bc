// orvanel-sim data check [DIR]: validates every shipped data table.
#include <iostream>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "game/core/DataError.h"
#include "game/economy/DataCheck.h"
#include "host/headless/MemoryFiles.h"

namespace orv::sim {
namespace {

// Runs the table check on a folder and turns its outcome into the command's reply. With "check"
// alone the folder is ShippedFolder(), and with one more argument it is that path.
int RunData(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream&) {
  if (args.empty() || args[0] != "check" || args.size() > 2)
    throw BadInput("usage: orvanel-sim data check [DIR] (DIR defaults to the shipped data folder, --data)");
  const std::string dir = args.size() == 2 ? args[1] : ShippedFolder();
  MemoryFiles files;
  files.shippedFolder = dir;
  try {
    const auto checked = CheckShippedTables(files);
    out << nlohmann::json{{"dir", dir}, {"checked", checked}, {"ok", true}}.dump() << "\n";
    return 0;
  } catch (const DataError& e) {
    // A failed table surfaces as bad input with the DataError's own text. Since the JSON line is
    // written after the check returns, no "ok" line is printed on failure.
    throw BadInput(e.what());
  }
}

RegisterCommand reg("data", "check [DIR]: validate every shipped data table (levels, rooms, achievements, ...)",
                    RunData);

}  // namespace
}  // namespace orv::sim
