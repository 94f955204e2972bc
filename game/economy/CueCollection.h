#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/platform/Backend.h"

namespace orv {

// One owned cue.
struct UserCollection {
  int32_t CueID = 0;
  int32_t Price = 0;         // coins paid
  bool Active = false;       // the cue in use
  int32_t ShotsPlayed = 0;   // since the last recharge
  bool AutoRecharge = false;
};

// The owned cues, stored as five comma-joined settings keys ("CurrentCueIDs", "cuePrice",
// "ActiveCueID", "ShotsPlayed", "AutoRecharge") that are mirrored to the backend's player data.
class UserCollections {
 public:
  // Reads the five keys (defaults "1", "0", "1", "0", "0"). Items that are not numbers are logged
  // and read as if absent: a bad id is skipped, a bad price or shots list gives every cue 0.
  static UserCollections Deserialize();
  // Writes the five keys and flushes the store.
  void Serialize() const;
  // The five keys' texts, as written locally and to the backend.
  PlayerDataMap ToPlayerData() const;

  bool IsPurchased(int32_t id) const;
  // Appends id with the price paid and auto-recharge on; false when already owned.
  bool Add(int32_t id, int32_t price);
  // Makes id the only active entry (none when id is not owned).
  void SetActive(int32_t id);
  // Id of the active entry (the last marked one), 0 when none.
  int32_t ActiveId() const;
  // Shots of id, 0 when not owned.
  int32_t GetShotsPlayed(int32_t id) const;
  // Sets the shots of an owned id; false when not owned.
  bool SetShotsPlayed(int32_t id, int32_t shots);

  std::vector<UserCollection> entries;  // in purchase order
};

// Remaining strength of a cue over the shot threshold: (50 - shots) / 50.
float CueFormula(int32_t shotsPlayed);

// A statistic bar of a cue card: fill = level x formula / 11 and its truncated percentage.
struct CueStatFigure {
  float fill = 0.0f;
  std::string percentText;  // for example "50%"
};
CueStatFigure CueStatFigureFor(int32_t level, float formula);

}  // namespace orv
