/*
 * Keeps the chip balance in the settings store instead of a field: Chips() reads it anew on each
 * call and falls back to the catalogue's quantity while no balance is stored. The three methods
 * that change the balance write through Store, which clamps and flushes. Build should run before
 * the first read, or the built-in default serves as the fallback.
 */
#include "game/economy/InventoryManagementSystem.h"

#include <algorithm>
#include <limits>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/core/JsonFields.h"

namespace orv {

using K = PersistentConstants;

InventoryManagementSystem& InventoryManagementSystem::Instance() {
  static InventoryManagementSystem instance;
  return instance;
}

int32_t InventoryManagementSystem::ParseInitialChips(std::string_view json, const std::string& source) {
  const nlohmann::json doc = JsonFields::ParseObject(json, source);
  const JsonFields root(doc, source);
  const auto& items = root.Array("items");
  for (size_t i = 0; i < items.size(); ++i) {
    const JsonFields item = root.Element("items", i);
    if (item.String("id") != K::Chips) continue;
    const int32_t q = item.Int("initialQuantity");
    if (q < 0) item.Fail("initialQuantity", "must not be negative");
    return q;
  }
  root.Fail("items", "has no item with the id \"chips\"");
}

void InventoryManagementSystem::Build(std::string_view json, const std::string& source) {
  // Parsing finishes before the assignment, so a catalogue that throws leaves the earlier quantity
  // in place.
  initialChips = ParseInitialChips(json, source);
}

int32_t InventoryManagementSystem::Chips() const { return PersistentManager::GetInt(K::Chips, initialChips); }

void InventoryManagementSystem::Store(int64_t balance) {
  // Sums arrive in 64 bits, so 2147483647 + 10 is cut to 2147483647 instead of wrapping, and a
  // negative balance becomes 0.
  balance = std::clamp<int64_t>(balance, 0, std::numeric_limits<int32_t>::max());
  PersistentManager::SetInt(K::Chips, static_cast<int32_t>(balance));
  SaveGame();
}

void InventoryManagementSystem::AddChips(int32_t amount) {
  Store(int64_t{Chips()} + amount);
  OnChipsChanged.Raise();
}

bool InventoryManagementSystem::DecreaseChipsByAmount(int32_t amount) {
  const int32_t balance = Chips();
  // A negative amount is refused because subtracting it would raise the balance. With 100 chips,
  // taking 100 leaves 0, while asking for 101 leaves 100.
  const bool taken = amount >= 0 && balance >= amount;
  Store(taken ? int64_t{balance} - amount : balance);
  OnChipsChanged.Raise();
  return taken;
}

void InventoryManagementSystem::OverrideChips(int32_t amount) { Store(amount); }

void InventoryManagementSystem::SaveGame() { PersistentManager::Save(); }

}  // namespace orv
