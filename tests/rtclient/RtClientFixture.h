/*
 * Runs one server for a whole test suite and gives each test its own set of clients in peers_.
 * Connected logs a device in, opens its link and waits; Pair builds on it to seat two clients in
 * one room. The waiting goes through Until, which services every peer between checks, so a test
 * that waits for one client keeps the others running too. What a client reports lands in its
 * Recorder, which the tests compare afterwards.
 */
#pragma once
// Realtime clients of the game against one real orvanel-server, each signed in with a real
// backend ticket of a new device account; every listener callback is written down in order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RealtimeServer.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/HttpBackendClient.h"
#include "host/net/WsRealtimeClient.h"

namespace orv::rtclienttest {

// Order is kept within each list, not between them: calls has the room and link changes, while
// events, rpcs and property changes go to lists of their own.
struct Recorder final : IRealtimeListener {
  std::vector<std::string> calls;  // "connected", "joined", "left:2:held", ...
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> events;
  std::vector<std::pair<std::string, std::vector<RpcArg>>> rpcs;
  std::vector<RealtimeProperties> changes, refused;
  // The latest failure code, with 0 for none. A test that waits for another failure sets it back
  // to 0 first, or the wait would end at once on the old code.
  int failCode = 0;

  // Matches the whole entry and looks through the entire history, so an earlier "disconnected"
  // still counts after a reconnect.
  bool Saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
  void OnConnectedToMaster() override { calls.push_back("connected"); }
  void OnDisconnected(const std::string&) override { calls.push_back("disconnected"); }
  void OnJoinRandomFailed(int code, const std::string&) override { Fail("randomfailed", code); }
  void OnJoinRoomFailed(int code, const std::string&) override { Fail("joinfailed", code); }
  void OnCreateRoomFailed(int code, const std::string&) override { Fail("createfailed", code); }
  void OnCreatedRoom() override { calls.push_back("created"); }
  void OnJoinedRoom() override { calls.push_back("joined"); }
  void OnLeftRoom() override { calls.push_back("leftroom"); }
  void OnPlayerEntered(const RoomPlayer& p) override { calls.push_back("entered:" + std::to_string(p.actor)); }
  // The suffix tells a seat kept for a rejoin (":held") from one given up (":gone"), which is how
  // the tests tell a lost link from a requested disconnect.
  void OnPlayerLeft(const RoomPlayer& p) override {
    calls.push_back("left:" + std::to_string(p.actor) + (p.inactive ? ":held" : ":gone"));
  }
  void OnPlayerRejoined(const RoomPlayer& p) override { calls.push_back("rejoined:" + std::to_string(p.actor)); }
  void OnEvent(uint8_t code, const std::vector<uint8_t>& content, int) override { events.emplace_back(code, content); }
  void OnRpc(const std::string& name, const std::vector<RpcArg>& args, int) override { rpcs.emplace_back(name, args); }
  void OnRoomPropertiesChanged(const RealtimeProperties& c) override { changes.push_back(c); }
  void OnRoomPropertiesRefused(const RealtimeProperties& a) override { refused.push_back(a); }

 private:
  void Fail(const std::string& what, int code) {
    calls.push_back(what + ":" + std::to_string(code));
    failCode = code;
  }
};

struct Peer {
  WsRealtimeClient client;
  Recorder seen;
  RealtimeSettings settings;
};

class RtClientFixture : public ::testing::Test {
 protected:
  // Rooms of different tests meet on this one server, so each test needs a room key of its own.
  static void SetUpTestSuite() { server_ = new RealtimeServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // A client signed in through the backend as a new device, connected to the service.
  Peer& Connected(const std::string& device) {
    // Each Peer has its own allocation, so the listener pointer and the references handed out stay
    // valid when peers_ grows.
    peers_.push_back(std::make_unique<Peer>());
    Peer& p = *peers_.back();
    p.settings = {server_->RealtimeUrl(), "1.0", Login(device), device};
    p.client.SetListener(&p.seen);
    EXPECT_TRUE(p.client.Connect(p.settings));
    EXPECT_TRUE(Until([&] { return p.client.IsConnected(); })) << device << " did not connect";
    return p;
  }
  std::string Login(const std::string& device) {
    CurlHttpClient http;
    HttpBackendClient backend(http, server_->HttpUrl());
    bool done = false;
    // The process id goes into the device id only. The callback writes to locals of this function,
    // and the loop below drains completions for about 5 s (1000 rounds of 5 ms) until it has run.
    backend.DeviceLogin(device + "-" + std::to_string(::getpid()), device, true, [&](const BackendResult<BackendLogin>& r) {
      EXPECT_TRUE(r.ok());
      done = true;
    });
    for (int i = 0; i < 1000 && !done; ++i) {
      http.DrainCompletions();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return backend.Ticket();
  }
  // Services every client until done() holds or seconds pass; whether it held.
  bool Until(const std::function<bool()>& done, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      for (auto& p : peers_) p->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more check, for a condition that came true as the time ran out.
    return done();
  }
  // The condition never holds, so the full time passes with all clients serviced. Tests use it to
  // show that nothing more arrives.
  void Settle(double seconds = 0.2) {
    Until([] { return false; }, seconds);
  }
  // A and B in one room: A created it visible with the game's lobby keys, B found it at random.
  std::pair<Peer*, Peer*> Pair(const std::string& key) {
    Peer& a = Connected(key + "-a");
    Peer& b = Connected(key + "-b");
    RoomOptions o;
    o.customProperties = {{"version", std::string("1.0")}, {"room", key}};
    o.propertiesListedInLobby = {"version", "room"};
    EXPECT_TRUE(a.client.CreateRoom("", o));
    EXPECT_TRUE(Until([&] { return a.client.InRoom(); }));
    // Only the room key is matched here, so a key reused within the suite could lead B into
    // another test's room.
    EXPECT_TRUE(b.client.JoinRandomRoom({{"room", key}}));
    // Each client learns of the join over its own link, so both views are awaited before the pair
    // is handed out.
    EXPECT_TRUE(Until([&] { return b.client.InRoom() && a.client.PlayerCount() == 2; }));
    return {&a, &b};
  }

  // Only declared here; the test source that uses the fixture has to define it.
  static RealtimeServer* server_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace orv::rtclienttest
