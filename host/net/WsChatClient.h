#pragma once
#include <string>

#include "game/platform/Chat.h"
#include "host/net/WebSocketLink.h"

namespace orv {

// The game's chat client over orvanel-server's chat protocol (JSON text frames). The link's
// thread only moves bytes; Service() decodes what arrived and calls the listener on the main
// loop. The ticket travels in the address, which the service accepts as well as a header.
class WsChatClient final : public IChatClient {
 public:
  WsChatClient();
  ~WsChatClient() override = default;

  void SetListener(IChatListener* listener) override { listener_ = listener; }
  bool Connect(const ChatSettings& settings) override;
  void Disconnect() override;
  bool IsConnected() const override { return state_ == State::Ready; }
  void Service() override;
  bool Subscribe(const std::string& channel) override;
  bool Publish(const std::string& channel, const std::string& text) override;
  bool SendPrivate(const std::string& to, PrivateKind kind, const std::string& text, int64_t roomId) override;
  bool SetPresence(int status) override;
  bool SubscribePresence(const std::vector<std::string>& ids) override;

  // The player the service signed this connection in as (after the welcome).
  const std::string& PlayerId() const { return playerId_; }
  // Sends a frame as it is (tests of the service's answers to bad input).
  void SendRaw(std::string frame) { link_.Send(std::move(frame)); }

 private:
  enum class State { Idle, Opening, Ready };
  bool SendFrame(const std::string& frame);
  void Handle(const std::string& bytes);

  WebSocketLink link_;
  uint64_t connection_ = 0;
  IChatListener* listener_ = nullptr;
  State state_ = State::Idle;
  std::string playerId_;
};

}  // namespace orv
