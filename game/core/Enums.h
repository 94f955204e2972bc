#pragma once
#include <cstdint>
#include <string_view>

// Shared vocabulary of the table, the referee and the wire. All values travel as 32-bit integers.
namespace orv {

enum class BallId : int32_t {
  CueBall = 0,
  Ball1, Ball2, Ball3, Ball4, Ball5, Ball6, Ball7, Ball8, Ball9, Ball10, Ball11, Ball12,
  Ball13, Ball14, Ball15, Ball16, Ball17, Ball18, Ball19, Ball20, Ball21, Ball22, Ball23,
  Ball24, Ball25, Ball26, Ball27, Ball28, Ball29, Ball30, Ball31, Ball32, Ball33, Ball34,
  Ball35, Ball36, Ball37, Ball38, Ball39, Ball40, Ball41, Ball42, Ball43, Ball44, Ball45,
  Ball46, Ball47, Ball48,
  None = 49,
};

enum class PocketId : int32_t { None = 0, One = 1, Two = 2, Three = 3, Four = 4, Five = 5, Six = 6 };
enum class BallType : int32_t { None = 0, Solid = 1, Stripe = 2 };
enum class Players : int32_t { PlayerOne = 0, PlayerTwo = 1, None = 2 };
enum class Winner : int32_t { None = 0, PlayerOne = 1, PlayerTwo = 2 };

// Number of balls on an eight-ball table: the cue ball and Ball1..Ball15.
inline constexpr int BALL_COUNT = 16;

constexpr int ToInt(BallId id) { return static_cast<int>(id); }
constexpr BallId ToBallId(int i) { return static_cast<BallId>(i); }

// Enumeration names as the system spells them ("PocketId" values "One".."Six", etc).
std::string_view ToString(PocketId p);
std::string_view ToString(BallType t);
std::string_view ToString(Players p);
std::string_view ToString(Winner w);
// Parses a name written by ToString; returns false for an unknown name.
bool Parse(std::string_view text, PocketId& out);
bool Parse(std::string_view text, BallType& out);
bool Parse(std::string_view text, Players& out);

}  // namespace orv

namespace orv {
// Modes of play of the match controller.
enum class GameModes : int32_t { None = 0, Practice = 1, PassAndPlay = 2, PlayOnline = 3 };
}  // namespace orv
