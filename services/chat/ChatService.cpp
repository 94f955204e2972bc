/*
 * Listens for chat connections, gives each accepted socket to a ChatSession, and moves pushes from
 * the stored outbox to players connected here. The acceptor and the timer each have a strand of
 * their own, while store access runs on the pool. joinCluster() comes before start(), which begins
 * both the accept loop and the poll loop.
 */
#include "chat/ChatService.h"

#include <sys/resource.h>

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <unordered_map>

#include <spdlog/spdlog.h>

#include "chat/ChatProtocol.h"
#include "chat/ChatSession.h"

namespace orv::server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Thousands of idle connections are the chat service's normal load: use every descriptor the
// system grants the process.
void raiseDescriptorLimit() {
  rlimit lim{};
  // The soft limit may be raised up to the hard one without privileges; if that fails, the old
  // limit simply stays.
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

// Pushes created this long before the last poll are read again, so one committed late (or on
// a node whose clock is a little behind) is still found.
constexpr std::int64_t kPollOverlapSeconds = 5;
constexpr std::int64_t kPollLimit = 5000;

}  // namespace

ChatService::ChatService(net::io_context& io, const tcp::endpoint& at, ChatConfig cfg, Clock clk, TicketSigner sig,
                         WorkerPool<Store>& workers)
    : config(cfg),
      clock(clk),
      signer(std::move(sig)),
      pool(workers),
      hub(cfg.historyLines),
      io_(io),
      acceptor_(net::make_strand(io)),
      pollTimer_(net::make_strand(io)) {
  // Binding and listening here lets a bad endpoint throw from the constructor, and localEndpoint()
  // gives the real port before start(), for instance after binding port 0.
  raiseDescriptorLimit();
  acceptor_.open(at.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(at);
  acceptor_.listen(net::socket_base::max_listen_connections);
}

tcp::endpoint ChatService::localEndpoint() const { return acceptor_.local_endpoint(); }

void ChatService::start() {
  lastPoll_ = clock.now();
  accept();
  schedulePoll();
}

void ChatService::joinCluster(const redis::Address& redis, const std::string& node) {
  cluster = std::make_unique<chat::ChatCluster>(redis, node, hub, [this](ChatMessage m) {
    pool.post([this, m = std::move(m)](Store& store) {
      if (!store.keepChatMessage(m, config.maxKeptPerPlayer))
        spdlog::warn("chat: a message for {} from another node was dropped: the inbox is full", m.toPlayer);
    });
  });
  // setCluster() takes no lock, so it has to come before anything else uses the hub.
  hub.setCluster(cluster.get());
  cluster->start();
  spdlog::info("chat: node {} of the cluster on {}", node, redis.text());
}

void ChatService::accept() {
  acceptor_.async_accept(net::make_strand(io_), [this](boost::system::error_code ec, tcp::socket socket) {
    if (ec) {
      if (ec != net::error::operation_aborted) spdlog::warn("chat: accept failed: {}", ec.message());
      if (!acceptor_.is_open() || stopping_) return;
    } else {
      socket.set_option(tcp::no_delay(true), ec);
      std::make_shared<ChatSession>(std::move(socket), *this)->start();
    }
    accept();
  });
}

void ChatService::stop() {
  stopping_ = true;
  // The acceptor and the timer are closed and cancelled on their own strands, as their handlers
  // may be running on another thread.
  net::post(acceptor_.get_executor(), [this] {
    boost::system::error_code ec;
    acceptor_.close(ec);
  });
  net::post(pollTimer_.get_executor(), [this] { pollTimer_.cancel(); });
  for (const auto& peer : hub.all()) peer->closeWith(ws_close::goingAway, "the server is stopping");
  if (cluster) cluster->stop();
}

void ChatService::schedulePoll() {
  net::post(pollTimer_.get_executor(), [this] {
    if (stopping_) return;
    pollTimer_.expires_after(std::chrono::milliseconds(config.pushPollMilliseconds));
    pollTimer_.async_wait([this](boost::system::error_code ec) {
      if (ec || stopping_) return;
      const bool queued = pool.post([this](Store& store) {
        try {
          pollPushes(store);
        } catch (const std::exception& e) {
          spdlog::error("chat: reading the push outbox: {}", e.what());
        }
        // The next poll is scheduled once this one is over, even after a caught exception, so
        // polls do not overlap and lastPoll_ needs no lock.
        schedulePoll();
      });
      if (!queued) schedulePoll();
    });
  });
}

// Pushes to players connected here are claimed and delivered; the others stay in the outbox
// until their player connects (and takes them then).
void ChatService::pollPushes(Store& store) {
  if (hub.size() == 0) {
    // With nobody connected the outbox is not read; a player who connects later takes the waiting
    // pushes in ChatSession::onOpen().
    lastPoll_ = clock.now();
    return;
  }
  // Taken before the read, so a push created while it runs falls into the next window. With
  // lastPoll_ at 100 the read starts from 95.
  const auto now = clock.now();
  const auto rows = store.recentPushes(lastPoll_ - kPollOverlapSeconds, kPollLimit);
  lastPoll_ = now;
  std::unordered_map<std::int64_t, std::pair<const PushMessage*, std::shared_ptr<chat::Peer>>> here;
  std::vector<std::int64_t> ids;
  for (const auto& p : rows) {
    if (auto peer = hub.find(p.toPlayer)) {
      here[p.id] = {&p, std::move(peer)};
      ids.push_back(p.id);
    }
  }
  // Overlapping reads can see the same row again, so what is sent depends on the ids the claim
  // returns. The map points into rows, which has to outlive this loop.
  for (const auto id : store.claimPushes(ids, now)) {
    const auto& [p, peer] = here.at(id);
    peer->deliver(std::make_shared<const std::string>(
        chat::pushFrame(p->id, p->fromPlayer, p->subject, p->body, p->createdAt)));
  }
}

}  // namespace orv::server
