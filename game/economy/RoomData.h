#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Kinds of play the room catalogue names.
enum class OptionType : int32_t { Tournament = 0, Practice = 1, Vs = 2 };
std::string_view ToString(OptionType type);

struct CostDetails {
  int32_t EntryFee = 0;        // coins to enter; for a full-bid room the minimum balance
  double WinfeeFactor = 0.0;   // carried in the data
  int32_t PrizeFactor = 0;     // prize = fee x PrizeFactor
  bool isFullBid = false;      // the fee is the whole balance ("ALL IN")
};

struct XP {
  int32_t Win = 0;
  int32_t Lose = 0;
};

struct GameType {
  std::string Name;
  int32_t id = 0;
};

struct Room {
  int32_t id = 0;
  std::string Name;
  std::string color;
  std::string RoomBackground;
  std::string RoomNameForeground;
  std::string ImageName;
  int32_t RequiredLevel = 0;
  bool pot8Ball = false;  // the 8-ball's pocket must be called
  CostDetails costDetails;
  XP xp;
  GameType gameType;
};

struct Online {
  std::string name;
  std::vector<Room> Rooms;
  int32_t NumberOfPlayers = 2;
};

struct Option {
  std::string Name;
  std::string ImageName;
  int32_t RequiredLevel = 0;
  CostDetails costDetails;
  XP xp;
};

struct Offline {
  std::string name;
  std::vector<Option> Options;
};

struct Options {
  std::vector<Online> online;
  std::vector<Offline> offline;
};

struct RoomSystem {
  Options options;
};

// The room catalogue and its queries.
class RoomData {
 public:
  RoomData() = default;
  explicit RoomData(RoomSystem system) : roomSystem(std::move(system)) {}

  // The room with id among the one-against-one rooms, else among the tournament rooms.
  const Room* GetOnlineRoomDetails(int32_t id) const;
  // The tournament room with id.
  const Room* GetTournamentOnlineRoomDetails(int32_t id) const;
  // Rooms of the online mode named by type, in display order.
  std::vector<Room> GetAllOnlineRoomDetailsList(OptionType type) const;
  // The online mode named by type.
  const Online* GetOnlineOptionDetails(OptionType type) const;
  // The first offline mode's option named by type.
  const Option* GetOfflineOptionDetails(OptionType type) const;
  // Names in catalogue order: the one-against-one rooms, the first offline mode's options, the
  // online modes, the offline modes.
  std::vector<std::string> GetRoomNamesOnline() const;
  std::vector<std::string> GetOptionForOffline() const;
  std::vector<std::string> GetOptionsAvailableInOnline() const;
  std::vector<std::string> GetOptionsAvailableOffline() const;
  // XP of a win / loss in room id; 0 for an unknown room.
  int32_t WinXP(int32_t id) const;
  int32_t LoseXP(int32_t id) const;
  // Entry fee of room id, coins; 0 for an unknown room.
  int32_t EntryFee(int32_t id) const;
  // EntryFee x PrizeFactor, coins (saturating).
  int32_t Prize(int32_t id) const;
  // The pass-and-play fee: the first offline option's entry fee, coins.
  int32_t PracticeFee() const;
  void SetData(RoomSystem system) { roomSystem = std::move(system); }
  const RoomSystem& System() const { return roomSystem; }

 private:
  RoomSystem roomSystem;
};

// Parses room catalogues and keeps the last as the process-wide one.
struct RoomManagerFactory {
  // Parses json (source names it in errors); throws DataError on a bad catalogue.
  static std::shared_ptr<RoomData> Create(std::string_view json, const std::string& source = "RoomData.json");
  // The catalogue made by the last Create; an empty one before.
  static std::shared_ptr<RoomData> Instance();
  // Parses without keeping the result.
  static RoomSystem Parse(std::string_view json, const std::string& source);
};

// fee x factor in coins, saturating at the int32 range.
int32_t MultiplyCoins(int64_t fee, int64_t factor);

}  // namespace orv
