#pragma once
// One WebSocket connection (binary frames, or text frames when asked) at a time on a background thread that only moves bytes: what
// arrives waits in a queue until the main loop takes it with Poll(). Every connection has its
// own number, so what an earlier connection left in the queue is told apart.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv {

struct LinkEvent {
  enum Type { Opened, Message, Closed } type = Message;
  uint64_t connection = 0;
  std::string data;  // the message; for Closed, the cause
};

class WebSocketLink {
 public:
  WebSocketLink();
  ~WebSocketLink();
  WebSocketLink(const WebSocketLink&) = delete;
  WebSocketLink& operator=(const WebSocketLink&) = delete;

  // Ends any connection and starts a new one to ws://HOST:PORT/PATH; answers its number, or 0
  // when the address does not parse.
  uint64_t Open(const std::string& url);
  // Frames sent on connections opened from now on are text (JSON protocols) rather than binary.
  void SetTextFrames(bool text);
  void Send(std::string bytes);
  // A closing handshake after what was sent is written.
  void Close();
  // Cuts the TCP connection with no handshake, as a lost network would.
  void Cut();
  std::vector<LinkEvent> Poll();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace orv
