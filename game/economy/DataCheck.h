#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// One shipped data table: its file name in the data folder and the parser that validates it
// (throws DataError naming the file and the field).
struct ShippedTable {
  std::string file;
  std::function<void(std::string_view text, const std::string& source)> check;
};

// Every table the game ships.
const std::vector<ShippedTable>& ShippedTables();

// Reads and validates every shipped table in dir; returns the files checked in order. Throws
// DataError for a missing or unreadable file or a table that does not parse.
std::vector<std::string> CheckDataFolder(const std::string& dir);

// Reads a whole text file; throws DataError naming file when it cannot be read.
std::string ReadDataFile(const std::string& dir, const std::string& file);

}  // namespace orv
