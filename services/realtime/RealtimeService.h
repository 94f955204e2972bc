#pragma once
// orvanel-server's realtime service: WebSocket connections on Beast, two-seat rooms, the
// lobby and matchmaking. It runs its own threads; docs/realtime-protocol.md is its contract.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backend/Clock.h"
#include "backend/Tickets.h"
#include "realtime/Directory.h"
#include "realtime/RealtimeOptions.h"

namespace orv::realtime {

class Session;
class MatchBook;
class ClusterRooms;

class RealtimeService {
 public:
  // matches: follows every room's match (re-simulation and records); none: rooms only relay.
  RealtimeService(RealtimeOptions options, server::TicketSigner signer, server::Clock clock,
                  std::shared_ptr<MatchBook> matches = nullptr);
  ~RealtimeService();
  RealtimeService(const RealtimeService&) = delete;
  RealtimeService& operator=(const RealtimeService&) = delete;

  // Binds (throws when it cannot) and starts the threads.
  void start();
  boost::asio::ip::tcp::endpoint localEndpoint() const;
  // Stops accepting, closes every connection and room, and joins the threads.
  void stop();

  // Milliseconds of the wall clock (plus the test offset), cut to 32 bits: the same on every
  // node whose clock is synchronised; it wraps every 49.7 days.
  std::uint32_t serverTime() const;
  const RealtimeOptions& options() const { return options_; }
  Directory& directory() { return directory_; }
  // The cluster this node shares its rooms with; null for a process alone.
  ClusterRooms* cluster() { return cluster_.get(); }
  std::optional<std::string> verifyTicket(const std::string& ticket) const;
  // Counts a new connection from the address; false when a limit is reached.
  bool admitConnection(const std::string& address);
  void connectionClosed(const std::string& address);
  void track(const std::shared_ptr<Session>& s);

 private:
  void accept();
  void joinCluster();

  RealtimeOptions options_;
  server::TicketSigner signer_;
  server::Clock clock_;
  std::shared_ptr<MatchBook> matches_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  Directory directory_;
  std::unique_ptr<ClusterRooms> cluster_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::unordered_map<std::string, int> perAddress_;
  int connections_ = 0;
  std::vector<std::weak_ptr<Session>> sessions_;
  std::atomic<bool> stopped_{false};
};

}  // namespace orv::realtime
