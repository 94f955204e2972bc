#pragma once
#include <string>

namespace orv::server {

struct BenchOptions {
  std::string url = "http://127.0.0.1:8080";
  // "login": device logins that create accounts; "mix": player-data reads and writes in turn;
  // "read", "write": only one of the two.
  std::string mode = "mix";
  int connections = 200;
  double seconds = 5;
  int serverPid = 0;  // when given, the server's CPU time per request is reported
  // Open loop: requests per second over all connections, each sent at its scheduled time and
  // timed from it (a late answer delays the next send, and the delay counts). 0: closed loop,
  // each connection sends its next request when the last one is answered.
  double rate = 0;
};

// A bounded load run on keep-alive connections (one thread each); prints one JSON line.
int runBench(const BenchOptions& o);

}  // namespace orv::server
