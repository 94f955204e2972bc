/*
 * Fills a store with the starting content files, title data and a welcome news item. The cue
 * catalogue is read first because its version number also goes into the title data. A missing file
 * is logged and skipped, and loading goes on.
 */
#include "backend/Defaults.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace orv::server {
namespace {

// Binary mode keeps images byte for byte. A file that cannot be opened gives nullopt, while an
// empty one gives an empty string.
std::optional<std::string> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

DefaultSources DefaultSources::builtIn() { return {ORVANEL_GAME_DATA_DIR, ORVANEL_SERVER_DEFAULTS_DIR}; }

// Extensions are compared case-sensitively, so ".PNG" falls through to the generic type.
std::string contentTypeFor(const std::filesystem::path& name) {
  const auto ext = name.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".mp4") return "video/mp4";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

void loadDefaults(Store& store, const DefaultSources& from, std::int64_t now) {
  std::string cueVersion = "1";
  if (auto cues = readFile(from.gameData / "CueSticksData.json")) {
    // Parsing without exceptions gives a discarded value on bad JSON, which is not an object, so
    // the version stays "1". A version of 7 becomes "7", and one written as a string is ignored.
    // The file is stored in either case.
    const auto j = nlohmann::json::parse(*cues, nullptr, false);
    if (j.is_object() && j.contains("version") && j["version"].is_number()) cueVersion = j["version"].dump();
    store.putContentFile({"CueSticksData.json", "application/json", *cues, now});
  } else {
    spdlog::warn("no cue catalogue at {}; the content file CueSticksData.json is left out", from.gameData.string());
  }
  for (const char* name : {"Events_v3.json", "WinnerBanner.png"}) {
    if (auto bytes = readFile(from.defaults / name)) {
      store.putContentFile({name, contentTypeFor(name), *bytes, now});
    } else {
      spdlog::warn("no default content file {} in {}", name, from.defaults.string());
    }
  }
  const std::pair<const char*, std::string> title[] = {
      {"Version", ORVANEL_GAME_VERSION}, {"CueStickFileVersion", cueVersion}, {"CrossRoomMatch", "0"},
      {"DisableAI", "0"},                {"DisableAIOnLevel", "100"},        {"DisableChorus", "0"}};
  for (const auto& [k, v] : title) store.setTitleData({k, v, "public"}, now);
  // The news body is itself JSON, stored as text by the dump below.
  const nlohmann::json body = {{"validDays", 14},
                               {"expiryDate", "2099-12-31T00:00:00Z"},
                               {"body", "Welcome to Orvanel Pool online: your coins and progress now follow you."}};
  store.addNews({"welcome", "Welcome", body.dump(), now});
}

}  // namespace orv::server
