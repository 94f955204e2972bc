#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/platform/Voice.h"

struct OpusEncoder;
struct OpusDecoder;

namespace orv {

// Speech coded with Opus: 16 kHz mono, 20 ms frames, 16 kbit/s, tuned for voice, with the
// decoder's own concealment standing in for a lost frame.
class OpusVoiceCodec final : public IVoiceCodec {
 public:
  static constexpr int BITRATE = 16000;

  OpusVoiceCodec();
  ~OpusVoiceCodec() override;
  OpusVoiceCodec(const OpusVoiceCodec&) = delete;
  OpusVoiceCodec& operator=(const OpusVoiceCodec&) = delete;

  // False when libopus refused to set up; every call then fails.
  bool Ready() const { return encoder_ && decoder_; }
  const std::string& Error() const { return error_; }

  std::vector<uint8_t> Encode(const int16_t* frame) override;
  bool Decode(const std::vector<uint8_t>& coded, int16_t* frame) override;
  bool Conceal(int16_t* frame) override;
  void Reset() override;

 private:
  OpusEncoder* encoder_ = nullptr;
  OpusDecoder* decoder_ = nullptr;
  std::string error_;
};

}  // namespace orv
