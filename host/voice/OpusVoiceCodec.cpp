/*
 * Turns fixed-length mono voice frames into Opus packets and back through libopus. The constructor
 * makes the encoder first, then the decoder, and stops at the first failure with its text in
 * error_. Encode, Decode and Conceal check their own handle and report failure by an empty packet
 * or false. Decode and Conceal advance the same decoder state, so they must be called in playing
 * order, one of them per frame.
 */
#include "host/voice/OpusVoiceCodec.h"

#include <opus.h>

namespace orv {

OpusVoiceCodec::OpusVoiceCodec() {
  int err = OPUS_OK;
  encoder_ = opus_encoder_create(VOICE_SAMPLE_RATE, 1, OPUS_APPLICATION_VOIP, &err);
  if (err != OPUS_OK) {
    error_ = std::string("opus encoder: ") + opus_strerror(err);
    encoder_ = nullptr;
    return;
  }
  opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(BITRATE));
  opus_encoder_ctl(encoder_, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
  // Lost frames are expected on a phone's link: a little in-band redundancy helps concealment.
  opus_encoder_ctl(encoder_, OPUS_SET_PACKET_LOSS_PERC(10));
  decoder_ = opus_decoder_create(VOICE_SAMPLE_RATE, 1, &err);
  if (err != OPUS_OK) {
    error_ = std::string("opus decoder: ") + opus_strerror(err);
    decoder_ = nullptr;
  }
}

OpusVoiceCodec::~OpusVoiceCodec() {
  if (encoder_) opus_encoder_destroy(encoder_);
  if (decoder_) opus_decoder_destroy(decoder_);
}

std::vector<uint8_t> OpusVoiceCodec::Encode(const int16_t* frame) {
  if (!encoder_) return {};
  std::vector<uint8_t> out(512);  // far above what 20 ms at 16 kbit/s takes (about 40 bytes)
  const opus_int32 n = opus_encode(encoder_, frame, static_cast<int>(VOICE_FRAME_SAMPLES), out.data(),
                                   static_cast<opus_int32>(out.size()));
  if (n < 0) return {};
  // Cuts the buffer to the bytes libopus wrote, since the vector's size is the packet length
  // Decode later passes on.
  out.resize(static_cast<size_t>(n));
  return out;
}

bool OpusVoiceCodec::Decode(const std::vector<uint8_t>& coded, int16_t* frame) {
  if (!decoder_ || coded.empty()) return false;
  const int n = opus_decode(decoder_, coded.data(), static_cast<opus_int32>(coded.size()), frame,
                            static_cast<int>(VOICE_FRAME_SAMPLES), 0);
  return n == static_cast<int>(VOICE_FRAME_SAMPLES);
}

bool OpusVoiceCodec::Conceal(int16_t* frame) {
  if (!decoder_) return false;
  // A null packet of length 0 tells libopus the frame was lost; it then extrapolates from earlier
  // frames, for exactly the length asked.
  const int n = opus_decode(decoder_, nullptr, 0, frame, static_cast<int>(VOICE_FRAME_SAMPLES), 0);
  return n == static_cast<int>(VOICE_FRAME_SAMPLES);
}

void OpusVoiceCodec::Reset() {
  if (encoder_) opus_encoder_ctl(encoder_, OPUS_RESET_STATE);
  if (decoder_) opus_decoder_ctl(decoder_, OPUS_RESET_STATE);
}

}  // namespace orv
