#pragma once
#include "game/online/MatchCodec.h"

namespace orv {

// One tracked message, sent or received, kept for the resend handshake after a rejoin.
struct EventCache {
  MultiplayerEventCodes multiplayerEventCode = MultiplayerEventCodes::None;
  EventPayload data;
};

}  // namespace orv
