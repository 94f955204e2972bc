#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/economy/CuePurchase.h"

namespace orv {

// The cue panel's lists: the cues still to buy (menus only) and the four categories.
enum class CueCategory { Available = 0, Beginner = 1, Professional = 2, Champion = 3, Legendary = 4 };
inline constexpr int CUE_CATEGORY_COUNT = 5;
const char* ToString(CueCategory category);

// One statistic bar of a cue card: fill 0..1 and its truncated percentage ("50%").
struct CueStatBar {
  const char* name = "";
  float fill = 0.0f;
  std::string percentText;
};

// What one cue card shows.
struct CueCardView {
  int cueID = 0;
  std::string name;      // upper case
  std::string category;  // upper case
  int price = 0;
  std::string priceText;  // thousands separated
  std::array<CueStatBar, 4> stats;  // force, aim, spin, time
  int shotsPlayed = 0;
  bool owned = false;
  bool inUse = false;
  bool autoRecharge = false;  // set on purchase and kept with the collection
  bool affordable = false;    // the wallet covers the price (the button still answers: the store opens)
  int materialId = 0;
};

struct CuePanelView {
  CueCategory category = CueCategory::Available;
  bool inMatch = false;  // the lists hold the owned cues only, to switch cues in play
  std::vector<CueCategory> tabs;
  std::vector<CueCardView> cards;
  std::string emptyText;  // shown when cards is empty
  std::string inUseName;  // the current cue's name, upper case
};

struct CuePanelHooks {
  std::function<void(const std::string& text, float seconds)> toast;
  std::function<void()> openStore;  // closes the panel and opens the store
};

// The cue panel popup: the catalogue by category with each cue's statistics, price, and whether
// it is owned or in use; buying with coins (the wallet and the backend) and selecting the cue to
// play with. The collection itself is CueStatsManager's.
class CuePanelController {
 public:
  static constexpr const char* NOTHING_TO_BUY = "You own every cue";
  static constexpr const char* NOT_ENOUGH_COINS = "You don't have enough coins";

  explicit CuePanelController(CuePanelHooks hooks = {}) : hooks_(std::move(hooks)) {}

  // In the menus the panel opens on the cues still to buy; in a match on the first category.
  void Open(bool inMatch);
  void OnBtnCategory(CueCategory category);
  // The card's buy button. Short of coins: the toast and the store; nothing is charged.
  CuePurchaseResult OnBtnBuy(int cueID);
  // The card's use button: only an owned cue can be selected.
  bool OnBtnUse(int cueID);

  // Built from the collection on every call, so a purchase or a change elsewhere shows at once.
  CuePanelView View() const;

 private:
  CuePanelHooks hooks_;
  CueCategory category_ = CueCategory::Available;
  bool inMatch_ = false;
};

// The card of one catalogue cue as the collection stands.
CueCardView CueCardFor(int cueID);

}  // namespace orv
