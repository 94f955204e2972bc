#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "game/platform/Files.h"

namespace orv {

// In-memory file storage for unit tests and the headless tools: data-folder files and shipped
// tables in two maps; a shipped table that is not in the map is read from shippedFolder when one
// is set (the tools and the tests read the real shipped data so). failWrites makes every write
// fail as a full disk would.
class MemoryFiles final : public IFileStorage {
 public:
  std::string DataFolder() const override { return "/memory"; }
  bool Exists(std::string_view name) const override;
  std::optional<std::string> ReadText(std::string_view name) const override;
  void WriteTextAtomic(std::string_view name, std::string_view content) override;
  void Remove(std::string_view name) override;
  std::optional<std::string> ReadShipped(std::string_view name) const override;

  std::map<std::string, std::string, std::less<>> files;
  std::map<std::string, std::string, std::less<>> shipped;
  std::filesystem::path shippedFolder;
  bool failWrites = false;
  int writeCount = 0;
};

// Installs a MemoryFiles as the process-wide storage for the lifetime of this object.
class ScopedMemoryFiles {
 public:
  ScopedMemoryFiles() : previous_(nullptr) {
    try {
      previous_ = &Files();
    } catch (const FileError&) {
    }
    SetFiles(&files);
  }
  ~ScopedMemoryFiles() { SetFiles(previous_); }
  ScopedMemoryFiles(const ScopedMemoryFiles&) = delete;
  ScopedMemoryFiles& operator=(const ScopedMemoryFiles&) = delete;
  MemoryFiles files;

 private:
  IFileStorage* previous_;
};

}  // namespace orv
