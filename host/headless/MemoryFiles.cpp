#include "host/headless/MemoryFiles.h"

namespace orv {

bool MemoryFiles::Exists(std::string_view name) const {
  CheckSafeFileName(name);
  return files.find(name) != files.end();
}
std::optional<std::string> MemoryFiles::ReadText(std::string_view name) const {
  CheckSafeFileName(name);
  auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second;
}
void MemoryFiles::WriteTextAtomic(std::string_view name, std::string_view content) {
  CheckSafeFileName(name);
  if (failWrites) throw FileError("cannot write \"" + std::string(name) + "\": no space left on device");
  files.insert_or_assign(std::string(name), std::string(content));
  ++writeCount;
}
void MemoryFiles::Remove(std::string_view name) {
  CheckSafeFileName(name);
  if (auto it = files.find(name); it != files.end()) files.erase(it);
}
std::optional<std::string> MemoryFiles::ReadShipped(std::string_view name) const {
  CheckSafeFileName(name);
  auto it = shipped.find(name);
  if (it == shipped.end()) return std::nullopt;
  return it->second;
}

}  // namespace orv
