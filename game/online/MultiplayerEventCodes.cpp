/*
 * Looks up event codes by scanning EVENT_SPECS; a code absent from the table yields null, or
 * "Unknown" as its name.
 */
#include "game/online/MultiplayerEventCodes.h"

namespace orv {

const EventSpec* FindEventSpec(uint8_t code) {
  for (const EventSpec& spec : EVENT_SPECS)
    if (static_cast<int32_t>(spec.code) == code) return &spec;
  return nullptr;
}

bool IsTrackedCode(MultiplayerEventCodes code) {
  const auto v = static_cast<int32_t>(code);
  return v >= 1 && v <= 15;
}

std::string_view ToString(MultiplayerEventCodes code) {
  const auto v = static_cast<int32_t>(code);
  // Checked before the narrowing cast, which would turn 256 into 0.
  if (v < 0 || v > 255) return "Unknown";
  const EventSpec* spec = FindEventSpec(static_cast<uint8_t>(v));
  return spec ? spec->name : "Unknown";
}

}  // namespace orv
