#pragma once
// A small client of orvanel-server's realtime protocol for tests: one WebSocket, driven by the
// calling thread (no threads of its own), with typed requests and a decoder of every server
// message. It tracks the last numbered message it got, for rejoins.
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "realtime/Wire.h"

namespace orv::rttest {

using realtime::Kind;
using realtime::Props;
using namespace std::chrono_literals;

struct SeatInfo {
  std::uint8_t actor = 0;
  std::string player;
  bool active = false;
};

// Any server message, decoded; the fields its kind carries are set.
struct Msg {
  Kind kind{};
  std::uint32_t req = 0, seq = 0, serverTime = 0;
  std::uint8_t requestKind = 0, how = 0, actor = 0, master = 0, maxPlayers = 0, sender = 0, code = 0;
  std::uint8_t players = 0, active = 0;
  bool visible = false, inactive = false;
  std::uint16_t error = 0;
  std::uint32_t playerTtlMs = 0, emptyRoomTtlMs = 0;
  std::string text;     // error message, room name, player id, call name
  std::string payload;  // event payload, call arguments
  std::vector<SeatInfo> seats;
  Props props;
  struct Listing {
    std::string name;
    std::uint8_t players, maxPlayers;
    Props published;
  };
  std::vector<Listing> rooms;
};
Msg decode(const std::string& bytes);  // throws realtime::WireError

struct CreateOptions {
  std::string name;
  std::uint8_t maxPlayers = 2;
  std::uint32_t playerTtlMs = 60000, emptyRoomTtlMs = 2000;
  bool visible = true;
  Props props;
  std::vector<std::string> published;
};

// The game's room options: "version" and "room" published, two seats, 60 s and 2 s.
CreateOptions gameRoom(const std::string& version, const std::string& key, std::string name = {});

class RealtimeClient {
 public:
  explicit RealtimeClient(int port);
  ~RealtimeClient();
  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;

  // Raw access, for malformed input.
  void sendRaw(std::string bytes, bool binary = true);
  // The next message, or none when `timeout` passes or the server closed the connection.
  std::optional<std::string> nextRaw(std::chrono::milliseconds timeout = 3s);
  // The next message decoded; fails the test (throws) when none comes in time.
  Msg next(std::chrono::milliseconds timeout = 3s);
  // The next message of this kind, skipping others (kept for later is not needed by tests).
  Msg expect(Kind kind, std::chrono::milliseconds timeout = 3s);
  // True when nothing arrives within `quiet`.
  bool silent(std::chrono::milliseconds quiet = 200ms);
  // Waits for the server to close; answers the close code (0 when it did not within timeout).
  int waitClosed(std::chrono::milliseconds timeout = 3s);
  bool closed() const { return closed_; }
  int closeCode() const { return closeCode_; }
  const std::string& closeReason() const { return closeReason_; }
  // Cuts the TCP connection without a close handshake, as a network drop would.
  void drop();

  // Requests; each answers its request id.
  std::string auth(const std::string& ticket, const std::string& version = "1.0");  // the player id; throws if refused
  std::uint32_t joinRandom(const Props& expected);
  std::uint32_t create(const CreateOptions& o);
  std::uint32_t join(const std::string& name);
  std::uint32_t rejoin(const std::string& name, std::optional<std::uint32_t> lastSeq = {});
  std::uint32_t leave(std::uint32_t keepSeatMs = 2);
  std::uint32_t setVisible(bool visible);
  std::uint32_t setProperties(const Props& changes, const Props& expected = {});
  std::uint32_t listRooms();
  std::uint32_t serverTime();
  void raise(std::uint8_t code, const std::string& payload, realtime::Cache cache = realtime::Cache::None);
  void rpc(const std::string& name, const std::string& args);
  void ack(std::uint32_t seq);

  // The game's matchmaking: a random join and, on 32760, a visible room; answers Joined.
  Msg search(const std::string& version, const std::string& key);

  std::uint32_t lastSeq() const { return lastSeq_; }

 private:
  void startRead();
  void startWrite();
  std::uint32_t nextReq() { return ++req_; }

  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buf_;
  std::deque<std::string> inbox_;
  std::deque<std::pair<std::string, bool>> outbox_;
  bool writing_ = false, closed_ = false;
  int closeCode_ = 0;
  std::string closeReason_;
  std::uint32_t req_ = 0, lastSeq_ = 0;
};

}  // namespace orv::rttest
