/*
 * Writes and reads the binary form of realtime messages. Out appends fields to a buffer, and In
 * walks over received bytes with the cursor at_, throwing WireError when they run out or carry an
 * unknown type. Lists begin with a one-byte count, texts with a two-byte length, and variable
 * values with a type letter. The two RPC functions build on both classes, so a change to a writer
 * needs the same change in its reader.
 */
#include "host/net/RealtimeWire.h"

#include <algorithm>
#include <bit>

namespace orv::rtwire {

// Longer text is cut to 65535 bytes, so that the length written always matches the bytes that
// follow.
Out& Out::Str(std::string_view s) {
  const auto n = static_cast<uint16_t>(std::min<size_t>(s.size(), 0xFFFF));
  U16(n);
  bytes_.append(s.data(), n);
  return *this;
}

namespace {
void Value(Out& o, const RealtimeValue& v) {
  if (const auto* n = std::get_if<int32_t>(&v)) o.U8('i').I32(*n);
  else o.U8('s').Str(std::get<std::string>(v));
}
}  // namespace

// The count and the loop stop at the same limit: of 300 properties, 255 are announced and 255
// written. The layout is the one In::Changes reads, without the 'n' entries.
Out& Out::Props(const RealtimeProperties& p) {
  U8(static_cast<uint8_t>(std::min<size_t>(p.size(), 255)));
  size_t i = 0;
  for (const auto& [k, v] : p) {
    if (i++ == 255) break;
    Str(k);
    Value(*this, v);
  }
  return *this;
}

Out& Out::Changes(const std::vector<PropChange>& p) {
  U8(static_cast<uint8_t>(std::min<size_t>(p.size(), 255)));
  for (size_t i = 0; i < p.size() && i < 255; ++i) {
    Str(p[i].first);
    // An entry without a value is the letter 'n' alone, with nothing after it.
    if (p[i].second) Value(*this, *p[i].second);
    else U8('n');
  }
  return *this;
}

uint8_t In::U8() {
  if (at_ >= b_.size()) throw WireError("truncated message");
  return static_cast<uint8_t>(b_[at_++]);
}
uint16_t In::U16() {
  // The high byte is read in a statement of its own, because two U8 calls in one expression have
  // no fixed order. Bytes 1 and 2 give 258.
  const uint16_t hi = U8();
  return static_cast<uint16_t>((hi << 8) | U8());
}
uint32_t In::U32() {
  const uint32_t hi = U16();
  return (hi << 16) | U16();
}
std::string In::Str() {
  const size_t n = U16();
  // Compared by subtraction, which can't wrap because at_ never passes the end.
  if (b_.size() - at_ < n) throw WireError("truncated text");
  std::string s(b_.substr(at_, n));
  at_ += n;
  return s;
}
std::vector<PropChange> In::Changes() {
  const size_t count = U8();
  std::vector<PropChange> out;
  for (size_t i = 0; i < count; ++i) {
    std::string key = Str();
    const uint8_t type = U8();
    if (type == 'i') out.emplace_back(std::move(key), RealtimeValue{I32()});
    else if (type == 's') out.emplace_back(std::move(key), RealtimeValue{Str()});
    else if (type == 'n') out.emplace_back(std::move(key), std::nullopt);
    else throw WireError("unknown property type " + std::to_string(type));
  }
  return out;
}
// In::Changes does not check this itself, since more fields may follow it.
void In::End() const {
  if (at_ != b_.size()) throw WireError("bytes after the end of the message");
}

// Floats travel as their exact bits, so 1.0 is sent as 0x3F800000 and comes back unchanged.
// Arguments past the 255th are left out.
std::string EncodeRpcArgs(const std::vector<RpcArg>& args) {
  Out o(Kind::Rpc);  // the kind byte is cut off below: only the body is wanted
  o.U8(static_cast<uint8_t>(std::min<size_t>(args.size(), 255)));
  for (size_t i = 0; i < args.size() && i < 255; ++i) {
    const RpcArg& a = args[i];
    if (const auto* b = std::get_if<bool>(&a)) o.U8('b').U8(*b ? 1 : 0);
    else if (const auto* n = std::get_if<int32_t>(&a)) o.U8('i').I32(*n);
    else o.U8('f').U32(std::bit_cast<uint32_t>(std::get<float>(a)));
  }
  return o.Take().substr(1);
}

// The bytes must hold exactly one list: empty input throws at the count, and leftover bytes throw
// at End.
std::vector<RpcArg> DecodeRpcArgs(std::string_view bytes) {
  In in(bytes);
  const size_t n = in.U8();
  std::vector<RpcArg> out;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t type = in.U8();
    if (type == 'b') out.emplace_back(in.U8() != 0);
    else if (type == 'i') out.emplace_back(in.I32());
    else if (type == 'f') out.emplace_back(std::bit_cast<float>(in.U32()));
    else throw WireError("unknown call argument type " + std::to_string(type));
  }
  in.End();
  return out;
}

}  // namespace orv::rtwire
