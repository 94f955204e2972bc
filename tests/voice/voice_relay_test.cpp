// Speech between the two seats of a room through a real orvanel-server: a tone said on one
// device is heard on the other at its pitch, muting stops it, a connection without a seat is
// not heard, and frames lost on the way are concealed so the tone stays a tone.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

#include "RealtimeServer.h"
#include "VoiceKit.h"
#include "game/online/ChorusVoice.h"
#include "host/headless/MemorySettingsStore.h"
#include "host/headless/ScriptedVoiceDevice.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/HttpBackendClient.h"
#include "host/net/WsRealtimeClient.h"
#include "host/voice/OpusVoiceCodec.h"

namespace orv {
namespace {

using rtclienttest::RealtimeServer;
using voicetest::MeasuredHz;
using voicetest::Rms;
using voicetest::ToneFrame;

// A seat: its realtime client, voice client, device and codec. dropEvery > 0 loses every n-th
// frame that arrives, as a lossy link would.
struct Seat : IRealtimeListener {
  WsRealtimeClient client;
  ScriptedVoiceDevice device;
  OpusVoiceCodec codec;
  ChorusVoice voice{&client, &device, &codec};
  int dropEvery = 0, arrived = 0, failCode = 0;
  std::chrono::steady_clock::time_point firstArrival{};

  void OnVoice(int actor, uint16_t seq, const std::vector<uint8_t>& f) override {
    if (arrived++ == 0) firstArrival = std::chrono::steady_clock::now();
    if (dropEvery > 0 && arrived % dropEvery == 0) return;
    voice.OnVoice(actor, seq, f);
  }
  void OnJoinRoomFailed(int code, const std::string&) override { failCode = code; }
};

class VoiceRelay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new RealtimeServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  Seat& Connect(const std::string& device) {
    seats_.push_back(std::make_unique<Seat>());
    Seat& s = *seats_.back();
    s.client.SetListener(&s);
    CurlHttpClient http;
    HttpBackendClient backend(http, server_->HttpUrl());
    bool done = false;
    const std::string id = device + "-" + std::to_string(::getpid());
    backend.DeviceLogin(id, device, true, [&](const BackendResult<BackendLogin>& r) {
      EXPECT_TRUE(r.ok());
      done = true;
    });
    for (int i = 0; i < 1000 && !done; ++i) {
      http.DrainCompletions();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(s.client.Connect({server_->RealtimeUrl(), "1.0", backend.Ticket(), id}));
    EXPECT_TRUE(Until([&] { return s.client.IsConnected(); }));
    return s;
  }
  bool Until(const std::function<bool()>& done, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      for (auto& s : seats_) s->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Two seats in one room named name, both in its channel.
  std::pair<Seat*, Seat*> Pair(const std::string& name) {
    Seat& a = Connect(name + "-a");
    Seat& b = Connect(name + "-b");
    RoomOptions o;
    o.isVisible = false;
    EXPECT_TRUE(a.client.CreateRoom(name, o));
    EXPECT_TRUE(Until([&] { return a.client.InRoom(); }));
    EXPECT_TRUE(b.client.JoinRoom(name));
    EXPECT_TRUE(Until([&] { return b.client.InRoom() && a.client.PlayerCount() == 2; }));
    for (Seat* s : {&a, &b}) {
      s->voice.Initialize();
      s->voice.JoinChannel(name);
      EXPECT_TRUE(s->voice.InChannel());
    }
    return {&a, &b};
  }
  // frames turns of 20 ms of real time; a says a tone on each while speaking.
  void Talk(Seat& a, Seat& b, int frames, bool speaking = true) {
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i, ++k_) {
      if (speaking) a.device.Speak(ToneFrame(440, k_));
      a.voice.Update(VOICE_FRAME_MS);
      next += std::chrono::milliseconds(VOICE_FRAME_MS);
      while (std::chrono::steady_clock::now() < next) {
        a.client.Service();
        b.client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      b.voice.Update(VOICE_FRAME_MS);
    }
  }

  static RealtimeServer* server_;
  ScopedMemorySettingsStore settings_;
  std::vector<std::unique_ptr<Seat>> seats_;
  int k_ = 0;
};

RealtimeServer* VoiceRelay::server_ = nullptr;

TEST_F(VoiceRelay, AToneSaidOnOneSeatIsHeardOnTheOtherAndMutingStopsIt) {
  auto [a, b] = Pair("voice-tone-" + std::to_string(::getpid()));
  const auto start = std::chrono::steady_clock::now();
  Talk(*a, *b, 75);
  ASSERT_GT(b->device.played.size(), VOICE_FRAME_SAMPLES * 50) << "frames arrived: " << b->arrived;
  EXPECT_NEAR(MeasuredHz(b->device.played, VOICE_FRAME_SAMPLES * 5, b->device.played.size()), 440.0, 8.0);
  EXPECT_GT(Rms(b->device.played, VOICE_FRAME_SAMPLES * 5, b->device.played.size()), 2000.0);
  // The network part of the delay (the jitter buffer adds its 60 ms on top), reported, not timed.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(b->firstArrival - start).count();
  std::printf("first voice frame arrived %lld ms after speech began; %zu samples played\n",
              static_cast<long long>(ms), b->device.played.size());
  EXPECT_LT(ms, 2000);

  a->voice.MuteSelf();
  Talk(*a, *b, 10);  // what was under way plays out
  const size_t arrived = static_cast<size_t>(b->arrived), played = b->device.played.size();
  Talk(*a, *b, 25);
  EXPECT_EQ(static_cast<size_t>(b->arrived), arrived);
  // Only the concealment tail after the last frame, at most a few turns, and it fades.
  EXPECT_LE(b->device.played.size() - played, VOICE_FRAME_SAMPLES * VoiceJitterBuffer::MAX_MISSES);
}

TEST_F(VoiceRelay, AConnectionWithoutASeatIsNeitherSeatedNorHeard) {
  const std::string name = "voice-third-" + std::to_string(::getpid());
  auto [a, b] = Pair(name);
  Seat& c = Connect(name + "-c");
  ASSERT_TRUE(c.client.JoinRoom(name));
  ASSERT_TRUE(Until([&] { return c.failCode != 0; }));
  EXPECT_EQ(c.failCode, REALTIME_ROOM_FULL);
  EXPECT_FALSE(c.client.SendVoice(0, {1, 2, 3}));  // not in a room: nothing to send it into
  c.voice.JoinChannel(name);
  EXPECT_FALSE(c.voice.InChannel());
  Talk(*a, *b, 10);
  EXPECT_EQ(c.arrived, 0);
}

TEST_F(VoiceRelay, FramesLostOnTheWayAreConcealedAndTheToneHolds) {
  auto [a, b] = Pair("voice-loss-" + std::to_string(::getpid()));
  b->dropEvery = 7;  // about 14 % of the frames never reach the decoder
  Talk(*a, *b, 100);
  EXPECT_GT(b->voice.FramesConcealed(), 8u);
  ASSERT_GT(b->device.played.size(), VOICE_FRAME_SAMPLES * 70);
  EXPECT_NEAR(MeasuredHz(b->device.played, VOICE_FRAME_SAMPLES * 5, b->device.played.size()), 440.0, 15.0);
}

}  // namespace
}  // namespace orv
