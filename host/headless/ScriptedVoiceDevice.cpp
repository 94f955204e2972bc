/*
 * Hands out the queued microphone samples in order through a read index, and empties the buffer
 * once all are read.
 */
#include "host/headless/ScriptedVoiceDevice.h"

#include <algorithm>

namespace orv {

size_t ScriptedVoiceDevice::ReadCapture(int16_t* out, size_t max) {
  if (!captureOpen) return 0;
  const size_t n = std::min(max, mic_.size() - read_);
  std::copy_n(mic_.begin() + static_cast<std::ptrdiff_t>(read_), n, out);
  read_ += n;
  if (read_ == mic_.size()) {
    mic_.clear();
    read_ = 0;
  }
  return n;
}

}  // namespace orv
