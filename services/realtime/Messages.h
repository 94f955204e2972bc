#pragma once
// Builders of the server's answers that both connections and rooms send.
#include <memory>
#include <string>

#include "realtime/Wire.h"

namespace orv::realtime {

using Frame = std::shared_ptr<const std::string>;

inline Frame frame(Writer&& w) { return std::make_shared<const std::string>(w.take()); }

inline Frame errorFrame(std::uint32_t req, Kind request, std::uint16_t code, std::string_view message) {
  return frame(std::move(Writer(Kind::Error).u32(req).u8(static_cast<std::uint8_t>(request)).u16(code).str(message)));
}

inline Frame doneFrame(std::uint32_t req, Kind request) {
  return frame(std::move(Writer(Kind::Done).u32(req).u8(static_cast<std::uint8_t>(request))));
}

}  // namespace orv::realtime
