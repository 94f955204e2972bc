#pragma once
// What a fresh database starts with: the title data the game reads at start-up (with this
// build's version, so its version check passes), the cue catalogue, the event catalogue with
// events current at any date, its winner banner, and a welcome news item.
#include <filesystem>

#include "storage/Store.h"

namespace orv::server {

struct DefaultSources {
  std::filesystem::path gameData;  // the game's shipped data/ (CueSticksData.json)
  std::filesystem::path defaults;  // the server's own default files
  static DefaultSources builtIn();
};

void loadDefaults(Store& store, const DefaultSources& from, std::int64_t now);
std::string contentTypeFor(const std::filesystem::path& name);

}  // namespace orv::server
