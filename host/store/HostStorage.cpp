#include "host/store/HostStorage.h"

#include "host/store/DataFolder.h"

#include <cstdlib>

namespace orv {
namespace {
// A program that leaves through exit() skips the destructors of main's objects; this still
// writes the pending settings.
HostStorage* g_current = nullptr;
void FlushAtExit() {
  if (g_current) g_current->Flush();
}
}  // namespace

HostStorage::HostStorage(const std::string& dataDirOverride, const std::string& shippedDirOverride)
    : dataFolder(ResolveDataFolder(dataDirOverride)),
      files(dataFolder, ShippedDataFolder(shippedDirOverride)),
      settings(dataFolder / SETTINGS_FILE),
      previousFiles_(nullptr) {
  try {
    previousFiles_ = &Files();
  } catch (const FileError&) {
  }
  SetFiles(&files);
  SetSettingsStore(&settings);
  g_current = this;
  static const bool registered = std::atexit(FlushAtExit) == 0;
  (void)registered;
}

HostStorage::~HostStorage() {
  if (g_current == this) g_current = nullptr;
  settings.Save();
  if (SettingsStore() == &settings) SetSettingsStore(nullptr);
  SetFiles(previousFiles_);
}

}  // namespace orv
