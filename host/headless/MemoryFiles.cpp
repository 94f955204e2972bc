/*
 * Serves files from two maps, one for the data folder and one for shipped tables, and falls back
 * to a real folder for shipped tables only. Each call checks the name before it touches a map or a
 * path.
 */
#include "host/headless/MemoryFiles.h"

#include <fstream>
#include <sstream>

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
  // Throws before the map changes, so the old content and writeCount stay as they were.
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
  if (auto it = shipped.find(name); it != shipped.end()) return it->second;
  if (shippedFolder.empty()) return std::nullopt;
  const std::filesystem::path path = shippedFolder / name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The test is on in, not on text: inserting an empty file sets the fail state of text, and such
  // a file must come back as an empty string.
  if (!in || in.bad()) throw FileError("cannot read " + path.string());
  return text.str();
}

}  // namespace orv
