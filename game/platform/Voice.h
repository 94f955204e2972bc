#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orv {

// Voice runs at 16 kHz, mono, in frames of 20 ms.
inline constexpr int VOICE_SAMPLE_RATE = 16000;
inline constexpr size_t VOICE_FRAME_SAMPLES = 320;
inline constexpr int VOICE_FRAME_MS = 20;

// The game's view of a voice service: one channel per match room. Levels are 0..1.
class IVoiceManager {
 public:
  virtual ~IVoiceManager() = default;
  virtual void Initialize() = 0;                                   // prepare the service
  virtual void JoinChannel(const std::string_view channelName) = 0;
  virtual void LeaveChannel() = 0;
  virtual void MuteSelf() = 0;                                     // stop sending this player's voice
  virtual void UnmuteSelf() = 0;
  virtual void MuteOpponent() = 0;                                 // stop playing the other player
  virtual void UnmuteOpponent() = 0;
  virtual void SetRecordingVolume(float value) = 0;                // microphone level, 0..1
  virtual void SetSpeakerVolume(float value) = 0;                  // opponent's playback level, 0..1
  virtual void Uninitialize() = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual unsigned GetVoiceIndication() const = 0;                 // the opponent's level, 0..255
  virtual bool isMuteMic() const = 0;
  virtual void isMuteMic(bool muted) = 0;
  virtual bool isMuteSpeaker() const = 0;
  virtual void isMuteSpeaker(bool muted) = 0;
};

// The microphone and the loudspeaker, as 16-bit samples at VOICE_SAMPLE_RATE. Calls come from the
// game's main loop; a device that captures on its own thread buffers what it has until read.
class IVoiceDevice {
 public:
  virtual ~IVoiceDevice() = default;
  // Opens the microphone; false when there is none or it may not be used (voice then stays off).
  virtual bool OpenCapture() = 0;
  virtual void CloseCapture() = 0;
  // Moves up to max captured samples into out; how many were moved.
  virtual size_t ReadCapture(int16_t* out, size_t max) = 0;
  virtual bool OpenPlayback() = 0;
  virtual void ClosePlayback() = 0;
  virtual void QueuePlayback(const int16_t* samples, size_t count) = 0;
};

// The speech codec: one VOICE_FRAME_SAMPLES frame in, one coded frame out, and back.
class IVoiceCodec {
 public:
  virtual ~IVoiceCodec() = default;
  // Codes one frame; empty on failure.
  virtual std::vector<uint8_t> Encode(const int16_t* frame) = 0;
  // Decodes one coded frame into VOICE_FRAME_SAMPLES samples; false when it does not decode.
  virtual bool Decode(const std::vector<uint8_t>& coded, int16_t* frame) = 0;
  // Makes up a frame for one that never arrived, from what came before.
  virtual bool Conceal(int16_t* frame) = 0;
  // Forgets the stream (a new channel starts fresh).
  virtual void Reset() = 0;
};

}  // namespace orv
