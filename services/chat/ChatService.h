#pragma once
// orvanel-server's chat service (docs/chat-protocol.md): WebSocket connections authenticated by
// the backend's session ticket, the world channel, private messages kept for offline players,
// presence, and the backend's push outbox delivered to connected players. Storage work runs on
// the worker pool; the network threads never block.
#include <atomic>
#include <memory>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "backend/Clock.h"
#include "backend/Tickets.h"
#include "chat/ChatCluster.h"
#include "chat/ChatConfig.h"
#include "chat/ChatHub.h"
#include "http/WorkerPool.h"
#include "storage/Store.h"

namespace orv::server {

class ChatService {
 public:
  ChatService(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& at, ChatConfig config, Clock clock,
              TicketSigner signer, WorkerPool<Store>& pool);
  boost::asio::ip::tcp::endpoint localEndpoint() const;
  void start();
  // Stops accepting and polling, and closes every connection with "going away".
  void stop();
  std::size_t connections() const { return hub.size(); }
  // Makes this service a node of a cluster (before start()): lines, presence and private
  // messages reach the players of the other nodes through Redis.
  void joinCluster(const redis::Address& redis, const std::string& node);

  // What the sessions share.
  const ChatConfig config;
  const Clock clock;
  const TicketSigner signer;
  WorkerPool<Store>& pool;
  chat::ChatHub hub;
  std::unique_ptr<chat::ChatCluster> cluster;  // null for a process alone

 private:
  void accept();
  void schedulePoll();
  void pollPushes(Store& store);

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer pollTimer_;
  std::atomic<bool> stopping_{false};
  std::int64_t lastPoll_ = 0;  // the worker pool's jobs run one poll at a time
};

}  // namespace orv::server
