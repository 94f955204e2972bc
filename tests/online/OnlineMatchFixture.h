#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/LoopbackRealtime.h"
#include "host/headless/ManualClock.h"
#include "host/headless/OnlineDevice.h"
#include "game/platform/Log.h"

namespace orv::test {

// Keeps the log's lines so a test can look for one; prints nothing.
struct CapturedLog : ILog {
  CapturedLog() { SetLog(this); }
  ~CapturedLog() override { SetLog(nullptr); }
  void Info(std::string_view t) override { lines.emplace_back(t); }
  void Error(std::string_view t) override { lines.emplace_back(t); }
  bool Has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// Two headless devices over the loopback service, one loop clock and the server clock moved
// together, frame by frame. The server clock starts just short of its 32-bit wrap, so every
// match's turn clock crosses it.
class OnlineMatchFixture : public ::testing::Test {
 protected:
  static constexpr float DT = 0.05f;

  OnlineMatchFixture() { hub.SetTimeMs(0xFFFFFFFFu - 20000u); }
  // The two devices, their computers seeded from seed.
  void MakeDevices(uint64_t seed) {
    pa = std::make_unique<OnlineDevice>(hub, clock, "Ann", 2 * seed + 1);
    pb = std::make_unique<OnlineDevice>(hub, clock, "Bo", 2 * seed + 2);
  }

  void Frame() {
    clock.Tick(DT);
    hub.AdvanceMs(50);
    pa->Frame(DT);
    pb->Frame(DT);
  }
  // Runs frames until done() or seconds of loop time have passed; whether done() held.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = clock.Now() + seconds;
    while (clock.Now() < end) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  // Both devices are in the match and the first turn has begun on both.
  void StartMatch(uint64_t seed = 1) {
    MakeDevices(seed);
    // The second player searches a moment later and finds the first one's room.
    pa->Start();
    Run(1.0);
    pb->Start();
    ASSERT_TRUE(RunUntil([&] { return !pa->turnTables.empty() && !pb->turnTables.empty(); }, 30.0)) << Dump();
  }
  OnlineDevice& Shooter() { return a().Me() == a().turnTables.back().onTurn ? a() : b(); }
  OnlineDevice& Watcher() { return &Shooter() == pa.get() ? b() : a(); }
  bool Over() const { return pa->winner != Players::None && pb->winner != Players::None; }

  void ExpectSameTurnTables() {
    ASSERT_EQ(pa->turnTables.size(), pb->turnTables.size());
    for (size_t i = 0; i < pa->turnTables.size(); ++i) EXPECT_EQ(pa->turnTables[i], pb->turnTables[i]) << "turn " << i;
  }

  std::string Dump() const {
    std::string s;
    for (const auto& l : log.lines) s += l + "\n";
    for (const OnlineDevice* d : {pa.get(), pb.get()}) {
      s += d->Name() + ":";
      for (auto st : d->statuses) s += " " + std::to_string(static_cast<int>(st));
      s += "\n";
    }
    return s;
  }

  OnlineDevice& a() { return *pa; }
  OnlineDevice& b() { return *pb; }

  CapturedLog log;
  ManualClock clock;
  LoopbackRealtimeHub hub;
  std::unique_ptr<OnlineDevice> pa, pb;
};

}  // namespace orv::test
