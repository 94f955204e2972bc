#pragma once
// One client connection: a WebSocket on its own strand. It reads one message at a time,
// refuses anything malformed by closing with a reason, and hands room traffic to the room's
// strand in the order it arrived. Writes are queued and bounded.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "realtime/Room.h"

namespace orv::realtime {

class RealtimeService;

class Session : public Peer, public std::enable_shared_from_this<Session> {
 public:
  Session(boost::asio::ip::tcp::socket socket, RealtimeService& service, std::string address, bool refused);
  ~Session() override;
  void run();
  // Closes the connection at once (server shutdown).
  void shutdown();

  void send(Frame f) override;
  void bound(std::shared_ptr<Room> room, std::uint8_t actor) override;
  void unbound() override;
  void released() override;
  void replaced() override;

 private:
  void onAccept(boost::beast::error_code ec);
  void read();
  void onRead(boost::beast::error_code ec, std::size_t bytes);
  void handle(std::string_view msg);
  void handleAuth(Reader& r);
  // A room request, as parsed; with a cluster it may be answered on another thread.
  struct RoomRequest {
    Kind kind = Kind::JoinRandom;
    std::uint32_t req = 0;
    Props expected;
    RoomOptions options;
    std::string name;
    std::optional<std::uint32_t> lastSeq;
  };
  // Answers the request from the directory's outcome; runs on the connection's strand.
  void settle(const RoomRequest& q, Directory::Result res);
  // The cluster's part (SessionCluster.cpp): asks Redis off the network thread, then seats the
  // player here or sends it to the room's node.
  void viaCluster(RoomRequest q);
  void listViaCluster(std::uint32_t req);
  void write();
  // Closes with a WebSocket close code and reason; nothing more is read or written.
  void fail(std::uint16_t code, std::string reason);
  void finish();
  bool takeToken();
  template <class F>
  void onRoom(F&& f);

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  RealtimeService& service_;
  std::string address_;
  bool refused_;
  boost::beast::flat_buffer in_;
  std::deque<Frame> out_;
  std::size_t outBytes_ = 0;
  bool writing_ = false, closing_ = false, finished_ = false, counted_ = false;
  boost::asio::steady_timer authTimer_;
  std::string player_;
  std::shared_ptr<Room> room_;
  std::uint8_t actor_ = 0;
  bool pending_ = false;  // a room request is under way
  std::uint16_t closeCode_ = 1000;
  std::string closeReason_;
  double tokens_ = 0;
  std::chrono::steady_clock::time_point tokensAt_;
};

}  // namespace orv::realtime
