#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/VoiceJitterBuffer.h"
#include "game/platform/Realtime.h"
#include "game/platform/Voice.h"

namespace orv {

// The working voice client: the match room is the channel. Speech is captured from the device,
// levelled, coded and sent through the realtime service to the other seat, which relays it
// without decoding; what arrives is ordered in a jitter buffer, decoded (lost frames concealed),
// levelled and played. Every 200 ms the opponent's level is reported for the match display's bar.
// Everything runs on the game's main loop from Update().
class ChorusVoice final : public IVoiceManager {
 public:
  static constexpr int REPORT_MS = 200;            // how often the opponent's level is measured
  static constexpr int SILENCE_RESET_MS = 2200;    // the bar drops to 0 this long after the last report
  static constexpr int LEVEL_SCALE = 400;          // a 0..1 setting becomes a 0..400 signal level
  static constexpr int UNITY_LEVEL = 100;          // the signal level that leaves samples unchanged
  static constexpr float DEFAULT_VOLUME = 0.25f;   // both voice settings' default

  // Levels are read from the settings store on every join; device and codec may be null (no voice).
  ChorusVoice(IRealtimeClient* realtime, IVoiceDevice* device, IVoiceCodec* codec);
  ~ChorusVoice() override;
  ChorusVoice(const ChorusVoice&) = delete;
  ChorusVoice& operator=(const ChorusVoice&) = delete;

  void Initialize() override;
  void JoinChannel(std::string_view channelName) override;
  void LeaveChannel() override;
  void MuteSelf() override;
  void UnmuteSelf() override;
  void MuteOpponent() override;
  void UnmuteOpponent() override;
  void SetRecordingVolume(float value) override;
  void SetSpeakerVolume(float value) override;
  void Uninitialize() override {}
  bool IsLoggedIn() const override { return true; }
  unsigned GetVoiceIndication() const override { return incomingVoice; }
  bool isMuteMic() const override { return muteMic_; }
  void isMuteMic(bool muted) override { muteMic_ = muted; }
  bool isMuteSpeaker() const override { return muteSpeaker_; }
  void isMuteSpeaker(bool muted) override { muteSpeaker_ = muted; }

  // A frame from the other seat (the connection controller passes the realtime service's on).
  void OnVoice(int senderActor, uint16_t seq, const std::vector<uint8_t>& frame);
  // Advances voice by elapsedMs of the game's clock: sends what was captured, plays what is due,
  // reports the opponent's level.
  void Update(uint32_t elapsedMs);
  // Called when the microphone cannot be opened: voice stays off and the player is told.
  void SetNoticeHandler(std::function<void(const std::string&)> notice) { notice_ = std::move(notice); }

  bool InChannel() const { return inChannel_; }
  const std::string& Channel() const { return channel_; }
  int RecordingLevel() const { return recordingLevel_; }  // 0..400
  int PlaybackLevel() const { return playbackLevel_; }    // 0..400
  bool Initialized() const { return isInitialized; }
  uint64_t FramesSent() const { return framesSent_; }
  uint64_t FramesConcealed() const { return framesConcealed_; }

  // The state the voice service's Part names.
  unsigned incomingVoice = 0;  // the latest level of a remote speaker, 0..255
  int timer = 0;               // ms since a remote speaker was last reported
  bool isInitialized = false;

 private:
  void SendCaptured();
  void PlayDue(uint32_t elapsedMs);
  void Report(uint32_t elapsedMs);
  void Play(std::array<int16_t, VOICE_FRAME_SAMPLES>& pcm);
  static int LevelOf(float value);

  IRealtimeClient* realtime_;
  IVoiceDevice* device_;
  IVoiceCodec* codec_;
  std::function<void(const std::string&)> notice_;
  bool inChannel_ = false;
  bool capturing_ = false;
  bool reportsAttached_ = false;  // volume reports run from Initialize() to the next leave
  bool muteMic_ = false, muteSpeaker_ = false;
  int recordingLevel_ = UNITY_LEVEL, playbackLevel_ = UNITY_LEVEL;
  std::string channel_;
  std::vector<int16_t> captured_;  // samples waiting to fill a frame
  uint16_t sendSeq_ = 0;
  int opponent_ = 0;               // the actor whose frames are played; the first that speaks
  VoiceJitterBuffer jitter_;
  uint32_t playClock_ = 0, reportClock_ = 0;
  int windowPeak_ = -1;            // the loudest sample heard this report window; -1: nobody spoke
  uint64_t framesSent_ = 0, framesConcealed_ = 0, framesReceived_ = 0;
};

// The second voice service's stand-in: every operation does nothing and the level is 0. Its
// connection values are configuration that no operation reads yet.
class CantorEngineManager final : public IVoiceManager {
 public:
  struct Connection {
    std::string endpoint, domain, issuer, key;
  };
  explicit CantorEngineManager(Connection connection = {}) : connection_(std::move(connection)) {}
  void Initialize() override {}
  void JoinChannel(std::string_view) override {}
  void LeaveChannel() override {}
  void MuteSelf() override {}
  void UnmuteSelf() override {}
  void MuteOpponent() override {}
  void UnmuteOpponent() override {}
  void SetRecordingVolume(float) override {}
  void SetSpeakerVolume(float) override {}
  void Uninitialize() override {}
  bool IsLoggedIn() const override { return false; }
  unsigned GetVoiceIndication() const override { return 0; }
  bool isMuteMic() const override { return muteMic_; }
  void isMuteMic(bool muted) override { muteMic_ = muted; }
  bool isMuteSpeaker() const override { return muteSpeaker_; }
  void isMuteSpeaker(bool muted) override { muteSpeaker_ = muted; }
  const Connection& Config() const { return connection_; }

 private:
  Connection connection_;
  bool muteMic_ = false, muteSpeaker_ = false;
};

}  // namespace orv
