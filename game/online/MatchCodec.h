#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "game/online/MultiplayerEventCodes.h"
#include "game/online/OpponentDetails.h"
#include "game/shot/CueHitInfo.h"
#include "game/table/ShotRecord.h"

namespace orv {

// The byte forms of the three custom payload types, big-endian throughout: int16 and int32 are
// two's complement, most significant byte first; a float is IEEE-754 single precision in
// big-endian byte order.
//
// 'M' GameState: six int32 counts n, p, m, r, c, b; n ball entries of 32 bytes (id int32,
// position x y z, rotation x y z w); p, m, r ids (pocketed, moved, rail hit); c contact pairs
// (two int32); b break ids; the int32 flag ballAssignedInThisTurn (non-zero is true).
// Length 28 + 32n + 4(p + m + r + b) + 8c.
// 'N' OpponentDetails: int16 L1 L2 L3 (UTF-8 byte lengths of name, photoId, backendId), int32
// loginType, int32 level, then the three strings without terminators. Length 14 + L1 + L2 + L3.
// 'b' CueHitInfo: ten floats: velocity x y z, cueBallPosition x y z, spin x y, maxPull, maxSpin.
//
// An encoder appends the record's bytes to out and returns how many it wrote. A decoder takes
// exactly the payload's bytes; it checks every count, length and value against the limits below
// and rejects a payload that announces more or fewer bytes than it holds, holds a negative count,
// or a value out of range: it writes a log line, fills *why when given, and returns nothing.

// Limits a decoded record must keep, beyond its byte layout.
inline constexpr int32_t WIRE_BALL_ID_MAX = 48;       // BallId::Ball48; None is never on the wire
inline constexpr float WIRE_POSITION_LIMIT = 2.0f;     // metres from the table's centre, any axis
inline constexpr float WIRE_ROTATION_LIMIT = 1.01f;    // a unit quaternion's components, with slack
inline constexpr float WIRE_STROKE_LIMIT = 100.0f;     // any stroke record value; the cue catalogue checks more
inline constexpr size_t WIRE_PAYLOAD_MAX = 65535;       // the 16-bit length of a custom payload
inline constexpr size_t CUE_HIT_INFO_SIZE = 40;

uint16_t SerializeGameState(std::vector<uint8_t>& out, const GameState& state);
uint16_t SerializeOpponentData(std::vector<uint8_t>& out, const OpponentDetails& details);
uint16_t SerializeCueHitInfo(std::vector<uint8_t>& out, const CueHitInfo& info);

std::optional<GameState> DeSerailizeGameState(std::span<const uint8_t> data, std::string* why = nullptr);
std::optional<OpponentDetails> DeserializeOpponentData(std::span<const uint8_t> data, std::string* why = nullptr);
std::optional<CueHitInfo> DeSerializeCueHitInfo(std::span<const uint8_t> data, std::string* why = nullptr);

// What one event carries: nothing, a plain integer or one of the three records.
using EventPayload = std::variant<std::monostate, int32_t, GameState, OpponentDetails, CueHitInfo>;

// The content of an event as it travels in the room: empty for no payload; TYPE_INT32 and a
// big-endian int32 for an integer; a custom type as its type code, a big-endian uint16 length
// and the record's bytes. Empty when a record does not fit the 16-bit length.
std::vector<uint8_t> EncodeEventContent(const EventPayload& payload);
// The payload of an event with this code, checked against the protocol's table: the kind the
// code carries, the integer's range, the record's own checks. Rejected (nothing, a log line,
// *why filled): a code outside the protocol or never sent, content of another kind, a length
// that disagrees with the bytes.
std::optional<EventPayload> DecodeEventContent(uint8_t code, std::span<const uint8_t> content,
                                               std::string* why = nullptr);

}  // namespace orv
