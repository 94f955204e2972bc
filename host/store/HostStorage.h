#pragma once
#include <filesystem>
#include <string>

#include "host/store/DiskFiles.h"
#include "host/store/SqliteSettingsStore.h"

namespace orv {

// The game's storage on this machine: the data folder's files and the settings database in it,
// installed as the process-wide IFileStorage and ISettingsStore for the object's lifetime. The
// host calls Flush when the game pauses or quits; destruction and exit() flush too.
class HostStorage {
 public:
  // dataDirOverride: the --data-dir value, empty for the default folder; shippedDirOverride: the
  // --data value, empty for ShippedDataFolder's default. FileError when the folder cannot be made.
  explicit HostStorage(const std::string& dataDirOverride = "", const std::string& shippedDirOverride = "");
  ~HostStorage();
  HostStorage(const HostStorage&) = delete;
  HostStorage& operator=(const HostStorage&) = delete;

  // Writes every pending setting to disk.
  void Flush() { settings.Save(); }

  static constexpr const char* SETTINGS_FILE = "settings.db";

  const std::filesystem::path dataFolder;
  DiskFiles files;
  SqliteSettingsStore settings;

 private:
  IFileStorage* previousFiles_;
};

}  // namespace orv
