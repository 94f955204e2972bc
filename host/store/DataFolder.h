#pragma once
#include <filesystem>
#include <string>

namespace orv {

// The game's data folder: overrideDir when given (--data-dir), else $XDG_DATA_HOME/orvanel,
// else ~/.local/share/orvanel. Created when missing; FileError when that fails.
std::filesystem::path ResolveDataFolder(const std::string& overrideDir = "");

// Where the shipped data tables are read from: $ORVANEL_SHIPPED_DATA when set, else the source
// tree's data/ folder this build was made from.
std::filesystem::path ShippedDataFolder();

}  // namespace orv
