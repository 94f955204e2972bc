#include "game/platform/Backend.h"

namespace orv {
namespace {
// Stands in while no backend is installed: nothing is sent, deductions fail.
class UnreachableBackend final : public IBackend {
 public:
  void UpdatePlayerDataString(const PlayerDataMap&) override {}
  void UpdateRewardDataString(const PlayerDataMap&, std::function<void()>, std::function<void()> onError) override {
    if (onError) onError();
  }
  void UpdatePlayerStatistics(const PlayerStatisticsMap&) override {}
  void AddUserVirtualCurrency(int32_t) override {}
  void DecreaseVirtualCurrency(int32_t) override {
    if (virtualCurrencyListener) virtualCurrencyListener->OnVirtualCurrencyUpdateFailed();
  }
  void UpdateAnalytics(const std::string&, const std::map<std::string, float>&) override {}
};
UnreachableBackend g_unreachable;
IBackend* g_backend = nullptr;
}  // namespace

void SetBackend(IBackend* backend) {
  // The listener belongs to the backend in use; carry it over so a pending caller is still told.
  IBackend& old = Backend();
  VirtualCurrenyListener* listener = old.virtualCurrencyListener;
  old.virtualCurrencyListener = nullptr;
  g_backend = backend;
  Backend().virtualCurrencyListener = listener;
}
IBackend& Backend() { return g_backend ? *g_backend : g_unreachable; }

}  // namespace orv
