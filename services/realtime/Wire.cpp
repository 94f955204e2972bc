/*
 * Moves protocol values in and out of message bytes. Writer appends to a buffer and cuts whatever
 * its length fields cannot express, while Reader moves one cursor over bytes it does not own and
 * throws WireError on the first thing that does not fit. Fields carry no names, so both sides must
 * keep the same order, and end() belongs after the last read.
 */
#include "realtime/Wire.h"

#include <algorithm>

namespace orv::realtime {

// The pointer leads into props and lasts only until the vector changes. A key stored with a null
// value still gives a pointer; nullptr means the key is absent.
const PropValue* findProp(const Props& props, std::string_view key) {
  for (const auto& [k, v] : props)
    if (k == key) return &v;
  return nullptr;
}

void putProp(Props& props, const std::string& key, const PropValue& value) {
  auto it = std::find_if(props.begin(), props.end(), [&](const auto& kv) { return kv.first == key; });
  if (std::holds_alternative<std::monostate>(value)) {
    if (it != props.end()) props.erase(it);
  } else if (it != props.end()) {
    it->second = value;
  } else {
    props.emplace_back(key, value);
  }
}

Writer& Writer::str(std::string_view s) {
  const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(s.size(), 0xFFFF));
  u16(n);
  buf_.append(s.data(), n);
  return *this;
}

Writer& Writer::props(const Props& p) {
  // The count byte and the loop stop at the same 255, so the count matches the entries that
  // follow.
  u8(static_cast<std::uint8_t>(std::min<std::size_t>(p.size(), 255)));
  for (std::size_t i = 0; i < p.size() && i < 255; ++i) {
    str(p[i].first);
    const auto& v = p[i].second;
    if (const auto* n = std::get_if<std::int32_t>(&v)) u8('i').i32(*n);
    else if (const auto* s = std::get_if<std::string>(&v)) u8('s').str(*s);
    else u8('n');
  }
  return *this;
}

void Reader::need(std::size_t n) const {
  // at_ never passes the size, so this subtraction cannot wrap, whereas at_ + n could.
  if (b_.size() - at_ < n) throw WireError("truncated message");
}

std::uint8_t Reader::u8() {
  need(1);
  return static_cast<std::uint8_t>(b_[at_++]);
}

std::uint16_t Reader::u16() {
  // Read in its own statement because C++ does not fix the order of operands of |. Bytes 01 02
  // give 258.
  const auto hi = u8();
  return static_cast<std::uint16_t>((hi << 8) | u8());
}

std::uint32_t Reader::u32() {
  const std::uint32_t hi = u16();
  return (hi << 16) | u16();
}

std::string Reader::str(std::size_t maxBytes, const char* what) {
  const std::size_t n = u16();
  need(n);
  if (n > maxBytes) throw WireError(std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
  std::string s(b_.substr(at_, n));
  at_ += n;
  return s;
}

Props Reader::props(const char* what) {
  const std::size_t count = u8();
  if (count > kMaxProps) throw WireError(std::string(what) + ": more than " + std::to_string(kMaxProps) + " properties");
  Props out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto key = str(kMaxKeyBytes, "a property key");
    if (key.empty()) throw WireError("an empty property key");
    const auto type = u8();
    PropValue v;
    if (type == 'i') v = i32();
    else if (type == 's') v = str(kMaxTextValueBytes, "a property text");
    else if (type != 'n') throw WireError("unknown property type " + std::to_string(type));
    // Checked before appending, so out never holds a key twice.
    if (findProp(out, key)) throw WireError("property " + key + " given twice");
    out.emplace_back(std::move(key), std::move(v));
  }
  return out;
}

void Reader::end() const {
  if (at_ != b_.size()) throw WireError(std::to_string(b_.size() - at_) + " bytes after the end of the message");
}

}  // namespace orv::realtime
