// Every decoder of the match protocol on arbitrary bytes: the first byte picks the event code,
// the rest is the event's content; the second and later bytes also go straight to each record's
// decoder. A record that decodes must encode back to the same length.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/online/MatchCodec.h"
#include "game/platform/Log.h"

namespace {
struct SilentLog : orv::ILog {
  void Info(std::string_view) override {}
  void Error(std::string_view) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SilentLog log;
  orv::SetLog(&log);
  if (size == 0) return 0;
  const std::span<const uint8_t> content(data + 1, size - 1);
  if (auto payload = orv::DecodeEventContent(data[0], content)) {
    if (orv::EncodeEventContent(*payload).size() != content.size()) std::abort();
  }
  if (auto s = orv::DeSerailizeGameState(content)) {
    std::vector<uint8_t> out;
    if (orv::SerializeGameState(out, *s) != content.size()) std::abort();
  }
  if (auto d = orv::DeserializeOpponentData(content)) {
    std::vector<uint8_t> out;
    if (orv::SerializeOpponentData(out, *d) != content.size()) std::abort();
  }
  if (auto h = orv::DeSerializeCueHitInfo(content)) {
    std::vector<uint8_t> out;
    if (orv::SerializeCueHitInfo(out, *h) != content.size()) std::abort();
  }
  return 0;
}
