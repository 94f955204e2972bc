/*
 * Holds the installed storage pointer, judges file names by their text alone without touching the
 * disk, and turns an absent shipped table into an exception.
 */
#include "game/platform/Files.h"

namespace orv {
namespace {
IFileStorage* g_files = nullptr;
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // Walks the parts between slashes: "a/../b" yields "a", then "..", and is refused there. The
  // last part sets end to the size, so start passes it and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

void CheckSafeFileName(std::string_view name) {
  if (!IsSafeFileName(name)) throw FileError("refused file name \"" + std::string(name) + "\"");
}

void SetFiles(IFileStorage* files) { g_files = files; }
IFileStorage& Files() {
  if (!g_files) throw FileError("no file storage installed");
  return *g_files;
}

std::string ReadShippedTable(std::string_view name) {
  auto text = Files().ReadShipped(name);
  if (!text) throw FileError("shipped table \"" + std::string(name) + "\" is missing");
  return std::move(*text);
}

}  // namespace orv
