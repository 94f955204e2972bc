/*
 * Finds the writable data folder and the read-only tables by trying sources in a fixed order, the
 * caller's override first. Only the writable folder is created and checked; the other path is
 * returned without a check, except for the folder beside the program.
 */
#include "host/store/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "game/platform/Files.h"

namespace orv {

std::filesystem::path ResolveDataFolder(const std::string& overrideDir) {
  std::filesystem::path dir;
  // A relative XDG_DATA_HOME is skipped and HOME is tried next.
  if (!overrideDir.empty()) {
    dir = overrideDir;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    dir = std::filesystem::path(xdg) / "orvanel";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::filesystem::path(home) / ".local" / "share" / "orvanel";
  } else {
    throw FileError("no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    throw FileError("cannot create the data folder " + dir.string() + ": " + (ec ? ec.message() : "not a folder"));
  }
  // Made absolute so that a later change of working directory cannot move it.
  return std::filesystem::absolute(dir, ec);
}

std::filesystem::path ShippedDataFolder(const std::string& overrideDir) {
  if (!overrideDir.empty()) return overrideDir;
  if (const char* env = std::getenv("ORVANEL_SHIPPED_DATA"); env && *env) return env;
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = program.parent_path() / "data";
    // Looking for one known table keeps an unrelated data/ folder from being chosen.
    if (std::filesystem::is_regular_file(beside / "TableLayout.json", ec)) return beside;
  }
  return ORVANEL_DATA_SOURCE_DIR;
}

}  // namespace orv
