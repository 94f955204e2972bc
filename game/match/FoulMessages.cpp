/*
 * Builds the banner around a "Player N" tag and swaps the tag for the display name as the last
 * step. For PlayerTwo shown as "Ace", "Player 2 pocketed cue ball" becomes "Ace pocketed cue
 * ball". Messages that name no player return early, past the replacement.
 */
#include "game/match/FoulMessages.h"

#include <cctype>

namespace orv {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: std::tolower is undefined for negative char values, which bytes above 127
  // can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Replaces every occurrence of `from` in one pass; a name that itself contains `from` is not rescanned.
std::string ReplaceAll(const std::string& text, const std::string& from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, pos)) {
    out.append(text, pos, hit - pos);
    out.append(to);
    // Resumes behind the match in the source text. `from` must not be empty, or pos would stand
    // still and the loop never end.
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

}  // namespace

std::string FoulMessage(FoulTypes foul, Players player, BallType ballType, std::string_view displayName) {
  const std::string tag = "Player " + std::to_string(static_cast<int>(player) + 1);
  std::string text;
  switch (foul) {
    case FoulTypes::Pocketed8Ball: text = tag + " hit the wrong ball"; break;
    case FoulTypes::PocketedCueBall: text = tag + " pocketed cue ball"; break;
    case FoulTypes::TouchedWrongBallFirst:
      text = tag + " failed to hit a " + Lower(ToString(ballType)) + " ball first";
      break;
    case FoulTypes::Break: text = tag + " made an illegal break"; break;
    case FoulTypes::NoCueBallContact: return "Cue ball did not strike another ball";
    case FoulTypes::NoBallHitRailFirstContact: return "No ball hit the rail after first contact";
    case FoulTypes::EightBallHit: text = tag + " failed to hit a solid or a stripe ball first"; break;
    default: return {};
  }
  return ReplaceAll(text, tag, displayName);
}

}  // namespace orv
