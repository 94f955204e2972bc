#pragma once
#include <cstdint>
#include <string>

#include "game/account/LoginTypes.h"

namespace orv {

// The match messages carry the account's own login type (None 0, Guest 1, Socialnet 2): it says
// how the opponent's picture is found. The older name stays for code written against it.
using OpponentLoginType = LoginType;

// The remote player as the matchmaking page and the match display show it.
struct OpponentDetails {
  std::string name;
  LoginType loginType = LoginType::None;
  std::string photoId;    // Socialnet: the social user id; otherwise a local avatar picture
  int32_t level = 0;
  int32_t cueStickId = 0;  // filled from SendCueStickInUse; not part of the record's encoding
  std::string backendId;
  bool operator==(const OpponentDetails&) const = default;
};

inline constexpr int32_t OPPONENT_LEVEL_MAX = 1000;

}  // namespace orv
