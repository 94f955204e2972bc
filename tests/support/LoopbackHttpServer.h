#pragma once
// Loopback ports for tests of the real HTTP client: a server that answers every connection with
// a fixed reply, and ports that fail in the two ways a dead connection does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

namespace orv::testsupport {

// A TCP socket bound to a free loopback port; listening when backlog > 0. Throws
// std::system_error when the port cannot be had.
class LoopbackSocket {
 public:
  explicit LoopbackSocket(int backlog) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (backlog > 0 && listen(fd_, backlog) != 0) ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      const int e = errno;
      close(fd_);
      throw std::system_error(e, std::generic_category(), "loopback port");
    }
    port_ = ntohs(addr.sin_port);
  }
  ~LoopbackSocket() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
  }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;
  int Fd() const { return fd_; }
  // The port's address, "http://127.0.0.1:PORT/".
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class LoopbackServer {
 public:
  explicit LoopbackServer(std::string reply) : reply_(std::move(reply)), socket_(8) {
    thread_ = std::thread([this] {
      while (!stop_) {
        const int c = accept(socket_.Fd(), nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        (void)!read(c, buf, sizeof buf);
        (void)!write(c, reply_.data(), reply_.size());
        close(c);
      }
    });
  }
  ~LoopbackServer() {
    stop_ = true;
    shutdown(socket_.Fd(), SHUT_RDWR);
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  std::string Url() const { return socket_.Url(); }

 private:
  std::string reply_;
  LoopbackSocket socket_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A port nothing listens on, held for the object's lifetime so no other program takes it:
// every connection is refused at once, as with a host that is up but offers no service.
class ClosedLoopbackPort {
 public:
  ClosedLoopbackPort() : socket_(0) {}
  std::string Url() const { return socket_.Url(); }

 private:
  LoopbackSocket socket_;
};

// A port that completes connections but never accepts or answers them, as with a host that
// stops responding: a request waits until its time-out.
class SilentLoopbackPort {
 public:
  SilentLoopbackPort() : socket_(8) {}
  std::string Url() const { return socket_.Url(); }

 private:
  LoopbackSocket socket_;
};

}  // namespace orv::testsupport
