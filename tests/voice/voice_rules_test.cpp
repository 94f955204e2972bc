// The voice client's rules on the in-process realtime service with the real speech codec: the
// jitter buffer's order and losses, levels from the settings, mutes that survive a rejoin, the
// opponent's bar falling 2.2 s after the last report, and the channels that are never joined.
#include <gtest/gtest.h>

#include "VoiceKit.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/online/ChorusVoice.h"
#include "host/headless/LoopbackRealtime.h"
#include "host/headless/MemorySettingsStore.h"
#include "host/headless/ScriptedVoiceDevice.h"
#include "host/voice/OpusVoiceCodec.h"

namespace orv {
namespace {

using voicetest::MeasuredHz;
using voicetest::ToneFrame;
using Pull = VoiceJitterBuffer::Pull;

std::vector<uint8_t> F(int tag) { return {static_cast<uint8_t>(tag)}; }

// Pushes frames by sequence number, then names each turn: the frame's tag, or L (lost) / E (empty).
std::string Play(VoiceJitterBuffer& jb, const std::vector<int>& seqs, int turns) {
  for (int s : seqs) jb.Push(static_cast<uint16_t>(s), F(s & 0xFF));
  std::string out;
  std::vector<uint8_t> got;
  for (int i = 0; i < turns; ++i) {
    const Pull p = jb.Next(got);
    out += p == Pull::Frame ? std::to_string(got[0]) : (p == Pull::Lost ? "L" : "E");
    out += ' ';
  }
  return out;
}

TEST(VoiceJitterBuffer, OrdersFillsGapsAndStopsWhenTheTalkerDoes) {
  struct Case {
    const char* what;
    std::vector<int> seqs;
    int turns;
    const char* expect;
  } cases[] = {
      {"waits for three frames", {1, 2}, 2, "E E "},
      {"in order", {1, 2, 3, 4}, 4, "1 2 3 4 "},
      {"reordered on the way", {3, 1, 2, 5, 4}, 5, "1 2 3 4 5 "},
      {"a missing frame is lost, then play goes on", {1, 2, 3, 5, 6}, 5, "1 2 3 L 5 "},
      {"repeats are dropped", {1, 1, 2, 2, 3}, 4, "1 2 3 L "},
      {"across the 16-bit wrap", {65534, 65535, 0, 1}, 4, "254 255 0 1 "},
      {"nothing more: three concealed, then silence", {1, 2, 3}, 8, "1 2 3 L L L E E "},
  };
  for (const auto& c : cases) {
    VoiceJitterBuffer jb;
    EXPECT_EQ(Play(jb, c.seqs, c.turns), c.expect) << c.what;
  }
}

TEST(VoiceJitterBuffer, LateFramesAndAFloodAreDropped) {
  VoiceJitterBuffer jb;
  EXPECT_EQ(Play(jb, {10, 11, 12}, 2), "10 11 ");
  // 10 and 11 have been played: arriving again they are late.
  EXPECT_EQ(Play(jb, {10, 11, 13}, 2), "12 13 ");
  EXPECT_EQ(jb.Dropped(), 2u);
  VoiceJitterBuffer flooded;
  std::vector<int> many;
  for (int i = 0; i < 40; ++i) many.push_back(i);
  for (int s : many) flooded.Push(static_cast<uint16_t>(s), F(s));
  EXPECT_EQ(flooded.Waiting(), VoiceJitterBuffer::MAX_FRAMES);
  std::vector<uint8_t> got;
  ASSERT_EQ(flooded.Next(got), Pull::Frame);
  EXPECT_EQ(got[0], 40 - VoiceJitterBuffer::MAX_FRAMES);  // the oldest were skipped
}

// Two seats of one in-process room, each with its voice client, device and Opus codec.
class VoiceRoom : public ::testing::Test {
 protected:
  VoiceRoom() : a(hub.NewClient()), b(hub.NewClient()), va(a.get(), &da, &ca), vb(b.get(), &db, &cb) {
    a->SetListener(&la);
    b->SetListener(&lb);
    la.voice = &va;
    lb.voice = &vb;
    a->Connect({});
    b->Connect({});
    a->CreateRoom("room-7", {});
    b->JoinRoom("room-7");
    Pump();
    va.Initialize();
    vb.Initialize();
  }
  struct Forward : IRealtimeListener {
    ChorusVoice* voice = nullptr;
    void OnVoice(int actor, uint16_t seq, const std::vector<uint8_t>& f) override { voice->OnVoice(actor, seq, f); }
  };
  void Pump() {
    a->Service();
    b->Service();
  }
  // frames turns of 20 ms; A says a tone on each while speaking.
  void Talk(int frames, bool speaking = true) {
    for (int i = 0; i < frames; ++i, ++k) {
      if (speaking) da.Speak(ToneFrame(440, k));
      va.Update(VOICE_FRAME_MS);
      Pump();
      vb.Update(VOICE_FRAME_MS);
    }
  }

  ScopedMemorySettingsStore settings;
  LoopbackRealtimeHub hub;
  std::unique_ptr<LoopbackRealtimeClient> a, b;
  ScriptedVoiceDevice da, db;
  OpusVoiceCodec ca, cb;
  ChorusVoice va, vb;
  Forward la, lb;
  int k = 0;
};

TEST_F(VoiceRoom, TheOtherSeatHearsTheToneAtItsPitch) {
  ASSERT_TRUE(ca.Ready()) << ca.Error();
  va.JoinChannel("room-7");
  vb.JoinChannel(" room-7 ");  // the name is trimmed
  ASSERT_TRUE(va.InChannel() && vb.InChannel());
  Talk(50);
  EXPECT_EQ(va.FramesSent(), 50u);
  ASSERT_GT(db.played.size(), VOICE_FRAME_SAMPLES * 40);
  EXPECT_NEAR(MeasuredHz(db.played, VOICE_FRAME_SAMPLES * 5, db.played.size()), 440.0, 8.0);
  EXPECT_GT(vb.GetVoiceIndication(), 0u);
  EXPECT_TRUE(da.played.empty());  // nobody's speech comes back to its speaker
}

TEST_F(VoiceRoom, LevelsComeFromTheSettingsAsWholeSignalLevels) {
  struct Case {
    float mic, speaker;
    int recording, playback;
  } cases[] = {{ChorusVoice::DEFAULT_VOLUME, ChorusVoice::DEFAULT_VOLUME, 100, 100}, {1.0f, 0.0f, 400, 0}, {0.5f, 0.75f, 200, 300}};
  for (const auto& c : cases) {
    PersistentManager::SetFloat(PersistentConstants::OpponentMic, c.mic);
    PersistentManager::SetFloat(PersistentConstants::OpponentSpeaker, c.speaker);
    va.LeaveChannel();
    va.JoinChannel("room-7");
    EXPECT_EQ(va.RecordingLevel(), c.recording);
    EXPECT_EQ(va.PlaybackLevel(), c.playback);
  }
  va.SetSpeakerVolume(2.0f);  // out of range: held to the scale
  EXPECT_EQ(va.PlaybackLevel(), ChorusVoice::LEVEL_SCALE);
}

TEST_F(VoiceRoom, MutesHoldAcrossARejoinAndSilenceTheirSide) {
  va.JoinChannel("room-7");
  vb.JoinChannel("room-7");
  va.MuteSelf();
  va.isMuteMic(true);
  va.LeaveChannel();
  va.JoinChannel("room-7");
  Talk(20);
  EXPECT_EQ(va.FramesSent(), 0u);
  EXPECT_TRUE(db.played.empty());
  va.UnmuteSelf();
  vb.MuteOpponent();
  Talk(20);
  EXPECT_GT(va.FramesSent(), 0u);
  EXPECT_TRUE(db.played.empty());  // heard (the bar moves) but not played
  EXPECT_GT(vb.GetVoiceIndication(), 0u);
}

TEST_F(VoiceRoom, TheBarFallsToZeroTwoPointTwoSecondsAfterTheLastReport) {
  va.JoinChannel("room-7");
  vb.JoinChannel("room-7");
  Talk(25);
  ASSERT_GT(vb.GetVoiceIndication(), 0u);
  // A stops; the buffer plays out and conceals for a few turns, then nothing is heard.
  int turns = 0;
  while (vb.GetVoiceIndication() > 0 && turns < 500) {
    Talk(1, false);
    ++turns;
  }
  const int ms = turns * VOICE_FRAME_MS;
  EXPECT_GE(ms, ChorusVoice::SILENCE_RESET_MS);
  EXPECT_LE(ms, ChorusVoice::SILENCE_RESET_MS + 400);
}

TEST_F(VoiceRoom, ChannelsThatAreNeverJoined) {
  va.JoinChannel("   ");
  EXPECT_FALSE(va.InChannel());
  va.JoinChannel("another-room");  // not this device's room
  EXPECT_FALSE(va.InChannel());
  std::string notice;
  da.microphonePresent = false;
  va.SetNoticeHandler([&](const std::string& n) { notice = n; });
  va.JoinChannel("room-7");
  EXPECT_TRUE(va.InChannel());  // the opponent can still be heard
  EXPECT_EQ(notice, "No microphone: voice chat is off");
  Talk(10);
  EXPECT_EQ(va.FramesSent(), 0u);
}

TEST_F(VoiceRoom, AJoinAfterALeaveWithoutInitialiseGetsNoReports) {
  va.JoinChannel("room-7");
  vb.JoinChannel("room-7");
  Talk(25);
  const unsigned before = vb.GetVoiceIndication();
  ASSERT_GT(before, 0u);
  vb.LeaveChannel();
  vb.JoinChannel("room-7");
  Talk(150, false);
  EXPECT_EQ(vb.GetVoiceIndication(), before);  // the bar keeps its last value
  vb.Initialize();
  Talk(150, false);
  EXPECT_EQ(vb.GetVoiceIndication(), 0u);
}

}  // namespace
}  // namespace orv
