#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/CallbackList.h"

namespace orv {

// The coin wallet: the one item "chips", kept in the settings store and flushed on every change.
// A new install holds the item's initial quantity from the wallet catalogue.
class InventoryManagementSystem {
 public:
  // Balance of a new install when no wallet catalogue has been built.
  static constexpr int32_t INITIAL_CHIPS = 2500;

  static InventoryManagementSystem& Instance();

  // Reads the wallet catalogue ({"items":[{"id":"chips","initialQuantity":N}]}); throws DataError.
  void Build(std::string_view json, const std::string& source = "Inventory.json");
  // Parses a wallet catalogue and returns the chips' initial quantity; throws DataError.
  static int32_t ParseInitialChips(std::string_view json, const std::string& source);

  // Current balance, coins.
  int32_t Chips() const;
  // The balance a new install starts with (the catalogue's initial quantity).
  int32_t InitialChips() const { return initialChips; }
  // Adds amount coins (saturating), saves, raises OnChipsChanged.
  void AddChips(int32_t amount);
  // Takes amount coins when the balance covers it, else leaves it; saves and raises OnChipsChanged
  // either way. Returns whether the coins were taken.
  bool DecreaseChipsByAmount(int32_t amount);
  // Sets the balance (the backend's at login); saves; raises nothing.
  void OverrideChips(int32_t amount);
  // Flushes the wallet to disk.
  void SaveGame();

  CallbackList<> OnChipsChanged;

 private:
  void Store(int64_t balance);
  int32_t initialChips = INITIAL_CHIPS;
};

}  // namespace orv
