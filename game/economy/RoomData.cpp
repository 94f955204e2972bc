/*
 * Turns the room catalogue into a RoomSystem and answers lookups on it. RoomManagerFactory::Create
 * parses and checks the whole text, then publishes the result as the shared instance that
 * Instance() returns. Most lookups rely on the order Parse enforces, with one-against-one rooms in
 * the first online mode and tournament rooms in the second. Lookups that return pointers point
 * into the RoomData itself, so the caller must keep that object alive while using them.
 */
#include "game/economy/RoomData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/JsonFields.h"

namespace orv {

std::string_view ToString(OptionType type) {
  switch (type) {
    case OptionType::Tournament: return "Tournament";
    case OptionType::Practice: return "Practice";
    case OptionType::Vs: return "Vs";
  }
  return "";
}

int32_t MultiplyCoins(int64_t fee, int64_t factor) {
  // The product is taken in 64 bits and then clamped: 500 x 2 gives 1000, while 2000000000 x 2
  // gives 2147483647 instead of wrapping.
  const int64_t v = fee * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

namespace {
const Room* FindRoom(const std::vector<Online>& online, size_t mode, int32_t id) {
  // A mode that is not there gives no room, which lets the lookups work on a RoomData that has no
  // catalogue yet.
  if (mode >= online.size()) return nullptr;
  for (const auto& r : online[mode].Rooms) {
    if (r.id == id) return &r;
  }
  return nullptr;
}
}  // namespace

const Room* RoomData::GetOnlineRoomDetails(int32_t id) const {
  // Parse keeps room ids unique only within a mode. When both modes use the same id, the
  // one-against-one room wins here, and the tournament room is reached through
  // GetTournamentOnlineRoomDetails.
  if (const Room* r = FindRoom(roomSystem.options.online, 0, id)) return r;
  return FindRoom(roomSystem.options.online, 1, id);
}

const Room* RoomData::GetTournamentOnlineRoomDetails(int32_t id) const {
  return FindRoom(roomSystem.options.online, 1, id);
}

const Online* RoomData::GetOnlineOptionDetails(OptionType type) const {
  for (const auto& o : roomSystem.options.online) {
    // This search goes by name where the room lookups go by position; Parse checks that the two
    // agree for the first two modes.
    if (o.name == ToString(type)) return &o;
  }
  return nullptr;
}

std::vector<Room> RoomData::GetAllOnlineRoomDetailsList(OptionType type) const {
  const Online* o = GetOnlineOptionDetails(type);
  // The rooms are copied, so the result stays valid after the catalogue is replaced. A missing
  // mode gives an empty list.
  return o ? o->Rooms : std::vector<Room>{};
}

const Option* RoomData::GetOfflineOptionDetails(OptionType type) const {
  if (roomSystem.options.offline.empty()) return nullptr;
  // Only the first offline mode is searched; options of later modes are not found here.
  for (const auto& o : roomSystem.options.offline.front().Options) {
    if (o.Name == ToString(type)) return &o;
  }
  return nullptr;
}

std::vector<std::string> RoomData::GetRoomNamesOnline() const {
  std::vector<std::string> out;
  if (!roomSystem.options.online.empty())
    for (const auto& r : roomSystem.options.online.front().Rooms) out.push_back(r.Name);
  return out;
}

std::vector<std::string> RoomData::GetOptionForOffline() const {
  std::vector<std::string> out;
  if (!roomSystem.options.offline.empty())
    for (const auto& o : roomSystem.options.offline.front().Options) out.push_back(o.Name);
  return out;
}

std::vector<std::string> RoomData::GetOptionsAvailableInOnline() const {
  std::vector<std::string> out;
  for (const auto& o : roomSystem.options.online) out.push_back(o.name);
  return out;
}

std::vector<std::string> RoomData::GetOptionsAvailableOffline() const {
  std::vector<std::string> out;
  for (const auto& o : roomSystem.options.offline) out.push_back(o.name);
  return out;
}

int32_t RoomData::WinXP(int32_t id) const {
  const Room* r = GetOnlineRoomDetails(id);
  // An unknown id gives 0, as the fee, prize and losing XP lookups also do, so callers cannot tell
  // it from a room that grants nothing.
  return r ? r->xp.Win : 0;
}
int32_t RoomData::LoseXP(int32_t id) const {
  const Room* r = GetOnlineRoomDetails(id);
  return r ? r->xp.Lose : 0;
}
int32_t RoomData::EntryFee(int32_t id) const {
  const Room* r = GetOnlineRoomDetails(id);
  return r ? r->costDetails.EntryFee : 0;
}
int32_t RoomData::Prize(int32_t id) const {
  const Room* r = GetOnlineRoomDetails(id);
  // The prize is the entry fee times PrizeFactor, so a fee of 100 with a factor of 2 pays 200.
  // WinfeeFactor plays no part.
  return r ? MultiplyCoins(r->costDetails.EntryFee, r->costDetails.PrizeFactor) : 0;
}
int32_t RoomData::PracticeFee() const {
  const auto& off = roomSystem.options.offline;
  // Parse refuses an empty first mode, but the RoomData that exists before any catalogue is loaded
  // has no modes at all.
  if (off.empty() || off.front().Options.empty()) return 0;
  return off.front().Options.front().costDetails.EntryFee;
}

namespace {
CostDetails ReadCost(const JsonFields& f) {
  CostDetails c;
  // The fee and the prize factor have no fallback, unlike WinfeeFactor and isFullBid, because
  // entry costs and prizes are computed from them.
  c.EntryFee = f.Int("EntryFee");
  c.WinfeeFactor = f.DoubleOr("WinfeeFactor", 0.0);
  c.PrizeFactor = f.Int("PrizeFactor");
  c.isFullBid = f.BoolOr("isFullBid", false);
  if (c.EntryFee < 0) f.Fail("EntryFee", "must not be negative");
  if (c.PrizeFactor < 0) f.Fail("PrizeFactor", "must not be negative");
  // The comparison is negated so that NaN fails as well, since NaN >= 0.0 is false. Infinity
  // passes it and is caught by the second test.
  if (!(c.WinfeeFactor >= 0.0) || !std::isfinite(c.WinfeeFactor)) f.Fail("WinfeeFactor", "must be a number of 0 or more");
  return c;
}

XP ReadXP(const JsonFields& f) {
  XP xp{f.Int("Win"), f.Int("Lose")};
  if (xp.Win < 0) f.Fail("Win", "must not be negative");
  if (xp.Lose < 0) f.Fail("Lose", "must not be negative");
  return xp;
}

int32_t ReadRequiredLevel(const JsonFields& f) {
  // A missing level reads as 0, the lowest value accepted.
  const int32_t level = f.IntOr("RequiredLevel", 0);
  if (level < 0) f.Fail("RequiredLevel", "must not be negative");
  return level;
}

Room ReadRoom(const JsonFields& f) {
  Room r;
  r.id = f.Int("id");
  if (r.id < 1) f.Fail("id", "must be 1 or more");
  r.Name = f.String("Name");
  r.color = f.StringOr("color", "#FFFFFF");
  r.RoomBackground = f.StringOr("RoomBackground", "");
  r.RoomNameForeground = f.StringOr("RoomNameForeground", "");
  r.ImageName = f.StringOr("ImageName", "");
  r.RequiredLevel = ReadRequiredLevel(f);
  r.pot8Ball = f.BoolOr("pot8Ball", false);
  r.costDetails = ReadCost(f.Object("CostDetails"));
  r.xp = ReadXP(f.Object("XP"));
  // The game type is optional; without it the room keeps the defaults of its type.
  if (f.Has("GameType")) {
    const JsonFields g = f.Object("GameType");
    r.gameType = {g.StringOr("Name", ""), g.IntOr("id", 0)};
  }
  return r;
}
}  // namespace

// Everything is gathered in a local RoomSystem, so a failure at any depth leaves no partly read
// catalogue behind.
RoomSystem RoomManagerFactory::Parse(std::string_view json, const std::string& source) {
  const nlohmann::json doc = JsonFields::ParseObject(json, source);
  const JsonFields root(doc, source);
  const JsonFields options = root.Object("Options");
  RoomSystem sys;
  const auto& online = options.Array("Online");
  // The first online mode holds the one-against-one rooms, the second the tournament rooms; some
  // readers take them by place, others by name, so both must agree.
  if (online.size() < 2) options.Fail("Online", "must hold the one-against-one and the tournament modes");
  for (size_t i = 0; i < online.size(); ++i) {
    const JsonFields m = options.Element("Online", i);
    Online o;
    o.name = m.String("name");
    // Only the first two modes have fixed names. Further modes may carry any name and are still
    // read in full.
    if (i < 2) {
      const std::string_view expected = ToString(i == 0 ? OptionType::Vs : OptionType::Tournament);
      if (o.name != expected) m.Fail("name", "must be \"" + std::string(expected) + "\"");
    }
    o.NumberOfPlayers = m.IntOr("NumberOfPlayers", 2);
    const auto& rooms = m.Array("Rooms");
    // The room list, the computer opponent and the winner's prize all start from a room of the first mode.
    if (i == 0 && rooms.empty()) m.Fail("Rooms", "must hold at least one room");
    for (size_t k = 0; k < rooms.size(); ++k) {
      Room r = ReadRoom(m.Element("Rooms", k));
      // The new room is compared with those already read in this mode, because FindRoom stops at
      // the first match and a repeated id would hide the later room.
      for (const auto& other : o.Rooms)
        if (other.id == r.id) m.Element("Rooms", k).Fail("id", "repeats room id " + std::to_string(r.id));
      o.Rooms.push_back(std::move(r));
    }
    sys.options.online.push_back(std::move(o));
  }
  const auto& offline = options.Array("Offline");
  if (offline.empty()) options.Fail("Offline", "must hold at least one offline mode");
  for (size_t i = 0; i < offline.size(); ++i) {
    const JsonFields m = options.Element("Offline", i);
    Offline o;
    o.name = m.String("name");
    const auto& opts = m.Array("Options");
    // The first option's fee is the pass-and-play fee.
    if (i == 0 && opts.empty()) m.Fail("Options", "must hold at least one option");
    for (size_t k = 0; k < opts.size(); ++k) {
      const JsonFields of = m.Element("Options", k);
      Option op;
      op.Name = of.String("Name");
      op.ImageName = of.StringOr("ImageName", "");
      op.RequiredLevel = ReadRequiredLevel(of);
      op.costDetails = ReadCost(of.Object("CostDetails"));
      // Offline options may leave out their XP, while online rooms must state it.
      op.xp = of.Has("XP") ? ReadXP(of.Object("XP")) : XP{};
      o.Options.push_back(std::move(op));
    }
    sys.options.offline.push_back(std::move(o));
  }
  return sys;
}

namespace {
std::shared_ptr<RoomData>& Current() {
  // The instance starts as an empty RoomData, so Instance() never returns null before the first
  // Create; lookups then give null, 0 or empty lists.
  static std::shared_ptr<RoomData> current = std::make_shared<RoomData>();
  return current;
}
}  // namespace

std::shared_ptr<RoomData> RoomManagerFactory::Create(std::string_view json, const std::string& source) {
  // Parse runs before the shared pointer is changed, so a bad catalogue leaves the current one in
  // use. Holders of the earlier pointer keep their old data until they call Instance() again.
  auto data = std::make_shared<RoomData>(Parse(json, source));
  Current() = data;
  return data;
}
std::shared_ptr<RoomData> RoomManagerFactory::Instance() { return Current(); }

}  // namespace orv
