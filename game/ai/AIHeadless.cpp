/*
 * Writes floats and shot candidates as JSON and reads a ball group back from it.
 */
#include "game/ai/AIHeadless.h"

#include <charconv>
#include <stdexcept>

#include "game/core/Rounding.h"

namespace orv {

nlohmann::json JsonFloat(float value) {
  // Widening the float directly would keep its binary error; parsing its shortest text gives the
  // nearest double.
  const std::string text = ShortestFloat(value);
  double d = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

nlohmann::json CandidateJson(const AIMapCorner& map) {
  const Vector3& g = map.ballIncidentAt;
  return {{"ballId", ToInt(map.ballId)}, {"cornerNo", map.cornerNo}, {"ghost", {JsonFloat(g.x), JsonFloat(g.y), JsonFloat(g.z)}}};
}

BallType ParseBallType(const nlohmann::json& value, const std::string& what) {
  BallType type = BallType::None;
  // The string test comes first because get would otherwise throw the JSON library's own type
  // error.
  if (!value.is_string() || !Parse(value.get<std::string>(), type)) {
    throw std::invalid_argument(what + " must be \"None\", \"Solid\" or \"Stripe\"");
  }
  return type;
}

}  // namespace orv
