#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orv {

// The hosted real-time service of online matches: a connection, a lobby of visible rooms with
// published properties, two-seat rooms joined at random or by name, events with one-byte codes
// delivered reliably and in order to the other seats, remote calls by name, room properties
// with change notices (compare-and-set available), and one server clock.
//
// Threading: every call is made on the game's main loop, and every listener callback is made
// from Service(), which the loop calls once per frame: a network client's background thread
// only moves bytes. A request's answer is never delivered from inside the request.
//
// Ordering: events, remote calls and property changes made by one seat reach the other seats
// in the order they were made. A seat that drops keeps its place for the room's player
// time-to-live; what was sent to it meanwhile is kept and delivered in order after it rejoins,
// exactly once. What a seat sends while it has no connection is lost (the game's own resend
// handshake repairs that).

// The service's error codes that the game tells apart.
inline constexpr int REALTIME_NO_RANDOM_MATCH = 32760;  // a random join found no open room
inline constexpr int REALTIME_ROOM_NOT_FOUND = 32758;   // a join by name: no such room
inline constexpr int REALTIME_ROOM_FULL = 32765;
inline constexpr int REALTIME_ROOM_EXISTS = 32766;      // a create by name: the name is taken
inline constexpr int REALTIME_NOT_CONNECTED = -1;       // the request was made without a connection
inline constexpr size_t MAX_VOICE_FRAME_BYTES = 512;     // one coded voice frame

using RealtimeValue = std::variant<int32_t, std::string>;
using RealtimeProperties = std::map<std::string, RealtimeValue>;
// An argument of a remote call.
using RpcArg = std::variant<bool, int32_t, float>;

struct RoomOptions {
  int maxPlayers = 2;
  bool isVisible = true;             // listed in the lobby and open to random joins
  int playerTtlMs = 60000;           // a dropped seat is kept this long for a rejoin
  int emptyRoomTtlMs = 2000;         // an empty room is kept this long
  RealtimeProperties customProperties;
  std::vector<std::string> propertiesListedInLobby;  // matched by random joins
};

struct RealtimeSettings {
  std::string address;     // the service's address (the WebSocket client's URL)
  std::string appVersion;  // rooms of other versions never meet
  std::string ticket;      // the backend's session ticket
  std::string playerId;    // the player's backend id, this seat's user id in rooms
};

// A seat of a room: the service's actor number, the player's user id, whether it is connected.
struct RoomPlayer {
  int actor = 0;
  std::string userId;
  bool inactive = false;  // dropped, seat held for the time-to-live
};

class IRealtimeListener {
 public:
  virtual ~IRealtimeListener() = default;
  virtual void OnConnectedToMaster() {}
  // The connection ended: a requested disconnect, a lost link, or a failed (re)connect.
  virtual void OnDisconnected(const std::string& cause) { (void)cause; }
  virtual void OnJoinRandomFailed(int code, const std::string& message) { (void)code, (void)message; }
  virtual void OnJoinRoomFailed(int code, const std::string& message) { (void)code, (void)message; }
  virtual void OnCreateRoomFailed(int code, const std::string& message) { (void)code, (void)message; }
  virtual void OnCreatedRoom() {}
  // This device is in the room (after a create, a join, or a rejoin).
  virtual void OnJoinedRoom() {}
  virtual void OnLeftRoom() {}
  // A new player took a seat.
  virtual void OnPlayerEntered(const RoomPlayer& player) { (void)player; }
  // A player's seat dropped (inactive: still held for the time-to-live) or was given up.
  virtual void OnPlayerLeft(const RoomPlayer& player) { (void)player; }
  // A dropped player is back in its seat.
  virtual void OnPlayerRejoined(const RoomPlayer& player) { (void)player; }
  virtual void OnEvent(uint8_t code, const std::vector<uint8_t>& content, int senderActor) {
    (void)code, (void)content, (void)senderActor;
  }
  virtual void OnRpc(const std::string& name, const std::vector<RpcArg>& args, int senderActor) {
    (void)name, (void)args, (void)senderActor;
  }
  // Room properties changed (by any seat, this one included); changed holds the new values.
  virtual void OnRoomPropertiesChanged(const RealtimeProperties& changed) { (void)changed; }
  // A compare-and-set write was refused: a value had changed since it was read.
  virtual void OnRoomPropertiesRefused(const RealtimeProperties& attempted) { (void)attempted; }
  // A coded voice frame from another seat; seq counts that sender's frames (wrapping at 65536).
  virtual void OnVoice(int senderActor, uint16_t seq, const std::vector<uint8_t>& frame) {
    (void)senderActor, (void)seq, (void)frame;
  }
};

class IRealtimeClient {
 public:
  virtual ~IRealtimeClient() = default;
  virtual void SetListener(IRealtimeListener* listener) = 0;
  // Delivers on the calling (main) thread every completion and message that has arrived.
  virtual void Service() = 0;

  // Starts connecting; OnConnectedToMaster or OnDisconnected follows. False when it cannot start.
  virtual bool Connect(const RealtimeSettings& settings) = 0;
  // The requested disconnect: leaves any room (its seat given up) and ends the connection.
  virtual void Disconnect() = 0;
  // After a lost link: connect again and take the seat of the last room back; OnJoinedRoom or
  // OnDisconnected follows. False, at once, when there is nothing to go back to.
  virtual bool ReconnectAndRejoin() = 0;
  virtual bool IsConnected() const = 0;

  // Random join among visible rooms with a free seat whose lobby properties equal expected.
  virtual bool JoinRandomRoom(const RealtimeProperties& expected) = 0;
  virtual bool JoinRoom(const std::string& name) = 0;
  // Creates and joins a room; an empty name lets the service choose one.
  virtual bool CreateRoom(const std::string& name, const RoomOptions& options) = 0;
  // Leaves the room (the seat is given up); the connection stays.
  virtual bool LeaveRoom() = 0;
  // Changes the room's player time-to-live (how long a dropped seat is held).
  virtual bool SetPlayerTtl(int ms) = 0;
  // Takes the room out of (or back into) the lobby and random joins.
  virtual bool SetRoomVisible(bool visible) = 0;

  virtual bool InRoom() const = 0;
  virtual std::string RoomName() const = 0;
  // Seats held in the room, dropped ones included.
  virtual int PlayerCount() const = 0;
  virtual std::vector<RoomPlayer> Players() const = 0;
  virtual int LocalActor() const = 0;
  // The room's master client: its oldest active seat.
  virtual bool IsMasterClient() const = 0;

  // Sends an event to the other seats, reliably and in order. False without a room or connection.
  virtual bool RaiseEvent(uint8_t code, const std::vector<uint8_t>& content) = 0;
  // Asks the service to drop cached events of code; it is never delivered to anyone.
  virtual bool RemoveCachedEvents(uint8_t code) = 0;
  // Calls name on the other seats' controllers; not kept for seats that are away.
  virtual bool Rpc(const std::string& name, const std::vector<RpcArg>& args) = 0;

  // Sends one coded voice frame (at most MAX_VOICE_FRAME_BYTES) to the other seat if it is there;
  // never kept, never replayed. False without a room, or where the service carries no voice.
  virtual bool SendVoice(uint16_t seq, const std::vector<uint8_t>& frame) { (void)seq, (void)frame; return false; }

  // This device's view of the room's properties.
  virtual std::optional<RealtimeValue> RoomProperty(const std::string& key) const = 0;
  // Writes properties. Without expected, this device's view changes at once and the others'
  // when the change reaches them. With expected, the service applies the write only if every
  // expected key still holds its value, and every seat learns the outcome from the service.
  virtual bool SetRoomProperties(const RealtimeProperties& values, const RealtimeProperties& expected = {}) = 0;

  // The service's clock in milliseconds, one clock for every node; a 32-bit value that wraps.
  virtual uint32_t ServerTimeMs() const = 0;
};

}  // namespace orv
