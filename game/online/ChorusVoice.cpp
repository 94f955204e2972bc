/*
 * Joins the voice channel of the match room, then on each Update() turns microphone samples into
 * coded frames for the other seat and plays the frames that have come in. OnVoice() only queues a
 * frame in the jitter buffer; PlayDue() takes it out when its time slot comes, and Play() keeps
 * the loudest sample for Report(), which sets the level. Frames move only between JoinChannel()
 * and LeaveChannel(), while level reports also need Initialize() first.
 */
#include "game/online/ChorusVoice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/platform/Log.h"

namespace orv {

ChorusVoice::ChorusVoice(IRealtimeClient* realtime, IVoiceDevice* device, IVoiceCodec* codec)
    : realtime_(realtime), device_(device), codec_(codec) {}

ChorusVoice::~ChorusVoice() {
  // Closes the device streams of a channel still joined, so the device must outlive this object.
  if (inChannel_) LeaveChannel();
}

int ChorusVoice::LevelOf(float value) {
  // NaN and infinities become 0, which is silence rather than full volume; the default 0.25
  // becomes 0.25 * 400 = 100, the unchanged level.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(value, 0.0f, 1.0f) * static_cast<float>(LEVEL_SCALE));
}

void ChorusVoice::Initialize() {
  reportsAttached_ = true;
  isInitialized = true;
  Log().Info("voice: initialised");
}

void ChorusVoice::JoinChannel(std::string_view channelName) {
  Log().Info("Join Channel");
  const auto first = channelName.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return;
  const auto last = channelName.find_last_not_of(" \t\r\n");
  const std::string name(channelName.substr(first, last - first + 1));
  // The channel is the match room: only its seats hear each other.
  if (!realtime_ || !realtime_->InRoom() || realtime_->RoomName() != name) {
    Log().Error("voice: channel " + name + " is not this device's room; not joined");
    return;
  }
  if (inChannel_ && channel_ == name) return;
  if (inChannel_) LeaveChannel();
  channel_ = name;
  inChannel_ = true;
  // Queued frames, leftover samples and the chosen speaker would otherwise carry over from the
  // previous channel.
  jitter_.Reset();
  captured_.clear();
  opponent_ = 0;
  playClock_ = 0;
  if (codec_) codec_->Reset();
  if (device_) {
    device_->OpenPlayback();
    capturing_ = device_->OpenCapture();
    if (!capturing_ && notice_) notice_("No microphone: voice chat is off");
  }
  playbackLevel_ = LevelOf(PersistentManager::GetFloat(PersistentConstants::OpponentSpeaker, DEFAULT_VOLUME));
  recordingLevel_ = LevelOf(PersistentManager::GetFloat(PersistentConstants::OpponentMic, DEFAULT_VOLUME));
  Log().Info("joinChannel callback uid: " + std::to_string(realtime_->LocalActor()) + ", channel: " + name +
             ", version: 1");
  if (muteMic_) MuteSelf();
  if (muteSpeaker_) MuteOpponent();
}

void ChorusVoice::LeaveChannel() {
  if (!inChannel_) return;
  Log().Info("onLeaveChannel callback duration 0, tx: " + std::to_string(framesSent_) + ", rx: " +
             std::to_string(framesReceived_) + ", tx kbps: 16, rx kbps: 16");
  inChannel_ = false;
  channel_.clear();
  if (device_) {
    if (capturing_) device_->CloseCapture();
    device_->ClosePlayback();
  }
  capturing_ = false;
  jitter_.Reset();
  // Volume reports stop until the next Initialize(): the bar keeps its last value.
  reportsAttached_ = false;
}

void ChorusVoice::MuteSelf() { muteMic_ = true; }
void ChorusVoice::UnmuteSelf() { muteMic_ = false; }
void ChorusVoice::MuteOpponent() { muteSpeaker_ = true; }
void ChorusVoice::UnmuteOpponent() { muteSpeaker_ = false; }
void ChorusVoice::SetRecordingVolume(float value) { recordingLevel_ = LevelOf(value); }
void ChorusVoice::SetSpeakerVolume(float value) { playbackLevel_ = LevelOf(value); }

void ChorusVoice::OnVoice(int senderActor, uint16_t seq, const std::vector<uint8_t>& frame) {
  if (!inChannel_ || frame.empty()) return;
  // 0 means nobody has spoken since the join; the first sender then holds the place until the next
  // join.
  if (opponent_ == 0) opponent_ = senderActor;
  if (senderActor != opponent_) return;  // a two-seat room has one other speaker
  ++framesReceived_;
  jitter_.Push(seq, frame);
}

void ChorusVoice::Update(uint32_t elapsedMs) {
  if (inChannel_) {
    SendCaptured();
    PlayDue(elapsedMs);
  }
  Report(elapsedMs);
}

void ChorusVoice::SendCaptured() {
  if (!device_ || !capturing_) return;
  std::array<int16_t, VOICE_FRAME_SAMPLES * 4> buf{};
  for (;;) {
    const size_t n = device_->ReadCapture(buf.data(), buf.size());
    captured_.insert(captured_.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
    if (n < buf.size()) break;
  }
  size_t at = 0;
  // Sends whole frames only; the remainder stays in captured_ for the next call.
  for (; captured_.size() - at >= VOICE_FRAME_SAMPLES; at += VOICE_FRAME_SAMPLES) {
    // Muted speech is read and thrown away, so unmuting sends what is said then, not a backlog.
    if (muteMic_ || !codec_) continue;
    std::array<int16_t, VOICE_FRAME_SAMPLES> frame{};
    for (size_t i = 0; i < VOICE_FRAME_SAMPLES; ++i) {
      // Level 400 makes a sample four times as loud: 10000 * 400 / 100 = 40000, which the clamp
      // holds at 32767 instead of letting it wrap.
      const int v = captured_[at + i] * recordingLevel_ / UNITY_LEVEL;
      frame[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
    const auto coded = codec_->Encode(frame.data());
    if (coded.empty() || !realtime_) continue;
    if (realtime_->SendVoice(sendSeq_, coded)) ++framesSent_;
    // The number moves on even when the send fails, so the lost frame leaves a gap in the
    // numbering.
    ++sendSeq_;
  }
  captured_.erase(captured_.begin(), captured_.begin() + static_cast<std::ptrdiff_t>(at));
}

void ChorusVoice::PlayDue(uint32_t elapsedMs) {
  playClock_ += elapsedMs;
  std::vector<uint8_t> coded;
  std::array<int16_t, VOICE_FRAME_SAMPLES> pcm{};
  while (playClock_ >= static_cast<uint32_t>(VOICE_FRAME_MS)) {
    // Each slot pulls one frame and the leftover time carries over, so playback keeps pace with
    // the clock whatever the update interval.
    playClock_ -= VOICE_FRAME_MS;
    const auto got = jitter_.Next(coded);
    if (got == VoiceJitterBuffer::Pull::Empty || !codec_) continue;
    bool ok = false;
    if (got == VoiceJitterBuffer::Pull::Frame) {
      ok = codec_->Decode(coded, pcm.data());
    }
    if (!ok) {
      // Lost on the way, or not decodable: the codec makes up the gap from what came before.
      ok = codec_->Conceal(pcm.data());
      ++framesConcealed_;
    }
    if (ok) Play(pcm);
  }
}

void ChorusVoice::Play(std::array<int16_t, VOICE_FRAME_SAMPLES>& pcm) {
  int peak = 0;
  for (auto& s : pcm) {
    // Measured before the volume and the mute apply, so the level follows the opponent's speech
    // even when the speaker is muted.
    peak = std::max(peak, std::abs(static_cast<int>(s)));
    s = static_cast<int16_t>(std::clamp(s * playbackLevel_ / UNITY_LEVEL, -32768, 32767));
  }
  windowPeak_ = std::max(windowPeak_, peak);
  if (!muteSpeaker_ && device_) device_->QueuePlayback(pcm.data(), pcm.size());
}

void ChorusVoice::Report(uint32_t elapsedMs) {
  if (!reportsAttached_) return;
  reportClock_ += elapsedMs;
  while (reportClock_ >= static_cast<uint32_t>(REPORT_MS)) {
    reportClock_ -= REPORT_MS;
    timer += REPORT_MS;
    // A silent frame has peak 0 and still counts as heard; -1 means no frame was played. A peak of
    // 32768 gives 256, which min() holds at 255. After a long update the first window takes the
    // peak and the rest count as silence.
    if (windowPeak_ >= 0) {
      // The opponent was heard in this window: its loudest sample on the 0..255 scale.
      incomingVoice = static_cast<unsigned>(std::min(255, windowPeak_ / 128));
      timer = 0;
      windowPeak_ = -1;
    }
    // Eleven empty windows of 200 ms add up to 2200.
    if (timer >= SILENCE_RESET_MS) {
      incomingVoice = 0;
      timer = 0;
    }
  }
}

}  // namespace orv
