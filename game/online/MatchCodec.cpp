/*
 * Turns match event payloads into bytes and back, most significant byte first.
 * EncodeEventContent() writes a type byte, and for the structured records a two-byte length and
 * the body that the matching Serialize function builds. DecodeEventContent() looks the event code
 * up, checks type and length against what that event carries, then hands the body to the record's
 * decoder. The decoders check sizes before reading and values before returning, so a caller gets a
 * full record or nothing. A record's writer and reader must change together, since fields carry no
 * names or tags.
 */
#include "game/online/MatchCodec.h"

#include <bit>
#include <cmath>

#include "game/platform/Log.h"

namespace orv {
namespace {

// High byte first, as Reader::U16() expects: 258 goes out as 01 02.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void PutI32(std::vector<uint8_t>& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  // Works on the unsigned copy so the shifts bring in zeros; -2 goes out as FF FF FF FE.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
// The float's bits travel unchanged as a 32-bit integer, so NaN and infinity can arrive too and
// the decoders have to check for them.
void PutF32(std::vector<uint8_t>& out, float f) { PutI32(out, std::bit_cast<int32_t>(f)); }
void PutVec(std::vector<uint8_t>& out, const Vector3& v) {
  PutF32(out, v.x);
  PutF32(out, v.y);
  PutF32(out, v.z);
}

// Reads big-endian values from a span; the caller has checked the length first, so a read past
// the end is a fault of this file, answered with zeros rather than a read out of bounds.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}
  size_t Remaining() const { return data_.size() - pos_; }
  uint16_t U16() {
    // The comma expression moves pos_ to the end and returns 0, so later number reads find nothing
    // left and also give 0.
    if (Remaining() < 2) return pos_ = data_.size(), 0;
    const auto v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() {
    if (Remaining() < 4) return pos_ = data_.size(), 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | data_[pos_ + static_cast<size_t>(i)];
    pos_ += 4;
    return static_cast<int32_t>(v);
  }
  float F32() { return std::bit_cast<float>(I32()); }
  Vector3 Vec() {
    // Separate declarators are evaluated left to right, which keeps the reads in wire order.
    const float x = F32(), y = F32(), z = F32();
    return {x, y, z};
  }
  std::string Text(size_t n) {
    if (Remaining() < n) n = Remaining();
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// T only picks the type of the empty optional that comes back; the reason goes to the log and,
// when why is not null, to the caller.
template <typename T>
std::optional<T> Reject(const char* record, const std::string& reason, std::string* why) {
  Log().Error(std::string(record) + " payload rejected: " + reason);
  if (why) *why = reason;
  return std::nullopt;
}

bool Within(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
bool Within(const Vector3& v, float limit) { return Within(v.x, limit) && Within(v.y, limit) && Within(v.z, limit); }
bool BallOnWire(int32_t id) { return id >= 0 && id <= WIRE_BALL_ID_MAX; }

// Valid UTF-8 without overlong forms, surrogates or code points past U+10FFFF.
bool IsUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    // n counts the bytes that follow the lead byte and cp collects the code point: C3 A9 gives n =
    // 1, starts with 3 and ends at 3 * 64 + 0x29 = 0xE9.
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1Fu; }
    else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0Fu; }
    else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07u; }
    else return false;
    if (i + n >= s.size()) return false;  // the sequence runs past the end
    for (size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<uint8_t>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    static constexpr uint32_t MIN_FOR_LENGTH[4] = {0, 0x80, 0x800, 0x10000};
    // The minimum for each length catches overlong forms: C0 80 decodes to 0, below the 0x80 that
    // a two-byte form must reach.
    if (cp < MIN_FOR_LENGTH[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

// Appends to out and returns only the bytes this record added. The six counts come first and the
// lists follow in the same order, which lets the decoder work out the full size before reading any
// list.
uint16_t SerializeGameState(std::vector<uint8_t>& out, const GameState& state) {
  const size_t start = out.size();
  const size_t n = state.ballIds.size();
  for (size_t count : {n, state.pocketedBalls.size(), state.movedBalls.size(), state.railHitBalls.size(),
                       state.ballContactPair.size(), state.breakData.ballIds.size()})
    PutI32(out, static_cast<int32_t>(count));
  for (size_t i = 0; i < n; ++i) {
    PutI32(out, state.ballIds[i]);
    // Each counted ball must take its 32 bytes, so a missing position or rotation is filled with a
    // default value; skipping it would break the size the counts announce.
    PutVec(out, i < state.ballPositions.size() ? state.ballPositions[i] : Vector3{});
    const Quaternion q = i < state.ballRotation.size() ? state.ballRotation[i] : Quaternion{};
    PutF32(out, q.x);
    PutF32(out, q.y);
    PutF32(out, q.z);
    PutF32(out, q.w);
  }
  for (const auto* list : {&state.pocketedBalls, &state.movedBalls, &state.railHitBalls})
    for (BallId id : *list) PutI32(out, ToInt(id));
  for (const BallContactPair& p : state.ballContactPair) {
    PutI32(out, ToInt(p.ballId1));
    PutI32(out, ToInt(p.ballId2));
  }
  for (BallId id : state.breakData.ballIds) PutI32(out, ToInt(id));
  PutI32(out, state.ballAssignedInThisTurn ? 1 : 0);
  return static_cast<uint16_t>(out.size() - start);
}

// Returns the snapshot only if every check passes; on failure the partly filled s is dropped and
// why, if given, holds the reason.
std::optional<GameState> DeSerailizeGameState(std::span<const uint8_t> data, std::string* why) {
  constexpr const char* kRecord = "Table snapshot ('M')";
  // Six counts and the closing flag, 4 bytes each, make the smallest record: 7 * 4 = 28.
  if (data.size() < 28) return Reject<GameState>(kRecord, "shorter than its 28-byte frame", why);
  Reader in(data);
  int32_t counts[6];
  static constexpr const char* NAMES[6] = {"ball", "pocketed", "moved", "rail hit", "contact pair", "break"};
  for (int i = 0; i < 6; ++i) {
    counts[i] = in.I32();
    if (counts[i] < 0) return Reject<GameState>(kRecord, std::string(NAMES[i]) + " count is negative", why);
  }
  const auto [n, p, m, r, c, b] = counts;
  if (n > WIRE_BALL_ID_MAX + 1) return Reject<GameState>(kRecord, "more balls than ball ids", why);
  // A ball takes 4 + 12 + 16 = 32 bytes, a listed id 4 and a contact pair 8, so two balls and one
  // pair give 28 + 64 + 8 = 100. The sum is 64-bit because counts near the int32 limit would
  // overflow 32 bits. The exact match bounds the loops below by bytes that have arrived.
  const int64_t announced = 28 + 32 * int64_t{n} + 4 * (int64_t{p} + m + r + b) + 8 * int64_t{c};
  if (announced != static_cast<int64_t>(data.size()))
    return Reject<GameState>(kRecord,
                             "counts announce " + std::to_string(announced) + " bytes, payload holds " +
                                 std::to_string(data.size()),
                             why);
  GameState s;
  std::vector<bool> seen(WIRE_BALL_ID_MAX + 1, false);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = in.I32();
    const Vector3 pos = in.Vec();
    Quaternion q;
    q.x = in.F32();
    q.y = in.F32();
    q.z = in.F32();
    q.w = in.F32();
    // This check has to come first, as id is the index into seen on the next line.
    if (!BallOnWire(id)) return Reject<GameState>(kRecord, "ball id " + std::to_string(id) + " out of range", why);
    if (seen[static_cast<size_t>(id)]) return Reject<GameState>(kRecord, "ball " + std::to_string(id) + " listed twice", why);
    seen[static_cast<size_t>(id)] = true;
    if (!Within(pos, WIRE_POSITION_LIMIT))
      return Reject<GameState>(kRecord, "ball " + std::to_string(id) + " position off the table or not finite", why);
    if (!Within(q.x, WIRE_ROTATION_LIMIT) || !Within(q.y, WIRE_ROTATION_LIMIT) || !Within(q.z, WIRE_ROTATION_LIMIT) ||
        !Within(q.w, WIRE_ROTATION_LIMIT))
      return Reject<GameState>(kRecord, "ball " + std::to_string(id) + " rotation not a unit quaternion", why);
    s.ballIds.push_back(id);
    s.ballPositions.push_back(pos);
    s.ballRotation.push_back(q);
  }
  // Appends count ids to list; Reject() is called for its log line and reason, and the false tells
  // the caller to give up.
  auto readIds = [&](int32_t count, std::vector<BallId>& list, const char* what) -> bool {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t id = in.I32();
      if (!BallOnWire(id)) {
        Reject<GameState>(kRecord, std::string(what) + " ball id " + std::to_string(id) + " out of range", why);
        return false;
      }
      list.push_back(ToBallId(id));
    }
    return true;
  };
  if (!readIds(p, s.pocketedBalls, "pocketed") || !readIds(m, s.movedBalls, "moved") ||
      !readIds(r, s.railHitBalls, "rail hit"))
    return std::nullopt;
  for (int32_t i = 0; i < c; ++i) {
    const int32_t a = in.I32(), z = in.I32();
    if (!BallOnWire(a) || !BallOnWire(z)) return Reject<GameState>(kRecord, "contact pair ball id out of range", why);
    s.ballContactPair.push_back({ToBallId(a), ToBallId(z)});
  }
  if (!readIds(b, s.breakData.ballIds, "break")) return std::nullopt;
  s.ballAssignedInThisTurn = in.I32() != 0;
  return s;
}

// Three lengths, login type and level come before the texts, so the fixed part is 3 * 2 + 4 + 4 =
// 14 bytes and the decoder can check the total before it cuts the texts apart.
uint16_t SerializeOpponentData(std::vector<uint8_t>& out, const OpponentDetails& details) {
  const size_t start = out.size();
  for (const std::string* s : {&details.name, &details.photoId, &details.backendId})
    PutU16(out, static_cast<uint16_t>(s->size()));
  PutI32(out, static_cast<int32_t>(details.loginType));
  PutI32(out, details.level);
  for (const std::string* s : {&details.name, &details.photoId, &details.backendId}) out.insert(out.end(), s->begin(), s->end());
  return static_cast<uint16_t>(out.size() - start);
}

std::optional<OpponentDetails> DeserializeOpponentData(std::span<const uint8_t> data, std::string* why) {
  constexpr const char* kRecord = "Opponent details ('N')";
  if (data.size() < 14) return Reject<OpponentDetails>(kRecord, "shorter than its 14-byte frame", why);
  Reader in(data);
  const int16_t l1 = in.I16(), l2 = in.I16(), l3 = in.I16();
  // The lengths are read as signed, so 80 00 arrives as -32768 and is refused here, before the
  // casts below could turn it into a huge size.
  if (l1 < 0 || l2 < 0 || l3 < 0) return Reject<OpponentDetails>(kRecord, "a text length is negative", why);
  const size_t announced = 14 + static_cast<size_t>(l1) + static_cast<size_t>(l2) + static_cast<size_t>(l3);
  if (announced != data.size())
    return Reject<OpponentDetails>(kRecord,
                                   "lengths announce " + std::to_string(announced) + " bytes, payload holds " +
                                       std::to_string(data.size()),
                                   why);
  OpponentDetails d;
  const int32_t login = in.I32();
  // Checked before the cast, so only 0, 1 and 2 become a LoginType.
  if (login < 0 || login > 2) return Reject<OpponentDetails>(kRecord, "login type " + std::to_string(login) + " unknown", why);
  d.loginType = static_cast<LoginType>(login);
  d.level = in.I32();
  if (d.level < 0 || d.level > OPPONENT_LEVEL_MAX)
    return Reject<OpponentDetails>(kRecord, "level " + std::to_string(d.level) + " out of range", why);
  d.name = in.Text(static_cast<size_t>(l1));
  d.photoId = in.Text(static_cast<size_t>(l2));
  d.backendId = in.Text(static_cast<size_t>(l3));
  if (!IsUtf8(d.name) || !IsUtf8(d.photoId) || !IsUtf8(d.backendId))
    return Reject<OpponentDetails>(kRecord, "a text is not UTF-8", why);
  return d;
}

// Ten floats in fixed order, 10 * 4 = 40 bytes, with no counts or lengths; CUE_HIT_INFO_SIZE has
// to change with the fields.
uint16_t SerializeCueHitInfo(std::vector<uint8_t>& out, const CueHitInfo& info) {
  PutVec(out, info.velocity);
  PutVec(out, info.cueBallPosition);
  PutF32(out, info.spin.x);
  PutF32(out, info.spin.y);
  PutF32(out, info.maxPull);
  PutF32(out, info.maxSpin);
  return static_cast<uint16_t>(CUE_HIT_INFO_SIZE);
}

std::optional<CueHitInfo> DeSerializeCueHitInfo(std::span<const uint8_t> data, std::string* why) {
  constexpr const char* kRecord = "Stroke record ('b')";
  if (data.size() != CUE_HIT_INFO_SIZE)
    return Reject<CueHitInfo>(kRecord, "is " + std::to_string(data.size()) + " bytes, not 40", why);
  Reader in(data);
  CueHitInfo info;
  info.velocity = in.Vec();
  info.cueBallPosition = in.Vec();
  info.spin.x = in.F32();
  info.spin.y = in.F32();
  info.maxPull = in.F32();
  info.maxSpin = in.F32();
  for (float v : {info.velocity.x, info.velocity.y, info.velocity.z, info.cueBallPosition.x, info.cueBallPosition.y,
                  info.cueBallPosition.z, info.spin.x, info.spin.y, info.maxPull, info.maxSpin})
    if (!Within(v, WIRE_STROKE_LIMIT)) return Reject<CueHitInfo>(kRecord, "a value is not finite or out of range", why);
  return info;
}

// Gives an int32 as 5 bytes (type and value) and a record as type, length and body; an empty
// payload gives no bytes.
std::vector<uint8_t> EncodeEventContent(const EventPayload& payload) {
  std::vector<uint8_t> out;
  auto custom = [&out](uint8_t type, auto serialize) {
    // The body is built apart because its length has to go in front of it; the limit is checked
    // before the size is narrowed to 16 bits, and a body over it leaves the result empty.
    std::vector<uint8_t> body;
    serialize(body);
    if (body.size() > WIRE_PAYLOAD_MAX) {
      Log().Error("Match event payload too long to send");
      return;
    }
    out.push_back(type);
    PutU16(out, static_cast<uint16_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  };
  if (const auto* i = std::get_if<int32_t>(&payload)) {
    out.push_back(TYPE_INT32);
    PutI32(out, *i);
  } else if (const auto* s = std::get_if<GameState>(&payload)) {
    custom(TYPE_GAME_STATE, [s](std::vector<uint8_t>& b) { SerializeGameState(b, *s); });
  } else if (const auto* d = std::get_if<OpponentDetails>(&payload)) {
    custom(TYPE_OPPONENT_DETAILS, [d](std::vector<uint8_t>& b) { SerializeOpponentData(b, *d); });
  } else if (const auto* h = std::get_if<CueHitInfo>(&payload)) {
    custom(TYPE_CUE_HIT_INFO, [h](std::vector<uint8_t>& b) { SerializeCueHitInfo(b, *h); });
  }
  return out;
}

std::optional<EventPayload> DecodeEventContent(uint8_t code, std::span<const uint8_t> content, std::string* why) {
  const EventSpec* spec = FindEventSpec(code);
  auto reject = [&](const std::string& reason) -> std::optional<EventPayload> {
    Log().Error("Match event " + std::to_string(code) + " rejected: " + reason);
    if (why) *why = reason;
    return std::nullopt;
  };
  if (!spec) return reject("code outside the protocol");
  if (!spec->sent) return reject(std::string(spec->name) + " is never sent");
  if (spec->payload == PayloadKind::None) {
    if (!content.empty()) return reject(std::string(spec->name) + " carries no payload");
    return EventPayload{};
  }
  if (content.empty()) return reject(std::string(spec->name) + " needs a payload");
  const uint8_t type = content[0];
  if (spec->payload == PayloadKind::Int32) {
    if (type != TYPE_INT32 || content.size() != 5) return reject(std::string(spec->name) + " needs one int32");
    const int32_t v = static_cast<int32_t>((uint32_t{content[1]} << 24) | (uint32_t{content[2]} << 16) |
                                           (uint32_t{content[3]} << 8) | uint32_t{content[4]});
    // min and max come from the event's own spec, and both ends are accepted.
    if (v < spec->min || v > spec->max)
      return reject(std::string(spec->name) + " value " + std::to_string(v) + " outside " + std::to_string(spec->min) +
                    ".." + std::to_string(spec->max));
    return EventPayload{v};
  }
  // Indexed by PayloadKind, so the entries must keep the order of that enum; None and Int32 have
  // returned already.
  static constexpr uint8_t TYPE_OF[] = {0, TYPE_INT32, TYPE_GAME_STATE, TYPE_OPPONENT_DETAILS, TYPE_CUE_HIT_INFO};
  if (type != TYPE_OF[static_cast<size_t>(spec->payload)])
    return reject(std::string(spec->name) + " carries payload type " + std::to_string(type));
  if (content.size() < 3) return reject("custom payload without its length");
  // 02 1C means 2 * 256 + 28 = 540 bytes; it must equal what follows the three header bytes, so
  // neither cut nor extra data passes.
  const size_t length = (size_t{content[1]} << 8) | content[2];
  if (length != content.size() - 3)
    return reject("custom payload announces " + std::to_string(length) + " bytes, holds " +
                  std::to_string(content.size() - 3));
  const auto body = content.subspan(3);
  std::string reason;
  std::optional<EventPayload> out;
  // Record decoders log their own refusal, so a failure here only passes reason on to why; out
  // stays empty.
  switch (spec->payload) {
    case PayloadKind::GameState:
      if (auto s = DeSerailizeGameState(body, &reason)) out = std::move(*s);
      break;
    case PayloadKind::OpponentDetails:
      if (auto d = DeserializeOpponentData(body, &reason)) out = std::move(*d);
      break;
    case PayloadKind::CueHitInfo:
      if (auto h = DeSerializeCueHitInfo(body, &reason)) out = *h;
      break;
    default:
      break;
  }
  if (!out && why) *why = reason;
  return out;
}

}  // namespace orv
