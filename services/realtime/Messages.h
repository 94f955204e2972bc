#pragma once
// Builders of the server's answers that both connections and rooms send.
#include <memory>
#include <string>
#include <vector>

#include "realtime/Directory.h"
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

inline Frame roomListFrame(std::uint32_t req, const std::vector<RoomListing>& rooms) {
  Writer w(Kind::RoomList);
  w.u32(req).u16(static_cast<std::uint16_t>(rooms.size()));
  for (const auto& l : rooms) w.str(l.name).u8(l.players).u8(l.maxPlayers).props(l.published);
  return frame(std::move(w));
}

// The lobby shows at most this many rooms.
constexpr std::size_t kMaxListedRooms = 100;

}  // namespace orv::realtime
