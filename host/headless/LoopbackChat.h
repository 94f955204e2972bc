#pragma once
// An in-process chat service for unit tests: players, their friend entries, the world channel
// with its history, private messages kept for an absent receiver, presence. What a client is
// sent waits in its queue until its Service(), as a network client's would.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/platform/Chat.h"

namespace orv {

class LoopbackChatClient;

class LoopbackChatHub {
 public:
  // A player the hub knows; the ticket a client connects with is the player's id.
  void AddPlayer(const std::string& id, const std::string& name);
  // a's entry for b: "sent", "requested" or "accepted" (as the backend would keep it).
  void SetEntry(const std::string& a, const std::string& b, const std::string& tag);
  const std::vector<ChatLine>& History() const { return history_; }

 private:
  friend class LoopbackChatClient;
  void Attach(LoopbackChatClient* c);
  void Detach(LoopbackChatClient* c);
  LoopbackChatClient* Online(const std::string& id) const;
  void Presence(const std::string& id, int status);
  std::string Entry(const std::string& a, const std::string& b) const;

  std::map<std::string, std::string> names_;
  std::map<std::pair<std::string, std::string>, std::string> entries_;
  std::vector<LoopbackChatClient*> clients_;
  std::vector<ChatLine> history_;
  std::map<std::string, std::vector<ChatPrivate>> kept_;
  int64_t now_ = 1767225600;
};

class LoopbackChatClient final : public IChatClient {
 public:
  explicit LoopbackChatClient(LoopbackChatHub& hub) : hub_(hub) {}
  ~LoopbackChatClient() override;

  void SetListener(IChatListener* listener) override { listener_ = listener; }
  bool Connect(const ChatSettings& settings) override;
  void Disconnect() override;
  bool IsConnected() const override { return connected_; }
  void Service() override;
  bool Subscribe(const std::string& channel) override;
  bool Publish(const std::string& channel, const std::string& text) override;
  bool SendPrivate(const std::string& to, PrivateKind kind, const std::string& text, int64_t roomId) override;
  bool SetPresence(int status) override;
  bool SubscribePresence(const std::vector<std::string>& ids) override;

  // The link is lost (the listener may connect again).
  void Drop();
  // Every presence status this client set, in order.
  std::vector<int> presenceSet;

 private:
  friend class LoopbackChatHub;
  void Post(std::function<void(IChatListener&)> f) { queue_.push_back(std::move(f)); }

  LoopbackChatHub& hub_;
  IChatListener* listener_ = nullptr;
  bool connected_ = false;
  bool subscribed_ = false;
  int status_ = CHAT_PRESENCE_OFFLINE;
  std::string id_;
  std::set<std::string> watching_;
  std::deque<std::function<void(IChatListener&)>> queue_;
};

}  // namespace orv
