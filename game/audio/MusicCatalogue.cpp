/*
 * Turns the catalogue text into a track list, all or nothing. The outer shape is checked first,
 * then each entry in file order, and the first fault ends the parse with a message naming its
 * place. Tracks gather in a local list that reaches the caller only after the last entry has
 * passed.
 */
#include "game/audio/MusicCatalogue.h"

#include <nlohmann/json.hpp>

namespace orv {

bool ParseMusicCatalogue(std::string_view json, std::vector<MusicData>& out, std::string& error) {
  out.clear();
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  const auto root = nlohmann::json::parse(json, nullptr, false);
  if (root.is_discarded()) {
    error = "music catalogue is not valid JSON";
    return false;
  }
  if (!root.is_object() || !root.contains("Musics") || !root["Musics"].is_array()) {
    error = "music catalogue has no \"Musics\" array";
    return false;
  }
  // An empty playlist plays nothing without a word: a shipped catalogue that lost its tracks.
  if (root["Musics"].empty()) {
    error = "field 'Musics' must list at least one track";
    return false;
  }
  std::vector<MusicData> tracks;
  size_t index = 0;
  for (const auto& m : root["Musics"]) {
    const std::string where = "Musics[" + std::to_string(index) + "]";
    const auto field = [&](const char* name, std::string& dst) {
      if (!m.is_object() || !m.contains(name) || !m[name].is_string()) {
        error = "field '" + where + "." + name + "' must be a text";
        return false;
      }
      dst = m[name].get<std::string>();
      return true;
    };
    MusicData d;
    // The chain stops at the first bad field, so error names that one: a third entry without a
    // song name gives 'Musics[2].songName'.
    if (!field("musicPath", d.musicPath) || !field("artistName", d.ArtistName) || !field("songName", d.SongName)) {
      return false;
    }
    // The path is joined below "Music/": refuse anything that could leave that folder.
    if (d.musicPath.empty() || d.musicPath.front() == '/' || d.musicPath.find("..") != std::string::npos ||
        d.musicPath.find('\\') != std::string::npos) {
      // Two dots in a row are refused anywhere in the path, even inside a file name.
      error = "field '" + where + ".musicPath' must be a file below Music/ (not empty, absolute or with \"..\")";
      return false;
    }
    tracks.push_back(std::move(d));
    ++index;
  }
  out = std::move(tracks);
  return true;
}

}  // namespace orv
