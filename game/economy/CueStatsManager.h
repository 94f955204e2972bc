#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/CallbackList.h"
#include "game/economy/CueCollection.h"
#include "game/economy/CuePurchase.h"
#include "game/core/StrokeLimits.h"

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

// Bounds of the normalisation table's force (m/s, the stroke's top speed) and spin values.
inline constexpr float MAX_CUE_FORCE = 20.0f;
inline constexpr float MAX_CUE_SPIN = 10.0f;

// Parses a cue catalogue; throws CueDataError naming the bad field.
CueCollections ParseCueCollections(std::string_view json);
// Throws CueDataError unless the text is a catalogue the game can play with: it parses and lists
// at least one cue.
void CheckCueCatalogue(std::string_view json);
// Parses a normalisation table; throws CueDataError naming the bad field.
NormalizedCueData ParseNormalizedCueData(std::string_view json);
// The highest force value F and spin value S of any cue of a catalogue: what a stroke record may
// carry at most.
StrokeLimits StrokeLimitsOf(const CueCollections& catalogue, const NormalizedCueData& normalized);

// The cue catalogue, the owned collection and the current cue's play values. Created on first
// use with the shipped catalogue and normalisation table, the starter cue current; Init reads the
// owned collection and selects the stored active cue.
class CueStatsManager {
 public:
  static CueStatsManager& Instance();
  CueStatsManager();

  CueCollections localCues;
  UserCollections ownedCues;
  NormalizedCueData normalizedCueData;
  int currentCueIndex = -1;  // index of the current cue in localCues.Cues, -1 when none

  CallbackList<> CueStickChanged;
  CallbackList<> CueStickPurchased;
  CallbackList<> ShotsPlayedUpdated;

  // Reads the owned collection, takes catalogueJson (the cue data file's text; a text that does
  // not parse is logged and the catalogue in hand kept), owns the starter cue and selects the
  // stored active cue.
  void Init(std::string_view catalogueJson);
  // Replaces the catalogue; the current cue is looked up again by id (the first cue if it is gone).
  void SetCatalogue(CueCollections catalogue);
  // Makes the catalogue cue with this id current, marks it active in the collection, writes the
  // collection locally and to the backend and raises CueStickChanged; false if unknown.
  bool SetCurrentCueWithID(int id);

  // Whether the id is in the owned collection.
  bool IsPurchased(int id) const { return ownedCues.IsPurchased(id); }
  // Adds id to the collection with the price paid (auto-recharge on), writes it locally and to
  // the backend; an owned id is left alone.
  void PurchaseCueWithId(int id, int price);
  // The cue card's purchase: coins from the wallet and the backend, then the collection.
  CuePurchaseResult BuyCue(int id);
  std::vector<Cue> GetAllOwnedCues() const;
  std::vector<Cue> GetNonOwnedCues() const;
  // Cues of a category, from the owned ones or the whole catalogue, in catalogue order.
  std::vector<Cue> GetBeginnerCueSticks(bool onlyReturnedOwned) const;
  std::vector<Cue> GetProfessionalCueSticks(bool onlyReturnedOwned) const;
  std::vector<Cue> GetChampionCueSticks(bool onlyReturnedOwned) const;
  std::vector<Cue> GetLegendaryCueSticks(bool onlyReturnedOwned) const;
  // Shots played with an owned cue since its last recharge; 0 when not owned.
  int GetShotsPlayed(int id) const { return ownedCues.GetShotsPlayed(id); }
  // Sets an owned cue's shots and saves the collection.
  void UpdateShotsPlayed(int id, int shots);
  // (50 - shots of the cue) / 50: how much of its strength the cue card shows.
  float getFormula(int id) const { return CueFormula(GetShotsPlayed(id)); }
  // Name of the owned cue with the most shots (ties: the later entry); empty with no cues.
  std::string GetCueStickWithMostShots() const;
  // Writes the collection's five keys as player data.
  void UpdateToServer() const;
  // A statistic bar of the cue card for level (aim, spin or force) of cue id.
  CueStatFigure GetStatFigure(int id, int level) const { return CueStatFigureFor(level, getFormula(id)); }

  // Play values of the current cue: force is the top speed in m/s, aim a guide length in metres.
  float CurrentCueForce() const;
  float CurrentCueSpin() const;
  float CurrentCueAim() const;
  float CurrentCueTime() const;
  std::string CurrentCueName() const;
  int CurrentCueID() const;
  int CurrentCueMaterialId() const;
  float GetVersion() const { return localCues.version; }
  // StrokeLimitsOf the catalogue in hand (the shipped one until a newer one has been read).
  StrokeLimits CatalogueStrokeLimits() const { return StrokeLimitsOf(localCues, normalizedCueData); }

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
  // Makes the cue current without touching the collection; false if unknown.
  bool SelectCurrent(int id);
  // Reads the stored collection once, so a change before Init cannot overwrite it.
  void EnsureCollection();
  bool collectionRead = false;
  std::vector<Cue> InCategory(const char* category, bool onlyReturnedOwned) const;
};

}  // namespace orv
