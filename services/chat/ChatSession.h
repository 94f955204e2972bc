#pragma once
// One player's chat connection: the ticket decides who the player is, every frame from the
// client costs a token of the connection's bucket (an empty bucket delays reading that client
// alone), and frames are handled one at a time in the order they came.
#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <vector>

#include "chat/ChatHub.h"
#include "chat/ChatProtocol.h"
#include "chat/WsSession.h"
#include "storage/Store.h"

namespace orv::server {

class ChatService;

class ChatSession final : public WsSession, public chat::Peer {
 public:
  ChatSession(boost::asio::ip::tcp::socket socket, ChatService& service);

  const std::string& playerId() const override { return player_; }
  void deliver(WsFrame frame) override;
  void closeWith(std::uint16_t code, const std::string& reason) override { close(code, reason); }
  // Messages were kept for this player while it was connecting: take and deliver them.
  void fetchKept();

 protected:
  std::optional<Refusal> onUpgrade(const UpgradeRequest& req) override;
  void onOpen() override;
  void onMessage(std::string text) override;
  void onBinary() override;
  void onClosed() override;

 private:
  std::shared_ptr<ChatSession> self() { return std::static_pointer_cast<ChatSession>(shared_from_this()); }
  // Runs job on the worker pool; when it throws or the pool is full, failed runs on the strand.
  void onWorker(std::function<void(Store&)> job, std::function<void()> failed);
  void handle(std::string text);
  void handle(const std::string& ref, const chat::Subscribe& c);
  void handle(const std::string& ref, const chat::Publish& c);
  void handle(const std::string& ref, const chat::Private& c);
  void handle(const std::string& ref, const chat::SetPresence& c);
  void handle(const std::string& ref, const chat::WatchPresence& c);
  void publishText(const std::string& ref, const std::string& text);
  // Empty when text may be sent; otherwise the error code.
  std::string checkText(const std::string& text) const;
  void refuse(const std::string& ref, const std::string& code, const std::string& message);

  ChatService& service_;
  std::string player_, name_;  // name_: the account's display name, on the strand
  std::atomic<bool> ready_{false};
  std::vector<WsFrame> held_;  // frames for the player that came before the welcome was sent
  double tokens_;
  std::chrono::steady_clock::time_point refilled_;
  boost::asio::steady_timer pace_;
};

}  // namespace orv::server
