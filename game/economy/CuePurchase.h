#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace orv {

enum class CuePurchaseResult { Bought, NotEnoughCoins, AlreadyOwned };

// Buys a cue with coins: takes price from the wallet, asks the backend to take it too (a failed
// deduction is owed as "OfflineCoinsDeducted"), then addToCollection(cueID, price) and records
// "CuePurhcased". NotEnoughCoins: the screen opens the store; nothing is charged. AlreadyOwned:
// nothing is charged.
CuePurchaseResult BuyCue(int32_t cueID, const std::string& cueName, int32_t price, bool alreadyOwned,
                         const std::function<void(int32_t cueID, int32_t price)>& addToCollection);

}  // namespace orv
