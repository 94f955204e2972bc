#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/platform/Realtime.h"
#include "host/net/RealtimeWire.h"
#include "host/net/WebSocketLink.h"

namespace orv {

// The game's realtime client over orvanel-server's WebSocket protocol. The link's thread only
// moves bytes; Service() decodes what arrived and calls the listener, so every callback runs on
// the main loop. Numbered room messages are acknowledged as they are handled, and a rejoin
// names the last one handled, so the service replays exactly what was missed.
class WsRealtimeClient final : public IRealtimeClient {
 public:
  WsRealtimeClient() = default;
  ~WsRealtimeClient() override = default;

  void SetListener(IRealtimeListener* listener) override { listener_ = listener; }
  void Service() override;
  bool Connect(const RealtimeSettings& settings) override;
  void Disconnect() override;
  bool ReconnectAndRejoin() override;
  bool IsConnected() const override { return state_ == State::Ready; }
  bool JoinRandomRoom(const RealtimeProperties& expected) override;
  bool JoinRoom(const std::string& name) override;
  bool CreateRoom(const std::string& name, const RoomOptions& options) override;
  bool LeaveRoom() override;
  bool SetPlayerTtl(int ms) override;
  bool SetRoomVisible(bool visible) override;
  bool InRoom() const override { return IsConnected() && inRoom_; }
  std::string RoomName() const override { return InRoom() ? room_ : std::string(); }
  int PlayerCount() const override { return InRoom() ? static_cast<int>(players_.size()) : 0; }
  std::vector<RoomPlayer> Players() const override { return InRoom() ? players_ : std::vector<RoomPlayer>{}; }
  int LocalActor() const override { return actor_; }
  bool IsMasterClient() const override;
  bool RaiseEvent(uint8_t code, const std::vector<uint8_t>& content) override;
  bool RemoveCachedEvents(uint8_t code) override;
  bool Rpc(const std::string& name, const std::vector<RpcArg>& args) override;
  bool SendVoice(uint16_t seq, const std::vector<uint8_t>& frame) override;
  std::optional<RealtimeValue> RoomProperty(const std::string& key) const override;
  bool SetRoomProperties(const RealtimeProperties& values, const RealtimeProperties& expected = {}) override;
  uint32_t ServerTimeMs() const override;

  // Fault injection: cuts the connection as a lost network would (the seat is held), and while
  // the network is down every connect fails.
  void CutLink() { link_.Cut(); }
  void SetNetworkDown(bool down) { networkDown_ = down; }
  // Sees (and may change) every event's content before it is sent.
  std::function<void(uint8_t code, std::vector<uint8_t>& content)> beforeSend;
  // Rejoins completed, and the player id the service signed this client in as.
  int Rejoins() const { return rejoins_; }
  // Redirects followed: room requests that a node of a cluster sent to the room's node.
  int Redirects() const { return redirects_; }
  const std::string& PlayerId() const { return playerId_; }

 private:
  enum class State { Idle, Opening, Authenticating, Ready };
  struct Pending {
    rtwire::Kind kind;
    RealtimeProperties attempted;
  };
  uint64_t Open();
  uint32_t Request(rtwire::Kind kind, RealtimeProperties attempted = {});
  void Later(std::function<void(IRealtimeListener&)> f);
  void Handle(const std::string& bytes);
  void OnJoined(rtwire::In& in);
  void OnError(rtwire::In& in);
  void OnClosed(const std::string& cause);
  void OnRedirect(rtwire::In& in);
  void Notify(const std::function<void(IRealtimeListener&)>& f) {
    if (listener_) f(*listener_);
  }
  RoomPlayer* Find(int actor);

  WebSocketLink link_;
  uint64_t connection_ = 0;
  IRealtimeListener* listener_ = nullptr;
  RealtimeSettings settings_;
  State state_ = State::Idle;
  bool rejoining_ = false;  // the connection under way takes the last room's seat back
  std::deque<std::function<void(IRealtimeListener&)>> later_;
  std::map<uint32_t, Pending> pending_;
  uint32_t nextReq_ = 0;

  bool inRoom_ = false;
  std::string room_;        // the room, kept after a lost link for the rejoin
  bool seatHeld_ = false;   // a lost link left a seat to go back to
  int actor_ = 0, master_ = 0;
  int playerTtlMs_ = 0;
  std::vector<RoomPlayer> players_;
  RealtimeProperties props_;
  uint32_t lastSeq_ = 0, ackedSeq_ = 0;
  int rejoins_ = 0;
  int redirects_ = 0;
  // A room request sent on to another node: once signed in there, the room is joined by name
  // and the answer is reported as the answer to the original request.
  struct Redirected {
    rtwire::Kind original;
    std::string room;
  };
  std::optional<Redirected> redirect_;
  bool networkDown_ = false;
  std::string playerId_;

  uint32_t serverTimeBase_ = 0;
  std::chrono::steady_clock::time_point serverTimeAt_{};
};

}  // namespace orv
