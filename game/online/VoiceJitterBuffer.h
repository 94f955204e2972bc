#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace orv {

// Orders the coded voice frames of one sender by their 16-bit sequence numbers and hands them out
// one per 20 ms. Playback starts once TARGET_FRAMES are waiting, which absorbs that much network
// jitter; a frame that has not arrived when its turn comes is reported lost (the codec conceals
// it); after MAX_MISSES turns with nothing waiting, playback stops and buffers again.
class VoiceJitterBuffer {
 public:
  static constexpr size_t TARGET_FRAMES = 3;   // 60 ms of delay bought against jitter
  static constexpr size_t MAX_FRAMES = 25;     // beyond this the oldest are skipped (500 ms)
  static constexpr int MAX_MISSES = 3;

  enum class Pull { Frame, Lost, Empty };

  // A frame as it arrived; late ones (their turn has passed) and repeats are dropped.
  void Push(uint16_t seq, std::vector<uint8_t> frame);
  // The next turn: a frame (in out), a lost frame, or nothing to play.
  Pull Next(std::vector<uint8_t>& out);
  void Reset();

  size_t Waiting() const { return frames_.size(); }
  uint64_t Dropped() const { return dropped_; }

 private:
  // The sequence number on a line that does not wrap, placed nearest the next turn.
  int64_t Extend(uint16_t seq) const;

  std::map<int64_t, std::vector<uint8_t>> frames_;
  bool playing_ = false;
  bool anchored_ = false;  // next_ holds a position on the line
  int64_t next_ = 0;
  int misses_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace orv
