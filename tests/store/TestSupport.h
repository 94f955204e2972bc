/*
 * Gives tests two scoped helpers that take effect on construction and undo themselves on
 * destruction: a log that keeps what it is told, and a real folder on disk.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/platform/Log.h"

namespace orv::test {

// Records the log's messages while installed.
struct CapturedLog final : ILog {
  CapturedLog() { SetLog(this); }
  ~CapturedLog() override { SetLog(nullptr); }
  void Info(std::string_view text) override { infos.emplace_back(text); }
  void Error(std::string_view text) override { errors.emplace_back(text); }
  bool HasError(std::string_view part) const {
    for (const auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> infos, errors;
};

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempDir {
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvanel-test-XXXXXX").string();
    // Rewrites the six X in place, so the template must be a writable string.
    const char* made = mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("cannot make a temporary folder");
    path = made;
  }
  ~TempDir() {
    // With an error code the removal does not throw, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

}  // namespace orv::test
