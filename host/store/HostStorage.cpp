#include "host/store/HostStorage.h"

#include "host/store/DataFolder.h"

namespace orv {

HostStorage::HostStorage(const std::string& dataDirOverride)
    : dataFolder(ResolveDataFolder(dataDirOverride)),
      files(dataFolder, ShippedDataFolder()),
      settings(dataFolder / SETTINGS_FILE) {
  SetFiles(&files);
  SetSettingsStore(&settings);
}

HostStorage::~HostStorage() {
  settings.Save();
  if (SettingsStore() == &settings) SetSettingsStore(nullptr);
  SetFiles(nullptr);
}

}  // namespace orv
