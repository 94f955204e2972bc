#include "game/online/VoiceJitterBuffer.h"

namespace orv {

int64_t VoiceJitterBuffer::Extend(uint16_t seq) const {
  if (!anchored_) return seq;
  const auto delta = static_cast<int16_t>(static_cast<uint16_t>(seq - static_cast<uint16_t>(next_)));
  return next_ + delta;
}

void VoiceJitterBuffer::Push(uint16_t seq, std::vector<uint8_t> frame) {
  const int64_t at = Extend(seq);
  if (!anchored_) {
    // The first frame fixes the line; frames a little older may still arrive before playback.
    anchored_ = true;
    next_ = at;
  }
  if ((playing_ && at < next_) || frames_.count(at)) {
    ++dropped_;
    return;
  }
  frames_.emplace(at, std::move(frame));
  if (!playing_ && at < next_) next_ = at;
  while (frames_.size() > MAX_FRAMES) {
    frames_.erase(frames_.begin());
    ++dropped_;
    if (playing_) next_ = frames_.begin()->first;
  }
}

VoiceJitterBuffer::Pull VoiceJitterBuffer::Next(std::vector<uint8_t>& out) {
  if (!playing_) {
    if (frames_.size() < TARGET_FRAMES) return Pull::Empty;
    playing_ = true;
    misses_ = 0;
    next_ = frames_.begin()->first;
  }
  if (frames_.empty()) {
    if (++misses_ > MAX_MISSES) {
      // The talker stopped (or the link did): wait for a new run of frames.
      playing_ = false;
      anchored_ = false;
      return Pull::Empty;
    }
    ++next_;
    return Pull::Lost;
  }
  misses_ = 0;
  auto it = frames_.begin();
  if (it->first != next_) {
    ++next_;
    return Pull::Lost;
  }
  out = std::move(it->second);
  frames_.erase(it);
  ++next_;
  return Pull::Frame;
}

void VoiceJitterBuffer::Reset() {
  frames_.clear();
  playing_ = false;
  anchored_ = false;
  next_ = 0;
  misses_ = 0;
}

}  // namespace orv
