#pragma once
#include <filesystem>
#include <string>

namespace orv {

// The game's data folder: overrideDir when given (--data-dir), else $XDG_DATA_HOME/orvanel,
// else ~/.local/share/orvanel. Created when missing; FileError when that fails.
std::filesystem::path ResolveDataFolder(const std::string& overrideDir = "");

// Where the shipped data tables are read from: overrideDir when given (--data), else
// $ORVANEL_SHIPPED_DATA when set, else a data/ folder next to the program (an installed game),
// else the source tree's data/ folder this build was made from.
std::filesystem::path ShippedDataFolder(const std::string& overrideDir = "");

}  // namespace orv
