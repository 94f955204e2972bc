#pragma once
// The realtime service's byte layer as the game's client writes and reads it: a kind byte
// first, integers big-endian, texts as a 16-bit length and their bytes, property lists as a
// count byte and (key, type 'i'/'s'/'n', value) entries.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/platform/Realtime.h"

namespace orv::rtwire {

enum class Kind : uint8_t {
  Auth = 0x01, JoinRandom = 0x02, CreateRoom = 0x03, JoinRoom = 0x04, RejoinRoom = 0x05, LeaveRoom = 0x06,
  SetVisible = 0x07, RaiseEvent = 0x08, Rpc = 0x09, SetProperties = 0x0A, ListRooms = 0x0B, ServerTime = 0x0C,
  Ack = 0x0D, Voice = 0x0E,
  AuthOk = 0x81, Error = 0x82, Joined = 0x83, Left = 0x84, Done = 0x85, Event = 0x90, PropertiesChanged = 0x91,
  RpcCall = 0x92, PlayerEntered = 0x93, PlayerLeft = 0x94, PlayerRejoined = 0x95, MasterChanged = 0x96,
  RoomList = 0x97, Time = 0x98, Redirect = 0x99, VoiceFrame = 0x9A,
};

enum class Cache : uint8_t { None = 0, Add = 1, Remove = 2 };
enum class Admission : uint8_t { Created = 0, Joined = 1, Rejoined = 2 };

// Answer codes of the service the client maps onto the game's.
inline constexpr uint16_t CODE_PROPERTIES_CONFLICT = 32748;
inline constexpr uint16_t CODE_SEAT_LOST = 32746;

// A property change: a value, or none to remove the key.
using PropChange = std::pair<std::string, std::optional<RealtimeValue>>;

struct WireError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Out {
 public:
  explicit Out(Kind kind) { U8(static_cast<uint8_t>(kind)); }
  Out& U8(uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    return *this;
  }
  Out& U16(uint16_t v) { return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v)); }
  Out& U32(uint32_t v) { return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v)); }
  Out& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Out& Str(std::string_view s);
  Out& Props(const RealtimeProperties& p);
  Out& Changes(const std::vector<PropChange>& p);
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

class In {
 public:
  explicit In(std::string_view bytes) : b_(bytes) {}
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  std::string Str();
  std::vector<PropChange> Changes();
  void End() const;

 private:
  std::string_view b_;
  size_t at_ = 0;
};

// Remote call arguments travel as the call's opaque bytes: a count, then per argument a type
// ('b' one byte, 'i' a 32-bit integer, 'f' a float's 32 bits) and its value.
std::string EncodeRpcArgs(const std::vector<RpcArg>& args);
std::vector<RpcArg> DecodeRpcArgs(std::string_view bytes);  // throws WireError

}  // namespace orv::rtwire
