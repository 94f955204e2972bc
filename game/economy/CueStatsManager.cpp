/*
 * Turns cue catalogue and normalisation texts into checked data and keeps them beside the player's
 * owned cues and the current cue. Text passes through field readers that throw CueDataError with
 * the path of the bad field; the manager logs that error and carries on with what it holds. Levels
 * become play values through Normalized, which StrokeLimitsOf shares with the current cue's
 * getters. The current cue is an index into localCues.Cues, so a replaced catalogue needs a new
 * selection by id. A change of ownership or active cue loads the stored collection first, then
 * saves locally, then goes to the backend.
 */
#include "game/economy/CueStatsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentList.h"
#include "game/account/PersistentManager.h"
#include "game/core/Rounding.h"
#include "game/platform/Backend.h"
#include "game/platform/Files.h"
#include "game/platform/Log.h"

namespace orv {
namespace {
using json = nlohmann::json;

// Rethrows the library's parse error as CueDataError, so callers need a single catch for broken
// JSON and for bad fields alike.
json ParseJson(std::string_view text, const char* what) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    throw CueDataError(std::string(what) + " is not JSON: " + e.what());
  }
}

// A number written as 5.0 counts as a float in the JSON library and is refused. The limits are
// symmetric, so -2147483648 is refused too, although a 32-bit int could hold it.
int IntField(const json& obj, const char* name, const std::string& where) {
  if (!obj.contains(name) || !obj.at(name).is_number_integer())
    throw CueDataError(where + "." + name + " must be an integer");
  const auto v = obj.at(name).get<long long>();
  if (v < -2147483647LL || v > 2147483647LL) throw CueDataError(where + "." + name + " is out of range");
  return static_cast<int>(v);
}

// An integer field that may not be negative: a statistic level, a price, a look index.
int CountField(const json& obj, const char* name, const std::string& where) {
  const int v = IntField(obj, name, where);
  if (v < 0) throw CueDataError(where + "." + name + " must not be negative");
  return v;
}

std::string TextField(const json& obj, const char* name, const std::string& where) {
  if (!obj.contains(name) || !obj.at(name).is_string()) throw CueDataError(where + "." + name + " must be a text");
  return obj.at(name).get<std::string>();
}

// Each value must lie in [low, high] (above low when lowOpen); high may be infinite.
std::vector<float> FloatArray(const json& obj, const char* name, float low, bool lowOpen, float high) {
  const std::string field = std::string("normalisation.") + name;
  if (!obj.contains(name) || !obj.at(name).is_array() || obj.at(name).empty())
    throw CueDataError(field + " must be a non-empty array of numbers");
  std::vector<float> out;
  for (size_t i = 0; i < obj.at(name).size(); ++i) {
    const json& v = obj.at(name)[i];
    const std::string at = field + "[" + std::to_string(i) + "]";
    if (!v.is_number() || !std::isfinite(v.get<double>())) throw CueDataError(at + " is not a number");
    const float f = v.get<float>();
    // The comparisons are negated so that a NaN would fail them as well. With low 0, an open bound
    // refuses 0 and a closed one accepts it; high itself is accepted in both cases.
    if ((lowOpen ? !(f > low) : !(f >= low)) || !(f <= high)) {
      const std::string range = std::isinf(high) ? std::string(lowOpen ? "above " : "at least ") + ShortestFloat(low)
                                                 : "in " + std::string(lowOpen ? "(" : "[") + ShortestFloat(low) +
                                                       ", " + ShortestFloat(high) + "]";
      throw CueDataError(at + " must lie " + range);
    }
    out.push_back(f);
  }
  return out;
}

std::string ReadShipped(const char* file) { return Files().ReadShipped(file).value_or(""); }
}  // namespace

CueCollections ParseCueCollections(std::string_view text) {
  const json doc = ParseJson(text, "cue catalogue");
  if (!doc.is_object()) throw CueDataError("cue catalogue must be an object");
  CueCollections out;
  if (!doc.contains("version") || !doc["version"].is_number()) throw CueDataError("cue catalogue.version must be a number");
  out.version = doc["version"].get<float>();
  if (!doc.contains("Cues") || !doc["Cues"].is_array()) throw CueDataError("cue catalogue.Cues must be an array");
  for (size_t i = 0; i < doc["Cues"].size(); ++i) {
    const json& c = doc["Cues"][i];
    const std::string where = "Cues[" + std::to_string(i) + "]";
    if (!c.is_object()) throw CueDataError(where + " must be an object");
    // Each field read below throws when it is absent, so the defaults of Cue never stand in for
    // missing data.
    Cue cue;
    cue.cueID = IntField(c, "cueID", where);
    cue.cueName = TextField(c, "cueName", where);
    cue.cueCategory = TextField(c, "cueCategory", where);
    // A level of 0 is allowed: it reads the table's first value, as a level past the table does.
    cue.aim = CountField(c, "aim", where);
    cue.spin = CountField(c, "spin", where);
    cue.force = CountField(c, "force", where);
    cue.time = CountField(c, "time", where);
    cue.price = CountField(c, "price", where);
    cue.chargePrice = CountField(c, "chargePrice", where);
    cue.discount = CountField(c, "discount", where);
    cue.modelURL = TextField(c, "modelURL", where);
    cue.materialId = CountField(c, "materialId", where);
    // Ids must be unique because FindCue and SelectCurrent stop at the first match; a second cue
    // with the same id could never be reached.
    for (const Cue& seen : out.Cues)
      if (seen.cueID == cue.cueID) throw CueDataError(where + ": cue id " + std::to_string(cue.cueID) + " listed twice");
    out.Cues.push_back(std::move(cue));
  }
  if (out.Cues.empty()) throw CueDataError("cue catalogue.Cues must list at least one cue");
  // Every collection owns the starter cue: a fresh install's stored ids name it.
  bool starter = false;
  for (const Cue& c : out.Cues) starter = starter || c.cueID == 1;
  if (!starter) throw CueDataError("cue catalogue.Cues must hold the starter cue, cueID 1");
  return out;
}

void CheckCueCatalogue(std::string_view text) {
  // The reader refuses what the game cannot play with (no cues, no starter cue, bad fields).
  (void)ParseCueCollections(text);
}

NormalizedCueData ParseNormalizedCueData(std::string_view text) {
  const json doc = ParseJson(text, "normalisation table");
  if (!doc.is_object()) throw CueDataError("normalisation table must be an object");
  // Force is the stroke's top speed and spin its spin factor: a received stroke record is refused
  // outside these bounds, so no cue may reach beyond them. Aim is a length of the guide's lines.
  constexpr float ANY = std::numeric_limits<float>::infinity();
  // Braces evaluate from left to right, so with several bad arrays the first in the order aim,
  // spin, force, time is the one reported. Spin may be 0, while force must be above 0.
  return {FloatArray(doc, "aim", 0.0f, false, ANY), FloatArray(doc, "spin", 0.0f, false, MAX_CUE_SPIN),
          FloatArray(doc, "force", 0.0f, true, MAX_CUE_FORCE), FloatArray(doc, "time", 0.0f, false, ANY)};
}

// Takes the maxima over levels that cues really use, not over the whole table. With force values
// {4, 6, 9} and cues at levels 2 and 7, the candidates are 6 and 4 (level 7 lies past the table),
// so 9 plays no part. The maxima start at the defaults of StrokeLimits, which an empty catalogue
// returns unchanged.
StrokeLimits StrokeLimitsOf(const CueCollections& catalogue, const NormalizedCueData& normalized) {
  StrokeLimits limits;
  for (const Cue& c : catalogue.Cues) {
    limits.maxPull = std::max(limits.maxPull, CueStatsManager::Normalized(normalized.force, c.force));
    limits.maxSpin = std::max(limits.maxSpin, CueStatsManager::Normalized(normalized.spin, c.spin));
  }
  return limits;
}

CueStatsManager& CueStatsManager::Instance() {
  static CueStatsManager instance;
  return instance;
}

// Both texts share one try block: a bad table also skips the catalogue, while a bad catalogue
// leaves the table loaded. Without a catalogue SelectCurrent finds nothing and currentCueIndex
// stays -1.
CueStatsManager::CueStatsManager() {
  try {
    normalizedCueData = ParseNormalizedCueData(ReadShipped("AttributeNormalization.json"));
    localCues = ParseCueCollections(ReadShipped("CueSticksData.json"));
  } catch (const CueDataError& e) {
    Log().Error(e.what());
  }
  SelectCurrent(1);
}

void CueStatsManager::SetCatalogue(CueCollections catalogue) {
  // The id has to be read before the move, because CurrentCueID looks it up in the old catalogue.
  const int id = CurrentCueID();
  localCues = std::move(catalogue);
  // SelectCurrent leaves the index alone when it fails, so the old position is cleared first;
  // otherwise it could point at an unrelated cue. If cue 7 moves from index 2 to index 5, the
  // index becomes 5. The owned collection and its active mark are not written here.
  currentCueIndex = -1;
  if (!SelectCurrent(id) && !localCues.Cues.empty()) SelectCurrent(localCues.Cues.front().cueID);
  CueStickChanged.Raise();
}

bool CueStatsManager::SelectCurrent(int id) {
  for (size_t i = 0; i < localCues.Cues.size(); ++i) {
    if (localCues.Cues[i].cueID == id) {
      currentCueIndex = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// The pointer leads into localCues.Cues and must not be kept across a change of catalogue. The
// upper bound is tested as well because the catalogue and the index are public and can change
// separately.
const Cue* CueStatsManager::Current() const {
  if (currentCueIndex < 0 || static_cast<size_t>(currentCueIndex) >= localCues.Cues.size()) return nullptr;
  return &localCues.Cues[static_cast<size_t>(currentCueIndex)];
}

const Cue* CueStatsManager::FindCue(int id) const {
  for (const Cue& c : localCues.Cues)
    if (c.cueID == id) return &c;
  return nullptr;
}

float CueStatsManager::Normalized(const std::vector<float>& table, int level) {
  if (table.empty()) return 0.0f;
  // Level 1 is element 0: in {2, 3, 5} level 3 gives 5, while levels 0 and 4 both give 2. Testing
  // level >= 1 first keeps a negative level from becoming a huge size_t.
  if (level >= 1 && static_cast<size_t>(level) <= table.size()) return table[static_cast<size_t>(level - 1)];
  return table.front();
}

// With no current cue, level 0 is passed on, so this and the next three getters return the table's
// first value, and 0 only when the table is empty.
float CueStatsManager::CurrentCueForce() const { return Normalized(normalizedCueData.force, Current() ? Current()->force : 0); }
float CueStatsManager::CurrentCueSpin() const { return Normalized(normalizedCueData.spin, Current() ? Current()->spin : 0); }
float CueStatsManager::CurrentCueAim() const { return Normalized(normalizedCueData.aim, Current() ? Current()->aim : 0); }
float CueStatsManager::CurrentCueTime() const { return Normalized(normalizedCueData.time, Current() ? Current()->time : 0); }
std::string CueStatsManager::CurrentCueName() const { return Current() ? Current()->cueName : std::string(); }
int CueStatsManager::CurrentCueID() const { return Current() ? Current()->cueID : 0; }
int CueStatsManager::CurrentCueMaterialId() const { return Current() ? Current()->materialId : 0; }

float CueStatsManager::GetSpinForCue(int id) const { const Cue* c = FindCue(id); return c ? static_cast<float>(c->spin) : 0.0f; }
float CueStatsManager::GetAimForCue(int id) const { const Cue* c = FindCue(id); return c ? static_cast<float>(c->aim) : 0.0f; }
float CueStatsManager::GetForceForCue(int id) const { const Cue* c = FindCue(id); return c ? static_cast<float>(c->force) : 0.0f; }
float CueStatsManager::GetTimeForCue(int id) const { const Cue* c = FindCue(id); return c ? static_cast<float>(c->time) : 0.0f; }

void CueStatsManager::EnsureCollection() {
  if (collectionRead) return;
  ownedCues = UserCollections::Deserialize();
  collectionRead = true;
}

// Reads the stored collection even if EnsureCollection did so earlier, replacing the copy in
// memory. The order matters: the catalogue must be in place before a cue can be selected, and the
// starter cue is owned before the active id is looked up.
void CueStatsManager::Init(std::string_view catalogueJson) {
  ownedCues = UserCollections::Deserialize();
  collectionRead = true;
  try {
    localCues = ParseCueCollections(catalogueJson);
    // Reached only when the parse succeeded; after an error the old catalogue and the index that
    // belongs to it both stay.
    currentCueIndex = -1;
  } catch (const CueDataError& e) {
    Log().Error(e.what());
  }
  // On later starts the starter cue is already owned, so this returns without writing anything.
  PurchaseCueWithId(1, 0);
  const auto active = ParseInt(PersistentManager::GetString(PersistentConstants::ActiveCueID, "1"));
  // A stored active id that is missing from the catalogue falls back to the starter cue.
  if (active && SetCurrentCueWithID(*active)) return;
  // The first-cue fallback covers a catalogue in hand without cue 1. Whichever cue is chosen,
  // SetCurrentCueWithID also stores it as the active one, replacing the id that could not be used.
  if (!SetCurrentCueWithID(1) && !localCues.Cues.empty()) SetCurrentCueWithID(localCues.Cues.front().cueID);
}

bool CueStatsManager::SetCurrentCueWithID(int id) {
  // An unknown id is turned away before anything is changed, saved or raised.
  if (!FindCue(id)) return false;
  // The stored collection has to be in memory before SetActive; otherwise Serialize could write a
  // nearly empty collection over it.
  EnsureCollection();
  ownedCues.SetActive(id);
  ownedCues.Serialize();
  UpdateToServer();
  // The selection comes before the event, so listeners that ask for the current cue's values
  // already get the new cue.
  SelectCurrent(id);
  CueStickChanged.Raise();
  return true;
}

void CueStatsManager::PurchaseCueWithId(int id, int price) {
  EnsureCollection();
  // Saving and the backend call depend on Add reporting a change, so repeating a purchase costs no
  // writes.
  if (!ownedCues.Add(id, price)) return;
  ownedCues.Serialize();
  UpdateToServer();
}

CuePurchaseResult CueStatsManager::BuyCue(int id) {
  const Cue* cue = FindCue(id);
  if (!cue) return CuePurchaseResult::NotEnoughCoins;
  // FindCue returns a pointer into the catalogue; the copy keeps id, name and price valid for the
  // whole sale, whatever happens to localCues meanwhile.
  const Cue bought = *cue;
  // Ownership is looked up before any coins move. The lambda runs after the wallet has paid, and
  // it is what puts the cue into the collection and saves it.
  return orv::BuyCue(bought.cueID, bought.cueName, bought.price, IsPurchased(id),
                     [this](int32_t cueID, int32_t price) { PurchaseCueWithId(cueID, price); });
}

// Walks the catalogue and not the collection, so the result is in catalogue order and an owned id
// that the catalogue no longer lists is left out.
std::vector<Cue> CueStatsManager::GetAllOwnedCues() const {
  std::vector<Cue> out;
  for (const Cue& c : localCues.Cues)
    if (IsPurchased(c.cueID)) out.push_back(c);
  return out;
}

std::vector<Cue> CueStatsManager::GetNonOwnedCues() const {
  std::vector<Cue> out;
  for (const Cue& c : localCues.Cues)
    if (!IsPurchased(c.cueID)) out.push_back(c);
  return out;
}

std::vector<Cue> CueStatsManager::InCategory(const char* category, bool onlyReturnedOwned) const {
  std::vector<Cue> out;
  for (const Cue& c : localCues.Cues) {
    // The category is matched as a case-sensitive part of the text: "Beginner Cues" would match
    // "Beginner", "beginner" would not. A category text holding two of the words puts its cue in
    // both lists.
    if (c.cueCategory.find(category) == std::string::npos) continue;
    if (onlyReturnedOwned && !IsPurchased(c.cueID)) continue;
    out.push_back(c);
  }
  return out;
}

std::vector<Cue> CueStatsManager::GetBeginnerCueSticks(bool owned) const { return InCategory("Beginner", owned); }
std::vector<Cue> CueStatsManager::GetProfessionalCueSticks(bool owned) const {
  return InCategory("Professional", owned);
}
std::vector<Cue> CueStatsManager::GetChampionCueSticks(bool owned) const { return InCategory("Champion", owned); }
std::vector<Cue> CueStatsManager::GetLegendaryCueSticks(bool owned) const { return InCategory("Legendary", owned); }

void CueStatsManager::UpdateShotsPlayed(int id, int shots) {
  EnsureCollection();
  // Shots are saved on the device only; the backend gets them with the next UpdateToServer that
  // another change causes.
  if (ownedCues.SetShotsPlayed(id, shots)) ownedCues.Serialize();
}

std::string CueStatsManager::GetCueStickWithMostShots() const {
  const UserCollection* best = nullptr;
  // Using >= lets a later entry win a tie: shots of 12, 30 and 30 pick the third entry.
  for (const auto& e : ownedCues.entries)
    if (!best || e.ShotsPlayed >= best->ShotsPlayed) best = &e;
  if (!best) return {};
  const Cue* c = FindCue(best->CueID);
  // The name comes from the catalogue, so the result is also empty when the most-used cue is no
  // longer listed there.
  return c ? c->cueName : std::string();
}

void CueStatsManager::UpdateToServer() const { Backend().UpdatePlayerDataString(ownedCues.ToPlayerData()); }

}  // namespace orv
