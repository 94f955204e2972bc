#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// One track of the music catalogue: the file below "Music/" and what the music popup shows.
struct MusicData {
  std::string musicPath;
  std::string ArtistName;
  std::string SongName;
  bool operator==(const MusicData&) const = default;
};

// Parses the catalogue JSON ({"Musics":[{"musicPath","artistName","songName"}...]}). Returns false
// and a message naming the fault for text that is not such a catalogue; out is left empty then.
bool ParseMusicCatalogue(std::string_view json, std::vector<MusicData>& out, std::string& error);

}  // namespace orv
