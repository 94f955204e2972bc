#pragma once
#include <cstdint>
#include <string>

namespace orv {

// How the opponent's picture is found; the values of the login type (None 0, Guest 1, Socialnet 2).
enum class OpponentLoginType : int32_t { None = 0, Guest = 1, Socialnet = 2 };

// The remote player as the matchmaking page and the match display show it.
struct OpponentDetails {
  std::string name;
  OpponentLoginType loginType = OpponentLoginType::None;
  std::string photoId;    // Socialnet: the social user id; otherwise a local avatar picture
  int32_t level = 0;
  int32_t cueStickId = 0;  // filled from SendCueStickInUse; not part of the record's encoding
  std::string backendId;
  bool operator==(const OpponentDetails&) const = default;
};

inline constexpr int32_t OPPONENT_LEVEL_MAX = 1000;

}  // namespace orv
