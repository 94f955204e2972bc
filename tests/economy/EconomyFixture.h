#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

#include "game/economy/AchievementManager.h"
#include "game/economy/CoinDeduction.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RewardManager.h"
#include "game/platform/Analytics.h"
#include "game/platform/Backend.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/OfflineBackend.h"
#include "host/headless/RecordingAnalytics.h"

namespace orv::test {

// Settings kept in a map for one test.
class MapSettingsStore final : public ISettingsStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;
  std::optional<int32_t> GetInt(std::string_view key) const override { return Get<int32_t>(key); }
  std::optional<float> GetFloat(std::string_view key) const override { return Get<float>(key); }
  std::optional<std::string> GetString(std::string_view key) const override { return Get<std::string>(key); }
  void SetInt(std::string_view key, int32_t v) override { values[std::string(key)] = v; }
  void SetFloat(std::string_view key, float v) override { values[std::string(key)] = v; }
  void SetString(std::string_view key, std::string_view v) override { values[std::string(key)] = std::string(v); }
  bool HasKey(std::string_view key) const override { return values.count(std::string(key)) > 0; }
  void DeleteKey(std::string_view key) override { values.erase(std::string(key)); }
  void DeleteAll() override { values.clear(); }
  void Save() override { ++saves; }

  std::map<std::string, Value> values;
  int saves = 0;

 private:
  template <typename T>
  std::optional<T> Get(std::string_view key) const {
    auto it = values.find(std::string(key));
    if (it == values.end()) return std::nullopt;
    if (auto p = std::get_if<T>(&it->second)) return *p;
    return std::nullopt;
  }
};

// A fresh install for each test: empty settings, an unreachable recording backend, recorded
// analytics, and the given tables in the process-wide managers.
class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsStore(&store);
    SetBackend(&backend);
    SetAnalytics(&analytics);
    backend.virtualCurrencyListener = nullptr;
    AchievementManager::Instance().Init(R"({"Achievements":[]})");
    AchievementManager::Instance().FillClaimedAchievements();
    PlayerStatsManager::Instance().Build(XPData{});
    RewardManager::Instance().Build(R"({"rewards":[]})");
  }
  void TearDown() override {
    SetAnalytics(nullptr);
    SetBackend(nullptr);
    SetSettingsStore(nullptr);
  }

  MapSettingsStore store;
  headless::OfflineBackend backend;
  headless::RecordingAnalytics analytics;
};

}  // namespace orv::test
