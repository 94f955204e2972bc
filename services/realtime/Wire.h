#pragma once
// The realtime protocol's byte layer: one message per WebSocket binary message, a kind byte
// first, integers big-endian, texts as a 16-bit length and UTF-8 bytes. docs/realtime-protocol.md
// lays out every message.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orv::realtime {

enum class Kind : std::uint8_t {
  // client to server
  Auth = 0x01,
  JoinRandom = 0x02,
  CreateRoom = 0x03,
  JoinRoom = 0x04,
  RejoinRoom = 0x05,
  LeaveRoom = 0x06,
  SetVisible = 0x07,
  RaiseEvent = 0x08,
  Rpc = 0x09,
  SetProperties = 0x0A,
  ListRooms = 0x0B,
  ServerTime = 0x0C,
  Ack = 0x0D,
  Voice = 0x0E,
  // server to client
  AuthOk = 0x81,
  Error = 0x82,
  Joined = 0x83,
  Left = 0x84,
  Done = 0x85,
  Event = 0x90,
  PropertiesChanged = 0x91,
  RpcCall = 0x92,
  PlayerEntered = 0x93,
  PlayerLeft = 0x94,
  PlayerRejoined = 0x95,
  MasterChanged = 0x96,
  RoomList = 0x97,
  Time = 0x98,
  Redirect = 0x99,
  VoiceFrame = 0x9A,
};

// Answer codes of refused requests. 32760 and 32758 are the codes the game acts on.
namespace codes {
constexpr std::uint16_t GameIdAlreadyExists = 32766;
constexpr std::uint16_t GameFull = 32765;
constexpr std::uint16_t GameClosed = 32764;
constexpr std::uint16_t NoMatchFound = 32760;
constexpr std::uint16_t GameDoesNotExist = 32758;
constexpr std::uint16_t NotInRoom = 32750;
constexpr std::uint16_t AlreadyInRoom = 32749;
constexpr std::uint16_t PropertiesConflict = 32748;
constexpr std::uint16_t InvalidValue = 32747;
constexpr std::uint16_t SeatLost = 32746;
}  // namespace codes

// Event cache options of RaiseEvent.
enum class Cache : std::uint8_t { None = 0, Add = 1, Remove = 2 };

// Join answers say how the seat was taken.
enum class Admission : std::uint8_t { Created = 0, Joined = 1, Rejoined = 2 };

// A property value: absent (null), a 32-bit integer or a text.
using PropValue = std::variant<std::monostate, std::int32_t, std::string>;
using Props = std::vector<std::pair<std::string, PropValue>>;

const PropValue* findProp(const Props& props, std::string_view key);
// Sets or (for a null value) removes key.
void putProp(Props& props, const std::string& key, const PropValue& value);

constexpr std::size_t kMaxKeyBytes = 64;
constexpr std::size_t kMaxTextValueBytes = 1024;
constexpr std::size_t kMaxProps = 32;
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxRpcNameBytes = 64;
// One coded voice frame (20 ms of speech at 16 kbit/s is about 40 bytes; the cap leaves room).
constexpr std::size_t kMaxVoiceFrameBytes = 512;

// A message that does not parse: the connection is closed with `what()` as the reason.
struct WireError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Writer {
 public:
  explicit Writer(Kind kind) { u8(static_cast<std::uint8_t>(kind)); }
  Writer& u8(std::uint8_t v) {
    buf_.push_back(static_cast<char>(v));
    return *this;
  }
  Writer& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v)); }
  Writer& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v >> 16)).u16(static_cast<std::uint16_t>(v)); }
  Writer& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  // A 16-bit length, then the bytes (texts are cut at 65535 bytes; callers check limits first).
  Writer& str(std::string_view s);
  Writer& props(const Props& p);
  std::string take() { return std::move(buf_); }
  const std::string& bytes() const { return buf_; }

 private:
  std::string buf_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : b_(bytes) {}
  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  // A text of at most maxBytes; `what` names the field in the error.
  std::string str(std::size_t maxBytes, const char* what);
  Props props(const char* what);
  // Every byte must have been read: trailing bytes are an error too.
  void end() const;
  std::size_t left() const { return b_.size() - at_; }

 private:
  void need(std::size_t n) const;
  std::string_view b_;
  std::size_t at_ = 0;
};

}  // namespace orv::realtime
