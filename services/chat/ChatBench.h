#pragma once
// A bounded load run against a running orvanel-server (loopback): world-chat fan-out to many
// connected listeners, and the latency of private messages between connected friends.
#include <string>

namespace orv::server {

struct ChatBenchOptions {
  std::string url = "http://127.0.0.1:8080";  // the backend, for logins and friendships
  std::string chat = "127.0.0.1:8082";        // the chat service's HOST:PORT
  int listeners = 5000;                       // connections subscribed to the world channel
  int pairs = 50;                             // friends exchanging private messages
  double seconds = 5;                         // length of each of the two phases
  int window = 64;                            // world lines in flight at once
  int threads = 4;                            // the client's network threads
};

// Prints one JSON line. The server must run with --chat-rate 0 and --login-rate 0.
int runChatBench(const ChatBenchOptions& o);

}  // namespace orv::server
