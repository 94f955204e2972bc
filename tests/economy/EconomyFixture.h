#pragma once
#include <gtest/gtest.h>


#include "game/economy/AchievementManager.h"
#include "game/economy/CoinDeduction.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RewardManager.h"
#include "game/platform/Analytics.h"
#include "game/platform/Backend.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/MemorySettingsStore.h"
#include "host/headless/OfflineBackend.h"
#include "host/headless/RecordingAnalytics.h"

namespace orv::test {

// A fresh install for each test: empty settings, an unreachable recording backend, recorded
// analytics, and the given tables in the process-wide managers.
class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsStore(&store);
    SetBackend(&backend);
    SetAnalytics(&analytics);
    backend.virtualCurrencyListener = nullptr;
    AchievementManager::Instance().Clear();
    AchievementManager::Instance().FillClaimedAchievements();
    PlayerStatsManager::Instance().Build(XPData{});
    RewardManager::Instance().Build(R"({"rewards":[]})");
  }
  void TearDown() override {
    SetAnalytics(nullptr);
    SetBackend(nullptr);
    SetSettingsStore(nullptr);
  }

  MemorySettingsStore store;
  headless::OfflineBackend backend;
  headless::RecordingAnalytics analytics;
};

}  // namespace orv::test
