#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class IFileStorage;

// One shipped data table: its file name in the data folder and the parser that validates it
// (throws DataError naming the file and the field).
struct ShippedTable {
  std::string file;
  std::function<void(std::string_view text, const std::string& source)> check;
};

// Every table the game ships.
const std::vector<ShippedTable>& ShippedTables();

// Reads every shipped table from files and validates it; returns the files checked in order.
// Throws DataError for a table that is missing, cannot be read or does not parse.
std::vector<std::string> CheckShippedTables(const IFileStorage& files);

}  // namespace orv
