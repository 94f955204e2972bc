// The connectivity check's address for a window test, on loopback so that the test needs no
// network:
//   ping_responder open|closed CONFIG_JSON
// "open" answers every request with 200 OK, "closed" holds a port that refuses connections.
// Writes {"pingUrl": ADDRESS, "serverUrl": a refused port} to CONFIG_JSON (the game's config.json in its data folder) once the
// port is ready, then serves until SIGTERM, SIGINT or SIGHUP, or for at most 15 minutes.
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/LoopbackHttpServer.h"

namespace {

constexpr long MAX_LIFETIME_SECONDS = 15 * 60;

int Usage() {
  std::fputs("usage: ping_responder open|closed CONFIG_JSON\n", stderr);
  return 2;
}

// Written beside the target and renamed over it, so a reader sees the whole file or none.
bool WriteConfig(const std::filesystem::path& path, const std::string& url) {
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // The window tests play offline: no backend answers at the game's server address.
    out << nlohmann::json{{"pingUrl", url}, {"serverUrl", "http://127.0.0.1:1"}}.dump() << '\n';
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orv::testsupport;
  if (argc != 3) return Usage();
  const std::string mode = argv[1];
  if (mode != "open" && mode != "closed") return Usage();

  // The signals are taken by sigtimedwait below; blocked before the server's thread starts, so
  // that thread never receives them either.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<ClosedLoopbackPort> closed;
  std::string url;
  try {
    if (mode == "open") {
      server = std::make_unique<LoopbackServer>("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
      url = server->Url();
    } else {
      closed = std::make_unique<ClosedLoopbackPort>();
      url = closed->Url();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ping_responder: %s\n", e.what());
    return 1;
  }
  if (!WriteConfig(argv[2], url)) {
    std::fprintf(stderr, "ping_responder: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("ping_responder: %s %s\n", mode.c_str(), url.c_str());
  std::fflush(stdout);

  const timespec lifetime{MAX_LIFETIME_SECONDS, 0};
  sigtimedwait(&stopSignals, nullptr, &lifetime);
  return 0;
}
