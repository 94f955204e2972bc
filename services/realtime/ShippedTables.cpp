#include "realtime/ShippedTables.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include <spdlog/spdlog.h>

#include "game/platform/Files.h"
#include "game/platform/Log.h"

namespace orv::realtime {
namespace {

class ShippedOnly final : public IFileStorage {
 public:
  explicit ShippedOnly(std::string folder) : folder_(std::move(folder)) {}
  std::string DataFolder() const override { return folder_; }
  bool Exists(std::string_view) const override { return false; }
  std::optional<std::string> ReadText(std::string_view) const override { return std::nullopt; }
  void WriteTextAtomic(std::string_view name, std::string_view) override {
    throw FileError("the server keeps no game files: " + std::string(name));
  }
  void Remove(std::string_view) override {}
  std::optional<std::string> ReadShipped(std::string_view name) const override {
    CheckSafeFileName(name);
    std::ifstream in(folder_ + "/" + std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string folder_;
};

// The game's log lines (a replay's details) at the server's debug level, its errors at info: a
// stroke the replay refuses is flagged in the match record already.
class ToServerLog final : public ILog {
 public:
  void Info(std::string_view text) override { spdlog::debug("game: {}", text); }
  void Error(std::string_view text) override { spdlog::info("game: {}", text); }
};

}  // namespace

void InstallShippedTables(const std::string& folder) {
  static std::once_flag once;
  std::call_once(once, [&] {
    try {
      Files();
      return;  // a game host installed its own, and its own log
    } catch (const FileError&) {
    }
    static ToServerLog log;
    SetLog(&log);
    static ShippedOnly files(folder);
    SetFiles(&files);
  });
}

}  // namespace orv::realtime
