#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/Realtime.h"

namespace orv {

class LoopbackRealtimeClient;

// The real-time service in one process, for tests: any number of clients, rooms with the
// service's semantics (random and named joins, seats held for the player time-to-live with what
// was sent to them meanwhile, ordered delivery, compare-and-set properties), a server clock
// the test moves, and links the test can cut and restore. Messages reach a client when it calls
// Service(), as a network client's completions reach the main loop.
class LoopbackRealtimeHub {
 public:
  LoopbackRealtimeHub() = default;
  LoopbackRealtimeHub(const LoopbackRealtimeHub&) = delete;
  LoopbackRealtimeHub& operator=(const LoopbackRealtimeHub&) = delete;
  ~LoopbackRealtimeHub();

  // A new client of this hub; it must not outlive the hub.
  std::unique_ptr<LoopbackRealtimeClient> NewClient();

  // The server clock, milliseconds (wraps at 2^32). Moving it expires held seats and empty rooms.
  uint32_t NowMs() const { return nowMs_; }
  void SetTimeMs(uint32_t ms);
  void AdvanceMs(uint32_t ms);

  // Cuts a client's link: it learns of the disconnect at its next Service, its seat is held for
  // the time-to-live and the other seats see it leave (inactive). discardUndelivered also loses
  // what had reached the service for it but not yet the client (a server that lost its queue).
  void DropLink(LoopbackRealtimeClient& client, bool discardUndelivered = false);
  // Lets the client connect again (its next reconnect succeeds).
  void RestoreLink(LoopbackRealtimeClient& client);

  bool RoomExists(const std::string& name) const { return rooms_.count(name) != 0; }
  // Cache-removal requests the service has applied in a room (never delivered to a seat).
  int CacheRemovals(const std::string& room) const;
  size_t RoomCount() const { return rooms_.size(); }
  // A room's seat time-to-live, milliseconds; -1 when there is no such room.
  int PlayerTtlMs(const std::string& room) const {
    auto it = rooms_.find(room);
    return it == rooms_.end() ? -1 : it->second.options.playerTtlMs;
  }

 private:
  friend class LoopbackRealtimeClient;
  struct Seat {
    RoomPlayer player;
    LoopbackRealtimeClient* client = nullptr;
    uint32_t droppedAtMs = 0;
    std::deque<std::function<void(LoopbackRealtimeClient&)>> held;  // sent while the seat was away, in order
  };
  struct Room {
    std::string name;
    RoomOptions options;
    RealtimeProperties properties;
    std::vector<Seat> seats;
    int nextActor = 1;
    uint32_t emptySinceMs = 0;
    int cacheRemovals = 0;
  };

  Room* FindRoom(const std::string& name);
  Seat* FindSeat(Room& room, int actor);
  // Queues a room message for a seat: straight to its client, or held while the seat is away.
  void DeliverToSeat(Seat& seat, std::function<void(LoopbackRealtimeClient&)> message);
  void NotifySeat(Seat& seat, std::function<void(LoopbackRealtimeClient&)> notice);
  // Seats client in room: it learns it joined, the others that it entered.
  void AddSeat(Room& room, LoopbackRealtimeClient& client, bool created);
  void RemoveSeat(Room& room, int actor);
  void Expire();

  std::map<std::string, Room> rooms_;
  std::vector<LoopbackRealtimeClient*> clients_;
  uint32_t nowMs_ = 0;
  int roomCounter_ = 0;
};

class LoopbackRealtimeClient final : public IRealtimeClient {
 public:
  explicit LoopbackRealtimeClient(LoopbackRealtimeHub& hub) : hub_(hub) {}
  ~LoopbackRealtimeClient() override;

  void SetListener(IRealtimeListener* listener) override { listener_ = listener; }
  void Service() override;
  bool Connect(const RealtimeSettings& settings) override;
  void Disconnect() override;
  bool ReconnectAndRejoin() override;
  bool IsConnected() const override { return connected_; }
  bool JoinRandomRoom(const RealtimeProperties& expected) override;
  bool JoinRoom(const std::string& name) override;
  bool CreateRoom(const std::string& name, const RoomOptions& options) override;
  bool LeaveRoom() override;
  bool SetPlayerTtl(int ms) override;
  bool SetRoomVisible(bool visible) override;
  bool InRoom() const override { return connected_ && !room_.empty(); }
  std::string RoomName() const override { return room_; }
  int PlayerCount() const override;
  std::vector<RoomPlayer> Players() const override;
  int LocalActor() const override { return actor_; }
  bool IsMasterClient() const override;
  bool RaiseEvent(uint8_t code, const std::vector<uint8_t>& content) override;
  bool RemoveCachedEvents(uint8_t code) override;
  bool Rpc(const std::string& name, const std::vector<RpcArg>& args) override;
  bool SendVoice(uint16_t seq, const std::vector<uint8_t>& frame) override;
  std::optional<RealtimeValue> RoomProperty(const std::string& key) const override;
  bool SetRoomProperties(const RealtimeProperties& values, const RealtimeProperties& expected = {}) override;
  uint32_t ServerTimeMs() const override { return hub_.NowMs(); }

  bool Linked() const { return linked_; }
  // Events this client has sent that the service accepted.
  int EventsSent() const { return eventsSent_; }

 private:
  friend class LoopbackRealtimeHub;
  struct Entry {
    bool roomMessage;
    std::function<void(LoopbackRealtimeClient&)> run;
  };
  void Queue(std::function<void(IRealtimeListener&)> call, bool roomMessage = false);
  void QueueRoom(std::function<void(LoopbackRealtimeClient&)> message);

  LoopbackRealtimeHub& hub_;
  IRealtimeListener* listener_ = nullptr;
  std::deque<Entry> inbox_;
  bool linked_ = true;
  bool connected_ = false;
  std::string room_;
  int actor_ = 0;
  std::string lastRoom_;
  int lastActor_ = 0;
  RealtimeSettings settings_;
  RealtimeProperties view_;
  int eventsSent_ = 0;
};

}  // namespace orv
