#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/CallbackList.h"

namespace orv {

// A cue catalogue or normalisation table that is malformed.
struct CueDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One cue of the catalogue. The four statistics are 1-based levels into the normalisation table.
struct Cue {
  int cueID = 0;
  std::string cueName;
  std::string cueCategory;
  int aim = 0, spin = 0, force = 0, time = 0;
  int price = 0;
  int chargePrice = 0;
  int discount = 0;
  std::string modelURL;
  int materialId = 0;
};

// The cue catalogue ("CueCollections").
struct CueCollections {
  float version = 0.0f;
  std::vector<Cue> Cues;
};

// The normalisation table: element k - 1 of each array is the play value of level k.
struct NormalizedCueData {
  std::vector<float> aim, spin, force, time;
};

// Parses a cue catalogue; throws CueDataError naming the bad field.
CueCollections ParseCueCollections(std::string_view json);
// Parses a normalisation table; throws CueDataError naming the bad field.
NormalizedCueData ParseNormalizedCueData(std::string_view json);

// The cue catalogue and the current cue's play values. Created on first use with the shipped
// catalogue and normalisation table, the starter cue current.
class CueStatsManager {
 public:
  static CueStatsManager& Instance();
  CueStatsManager();

  CueCollections localCues;
  NormalizedCueData normalizedCueData;
  int currentCueIndex = -1;  // index of the current cue in localCues.Cues, -1 when none

  CallbackList<> CueStickChanged;
  CallbackList<> CueStickPurchased;
  CallbackList<> ShotsPlayedUpdated;

  // Replaces the catalogue; the current cue is looked up again by id (the first cue if it is gone).
  void SetCatalogue(CueCollections catalogue);
  // Makes the catalogue cue with this id current and raises CueStickChanged; false if unknown.
  bool SetCurrentCueWithID(int id);

  // Play values of the current cue: force is the top speed in m/s, aim a guide length in metres.
  float CurrentCueForce() const;
  float CurrentCueSpin() const;
  float CurrentCueAim() const;
  float CurrentCueTime() const;
  std::string CurrentCueName() const;
  int CurrentCueID() const;
  int CurrentCueMaterialId() const;
  float GetVersion() const { return localCues.version; }

  // Raw levels of a catalogue cue (0 when the id is unknown).
  float GetSpinForCue(int id) const;
  float GetAimForCue(int id) const;
  float GetForceForCue(int id) const;
  float GetTimeForCue(int id) const;

  // The catalogue cue of an id, or nullptr.
  const Cue* FindCue(int id) const;
  std::vector<Cue> GetAllCues() const { return localCues.Cues; }

  // T[level - 1], or T[0] when the level lies outside the table (0 for an empty table).
  static float Normalized(const std::vector<float>& table, int level);

 private:
  const Cue* Current() const;
};

}  // namespace orv
