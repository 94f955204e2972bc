/*
 * Converts enum values to their names and back through one table per enum, in which a name's index
 * is the enum's number. ToString falls back to "?", a text that Parse rejects, and Winner has no
 * Parse.
 */
#include "game/core/Enums.h"

#include <array>

namespace orv {
namespace {
constexpr std::array<std::string_view, 7> POCKET_NAMES{"None", "One", "Two", "Three", "Four", "Five", "Six"};
constexpr std::array<std::string_view, 3> TYPE_NAMES{"None", "Solid", "Stripe"};
constexpr std::array<std::string_view, 3> PLAYER_NAMES{"PlayerOne", "PlayerTwo", "None"};
// The order must follow the enum's numbers: None comes first here but last in PLAYER_NAMES, so
// PlayerOne is 1 as Winner and 0 as Players.
constexpr std::array<std::string_view, 3> WINNER_NAMES{"None", "PlayerOne", "PlayerTwo"};

// Matches the whole text, case included; out keeps its value when no name matches.
template <typename E, size_t N>
bool ParseNamed(std::string_view text, const std::array<std::string_view, N>& names, E& out) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == text) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}
template <size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int i) {
  return (i >= 0 && static_cast<size_t>(i) < N) ? names[static_cast<size_t>(i)] : std::string_view{"?"};
}
}  // namespace

std::string_view ToString(PocketId p) { return NameAt(POCKET_NAMES, static_cast<int>(p)); }
std::string_view ToString(BallType t) { return NameAt(TYPE_NAMES, static_cast<int>(t)); }
std::string_view ToString(Players p) { return NameAt(PLAYER_NAMES, static_cast<int>(p)); }
std::string_view ToString(Winner w) { return NameAt(WINNER_NAMES, static_cast<int>(w)); }
bool Parse(std::string_view text, PocketId& out) { return ParseNamed(text, POCKET_NAMES, out); }
bool Parse(std::string_view text, BallType& out) { return ParseNamed(text, TYPE_NAMES, out); }
bool Parse(std::string_view text, Players& out) { return ParseNamed(text, PLAYER_NAMES, out); }

}  // namespace orv
