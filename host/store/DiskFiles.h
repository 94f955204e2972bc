#pragma once
#include <filesystem>

#include "game/platform/Files.h"

namespace orv {

// IFileStorage on the real file system: the data folder and the shipped-data folder.
class DiskFiles final : public IFileStorage {
 public:
  DiskFiles(std::filesystem::path dataFolder, std::filesystem::path shippedFolder);
  std::string DataFolder() const override { return dataFolder_.string(); }
  bool Exists(std::string_view name) const override;
  std::optional<std::string> ReadText(std::string_view name) const override;
  void WriteTextAtomic(std::string_view name, std::string_view content) override;
  void Remove(std::string_view name) override;
  std::optional<std::string> ReadShipped(std::string_view name) const override;

 private:
  std::filesystem::path dataFolder_;
  std::filesystem::path shippedFolder_;
};

// Reads a whole file; nothing when it does not exist, FileError when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
// Writes a temporary file beside path, flushes it to disk and renames it over path.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view content);

}  // namespace orv
