/*
 * Builds the cue panel's view and turns its buttons into purchases and selections. Open sets the
 * match flag and the starting tab, OnBtnCategory moves between tabs, and View reads both to choose
 * a list and make a card for each cue in it. Ownership is not kept here: cards are computed from
 * CueStatsManager and the wallet on each call, so a caller takes a new View after OnBtnBuy or
 * OnBtnUse.
 */
#include "game/screens/CuePanelController.h"

#include "game/economy/CueStatsManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/screens/TextFormat.h"

namespace orv {

const char* ToString(CueCategory category) {
  switch (category) {
    case CueCategory::Available: return "Available";
    case CueCategory::Beginner: return "Beginner";
    case CueCategory::Professional: return "Professional";
    case CueCategory::Champion: return "Champion";
    case CueCategory::Legendary: return "Legendary";
  }
  return "";
}

// An id the catalogue lacks gives the default card, with cueID 0 and empty texts.
CueCardView CueCardFor(int cueID) {
  const CueStatsManager& cues = CueStatsManager::Instance();
  CueCardView card;
  const Cue* c = cues.FindCue(cueID);
  if (!c) return card;
  card.cueID = c->cueID;
  card.name = ToUpperAscii(c->cueName);
  card.category = ToUpperAscii(c->cueCategory);
  card.price = c->price;
  card.priceText = FormatThousands(c->price);
  card.materialId = c->materialId;
  card.owned = cues.IsPurchased(c->cueID);
  // Ownership is required too, so a current id outside the collection does not show as in use.
  card.inUse = card.owned && cues.CurrentCueID() == c->cueID;
  card.shotsPlayed = cues.GetShotsPlayed(c->cueID);
  // A cue with no collection entry keeps the default false.
  for (const UserCollection& e : cues.ownedCues.entries)
    if (e.CueID == c->cueID) card.autoRecharge = e.AutoRecharge;
  // An exact balance is enough: 500 chips cover a price of 500.
  card.affordable = InventoryManagementSystem::Instance().Chips() >= c->price;
  // Levels and names are paired by index, so both arrays must keep the order of CueCardView's
  // stats.
  const int levels[4] = {c->force, c->aim, c->spin, c->time};
  const char* names[4] = {"Force", "Aim", "Spin", "Time"};
  for (size_t i = 0; i < 4; ++i) {
    const CueStatFigure f = cues.GetStatFigure(c->cueID, levels[i]);
    card.stats[i] = {names[i], f.fill, f.percentText};
  }
  return card;
}

void CuePanelController::Open(bool inMatch) {
  inMatch_ = inMatch;
  category_ = inMatch ? CueCategory::Beginner : CueCategory::Available;
}

void CuePanelController::OnBtnCategory(CueCategory category) {
  // The list of cues to buy is not offered in a match.
  if (inMatch_ && category == CueCategory::Available) return;
  category_ = category;
}

// AlreadyOwned also answers a press during a match and an unknown id; in both cases neither hook
// is called.
CuePurchaseResult CuePanelController::OnBtnBuy(int cueID) {
  CueStatsManager& cues = CueStatsManager::Instance();
  // A match lists owned cues only; nothing is bought from it.
  if (inMatch_ || !cues.FindCue(cueID)) return CuePurchaseResult::AlreadyOwned;
  const CuePurchaseResult r = cues.BuyCue(cueID);
  if (r == CuePurchaseResult::NotEnoughCoins) {
    if (hooks_.toast) hooks_.toast(NOT_ENOUGH_COINS, 3.0f);
    if (hooks_.openStore) hooks_.openStore();
  }
  return r;
}

// Pressing use on the current cue succeeds without setting it again.
bool CuePanelController::OnBtnUse(int cueID) {
  CueStatsManager& cues = CueStatsManager::Instance();
  if (!cues.IsPurchased(cueID) || !cues.FindCue(cueID)) return false;
  if (cues.CurrentCueID() == cueID) return true;
  return cues.SetCurrentCueWithID(cueID);
}

CuePanelView CuePanelController::View() const {
  const CueStatsManager& cues = CueStatsManager::Instance();
  CuePanelView v;
  v.category = category_;
  v.inMatch = inMatch_;
  // Starting at 1 leaves out Available, so a match gets four tabs and the menus five. The cast
  // needs the enum values to run without gaps from 0.
  for (int i = inMatch_ ? 1 : 0; i < CUE_CATEGORY_COUNT; ++i) v.tabs.push_back(static_cast<CueCategory>(i));
  std::vector<Cue> list;
  switch (category_) {
    case CueCategory::Available: list = cues.GetNonOwnedCues(); break;
    case CueCategory::Beginner: list = cues.GetBeginnerCueSticks(inMatch_); break;
    case CueCategory::Professional: list = cues.GetProfessionalCueSticks(inMatch_); break;
    case CueCategory::Champion: list = cues.GetChampionCueSticks(inMatch_); break;
    case CueCategory::Legendary: list = cues.GetLegendaryCueSticks(inMatch_); break;
  }
  for (const Cue& c : list) v.cards.push_back(CueCardFor(c.cueID));
  // An empty Beginner list reads "No Beginner cues" in the menus and "No Beginner cues owned" in a
  // match.
  if (v.cards.empty())
    v.emptyText = category_ == CueCategory::Available ? NOTHING_TO_BUY
                                                      : std::string("No ") + ToString(category_) + " cues" +
                                                            (inMatch_ ? " owned" : "");
  v.inUseName = ToUpperAscii(cues.CurrentCueName());
  return v;
}

}  // namespace orv
